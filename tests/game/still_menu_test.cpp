// A screen over the menu that dims or hides the scene holds it still: once its own motion
// ends nothing changes from frame to frame, so the window's loop leaves the picture as it
// is and waits for input; any change on the screen still shows at once, and closing it
// lets the runner move again from where it stood.
#include <memory>

#include "game_test_support.h"
#include "offscreen_frame.h"
#include "engine/anim/animator.h"
#include "game/menu_stillness.h"
#include "gameplay/player_animator_controller.h"
#include "ui/focus_navigator.h"

namespace {

using engine::Key;
constexpr int kW = 180, kH = 320;

struct StillMenu : testing::Test {
  void SetUp() override {
    if (!frame.Open(kW, kH)) GTEST_SKIP() << "no display";
  }
  uint64_t Signature(GameWorld& w) { return frame.renderer->Prepare(*w.scene, kW, kH); }
  // How many of `n` frames looked different from the one before.
  int Changes(GameWorld& w, int n) {
    uint64_t last = Signature(w);
    int changed = 0;
    for (int i = 0; i < n; ++i) {
      w.scene->RunFrames(1);
      const uint64_t now = Signature(w);
      changed += now != last;
      last = now;
    }
    return changed;
  }
  // Presses and lets go of `key` (with Shift), one frame each; the frame of the press shows.
  bool PressShows(GameWorld& w, Key key, bool shift = false) {
    const uint64_t before = Signature(w);
    if (shift) engine::Input::Push(engine::KeyEvent{Key::Shift, true});
    engine::Input::Push(engine::KeyEvent{key, true});
    w.scene->RunFrames(1);
    const bool shown = Signature(w) != before;
    engine::Input::Push(engine::KeyEvent{key, false});
    if (shift) engine::Input::Push(engine::KeyEvent{Key::Shift, false});
    w.scene->RunFrames(1);
    return shown;
  }
  OffscreenFrame frame;
};

// Settings, its options and the level select, in every family: still after their tweens, a
// focus move draws, Esc brings the runner back.
TEST_F(StillMenu, AScreenOverTheMenuHoldsTheSceneStillUntilSomethingOnItChanges) {
  struct Case {
    const char* screen;
    std::vector<const char*> taps;  // the buttons that open it
    int closes;  // Esc presses back to the menu
  };
  const std::vector<Case> cases{
      {"SettingsPanel", {shell_buttons::kSettings}, 1},
      {"GameOptionsScreen", {shell_buttons::kSettings, "MoreOptionsButton"}, 2},
      {"LevelSelectScreen", {"LevelsButton"}, 1}};
  for (const PanelFamily& family : PanelFamilies()) {
    GameWorld w(family.type);
    engine::Screen::SetSize(kW, kH);
    w.scene->RunFrames(30);
    engine::Animator* animator = PlayerAnimatorController::Instance()->gameObject().GetComponent<engine::Animator>();
    ASSERT_TRUE(animator);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << family.name << " " << c.screen);
      ASSERT_GT(Changes(w, 10), 0) << "the menu's runner moves";
      for (const char* button : c.taps) ASSERT_TRUE(w.shell.Tap(button)) << button;
      ASSERT_TRUE(w.scene->Find(c.screen));
      EXPECT_TRUE(MenuStillness::SceneCovered());
      w.scene->RunFrames(60);  // the screen's own tweens end
      EXPECT_EQ(Changes(w, 30), 0) << "nothing left to draw";
      EXPECT_TRUE(PressShows(w, Key::Tab)) << "a focus move draws at once";
      EXPECT_EQ(Changes(w, 20), 0);
      const float held = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
      for (int i = 0; i < c.closes; ++i) PressShows(w, Key::Escape);
      w.scene->RunFrames(30);
      EXPECT_FALSE(w.scene->Find(c.screen));
      EXPECT_FALSE(MenuStillness::SceneCovered());
      EXPECT_EQ(animator->speed, 1);
      // On from the pose it held: half a second later, not a restart.
      EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, held);
    }
  }
}

}  // namespace
