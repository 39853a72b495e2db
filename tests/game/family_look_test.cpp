// The panel families look different on the screens a player sees most: the main
// menu, the pause screen and the completed screen are rendered for each family and
// compared pixel by pixel.
#include <array>
#include <memory>
#include <set>
#include <vector>

#include "game_test_support.h"
#include "offscreen_frame.h"
#include "shell/player_options.h"
#include "shell/vortan_level_manager.h"
#include "ui/start_lights.h"

namespace {

constexpr int kW = 270, kH = 480;

using Pixels = std::vector<uint8_t>;

// Share of pixels whose colour differs clearly between two frames of the same size.
float DifferingShare(const Pixels& a, const Pixels& b) {
  size_t differ = 0;
  for (size_t i = 0; i + 3 < a.size(); i += 4) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
    differ += d > 48;
  }
  return static_cast<float>(differ) / static_cast<float>(a.size() / 4);
}

struct Screens {
  Pixels menu, pause, completed;
};

struct FamilyLooks : testing::Test {
  void SetUp() override {
    if (!frame.Open(kW, kH)) GTEST_SKIP() << "no display";
    renderer = frame.renderer.get();
  }
  Pixels Draw(engine::Scene& scene) {
    renderer->Render(scene, kW, kH);
    Pixels rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(renderer->ReadPixels(rgba, w, h));
    return rgba;
  }
  Screens Capture(UI_TYPE family) {
    Screens s;
    GameWorld w(family);
    engine::Screen::SetSize(kW, kH);
    w.scene->RunFrames(30);
    s.menu = Draw(*w.scene);
    EXPECT_TRUE(w.shell.Tap(shell_buttons::kPlay));
    w.scene->RunFrames(10);
    EXPECT_TRUE(w.shell.Tap(shell_buttons::kPause));
    w.scene->RunFrames(10);
    s.pause = Draw(*w.scene);
    EXPECT_TRUE(w.shell.Tap(shell_buttons::kResume));
    w.shell.levelManager->Success();
    w.scene->RunFrames(90);  // the results slide in
    s.completed = Draw(*w.scene);
    return s;
  }
  OffscreenFrame frame;
  engine::render::Renderer* renderer = nullptr;
};

}  // namespace

TEST_F(FamilyLooks, EachFamilysMenuPauseAndCompletedScreensDifferFromTheOthers) {
  const std::vector<PanelFamily>& families = PanelFamilies();
  std::vector<Screens> shots;
  for (const PanelFamily& f : families) shots.push_back(Capture(f.type));
  for (size_t a = 0; a < shots.size(); ++a)
    for (size_t b = a + 1; b < shots.size(); ++b) {
      SCOPED_TRACE(testing::Message() << families[a].name << " and " << families[b].name);
      EXPECT_GT(DifferingShare(shots[a].menu, shots[b].menu), 0.08f);
      EXPECT_GT(DifferingShare(shots[a].pause, shots[b].pause), 0.08f);
      EXPECT_GT(DifferingShare(shots[a].completed, shots[b].completed), 0.08f);
    }
  // The same family draws the same frames: the differences are the families', not noise.
  const Screens again = Capture(families[1].type);
  EXPECT_LT(DifferingShare(again.menu, shots[1].menu), 0.01f);
  EXPECT_LT(DifferingShare(again.completed, shots[1].completed), 0.01f);
}

// The Race menu's start lights count in a loop; with reduced motion they stay lit and still.
TEST(FamilyLook, ReducedMotionHoldsTheStartLightsStill) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    GameWorld w(UI_TYPE::Race);
    player_options::SetReducedMotion(reduced);
    StartLights* lights = w.scene->FindObjectOfType<StartLights>();
    ASSERT_TRUE(lights);
    std::set<std::vector<float>> looks;
    for (int frame = 0; frame < 180; ++frame) {
      w.scene->RunFrames(1);
      std::vector<float> look;
      for (const auto& l : lights->lights) look.push_back(l->color.r + 2 * l->color.g);
      looks.insert(look);
    }
    if (!reduced) {
      EXPECT_GT(looks.size(), 3u);
      continue;
    }
    ASSERT_EQ(looks.size(), 1u);
    for (const auto& l : lights->lights) EXPECT_NE(l->color, lights->off);
  }
}
