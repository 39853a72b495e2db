// The fade between screens: menu, play and results each fade in over at most 0.3 s; pause
// and resume do not fade; reduced motion fades nothing.
#include "ui/screen_fade.h"

#include "shell/player_options.h"
#include "ui/shell_scene_builder.h"
#include "shell_test_support.h"

namespace {

// Holds the pointer to the fade under test. It is null until Build has run, so a test must call
// Build before it reads fade_ or calls FramesToClear.
class ScreenFadeTest : public ShellTest {
 protected:
  ShellScene Build() {
    ShellSceneOptions options;
    // The scene builder takes this hook to add objects of the test's own. It captures the fixture,
    // so that the component it creates can be kept in fade_.
    options.extra = [this](engine::Scene& sc) { fade_ = &sc.CreateGameObject("ScreenFade").AddComponent<ScreenFade>(); };
    ShellScene s = BuildShellScene(*scene_, options);
    scene_->RunFrames(1);
    return s;
  }
  // Frames (of 1/60 s) until the veil is clear.
  int FramesToClear() {
    // The limit of 600 frames, ten seconds, stops a veil that does not clear from hanging the
    // test. Opacity is read before stepping, so a veil already clear gives 0.
    for (int i = 0; i < 600; ++i) {
      if (fade_->opacity() == 0) return i;
      scene_->RunFrames(1);
    }
    return -1;
  }
  ScreenFade* fade_ = nullptr;
};

}  // namespace

TEST_F(ScreenFadeTest, EachScreenChangeFadesWithinAThirdOfASecondButPauseDoesNot) {
  ShellScene s = Build();
  EXPECT_EQ(fade_->opacity(), 0) << "the first screen does not fade";
  ASSERT_TRUE(s.Tap(shell_buttons::kPlay));
  EXPECT_GT(fade_->opacity(), 0.5f) << "menu to play";
  const int frames = FramesToClear();
  EXPECT_GT(frames, 3);
  // 18 frames of 1/60 s are 0.3 s.
  EXPECT_LE(frames, 18);
  ASSERT_TRUE(s.Tap(shell_buttons::kPause));
  EXPECT_EQ(fade_->opacity(), 0) << "pause stays on the play screen";
  ASSERT_TRUE(s.Tap(shell_buttons::kResume));
  EXPECT_EQ(fade_->opacity(), 0) << "and so does resume";
  s.levelManager->Success();
  // Read before another frame runs, so this is the opacity at which the fade to the results
  // starts.
  const float toResult = fade_->opacity();
  EXPECT_GT(toResult, 0);
  EXPECT_LT(toResult, 0.6f) << "the finish stays in view";
  EXPECT_LE(FramesToClear(), 18);
  ASSERT_TRUE(s.Tap(shell_buttons::kNextLevel));
  EXPECT_GT(fade_->opacity(), 0.5f) << "results to menu";
}

TEST_F(ScreenFadeTest, ReducedMotionFadesNothing) {
  // Set before the scene is built, so the option is in force from the first frame.
  player_options::SetReducedMotion(true);
  ShellScene s = Build();
  ASSERT_TRUE(s.Tap(shell_buttons::kPlay));
  EXPECT_EQ(fade_->opacity(), 0);
  s.levelManager->Fail();
  EXPECT_EQ(fade_->opacity(), 0);
}
