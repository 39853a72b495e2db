// Presenting frames: the pacer that holds the frame cap, the frame signature that tells a
// still screen, and the windowed loop that leaves a still screen undrawn.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/runtime/engine.h"
#include "engine/render/app.h"
#include "engine/render/frame_pacer.h"
#include "engine/render/render_scaler.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "engine/ui/ui.h"
#include "gl_display.h"

using namespace engine;
using namespace engine::render;

namespace {

TEST(FramePacer, WaitsOutEachPeriodCatchesUpALittleAndStartsAfreshWhenFarBehind) {
  constexpr double p = 0.02;
  struct Case {
    const char* what;
    double frameDone;  // when the frame ends
    double wait;       // the wait the pacer asks for
  };
  // Each frame starts when the wait before it ends.
  const Case cases[] = {
      {"the first frame waits out its period", 0.005, 0.020},
      {"a quick frame waits out the rest of its period", 0.030, 0.015},
      {"a frame 1 ms late lets the next start at once", 0.066, 0.0},
      {"and the one after keeps the old beat", 0.070, 0.015},
      {"a frame 10 ms late starts the beat afresh", 0.115, 0.0},
      {"from where it ended", 0.120, 0.015},
  };

  FramePacer pacer;
  pacer.SetPeriod(p);
  for (const Case& c : cases) EXPECT_NEAR(pacer.Next(c.frameDone), c.wait, 1e-9) << c.what;
  pacer.SetPeriod(0);
  EXPECT_EQ(pacer.Next(1.0), 0.0) << "no cap";
  pacer.SetPeriod(p);
  EXPECT_NEAR(pacer.Next(5.0), p, 1e-9) << "a new period forgets the old beat";
}

TEST(RenderScaler, StepsDownWhileFramesMissTheBudgetAndBackUpOnlyWithRoomToSpare) {
  constexpr double p = 1.0 / 60;
  constexpr float s0 = 1, s1 = RenderScaler::kStep, s2 = s1 * RenderScaler::kStep;
  struct Case {
    const char* what;
    double busy;   // every frame of the window takes this share of the period
    float scale;   // the scale after the window
  };
  const Case cases[] = {
      {"fast frames keep the full scale", 0.5, s0},
      {"slow frames step it down", 1.2, s1},
      {"and again", 1.2, s2},
      {"frames that would miss at the scale above hold it", 0.7, s2},
      {"frames with room step it back up", 0.4, s1},
      {"and up to the top", 0.4, s0},
      {"never past it", 0.1, s0},
  };
  RenderScaler scaler(1.0f, 0.7f);
  for (const Case& c : cases) {
    for (int i = 0; i < RenderScaler::kWindow - 1; ++i) EXPECT_EQ(scaler.Add(c.busy * p, p), scaler.scale());
    EXPECT_FLOAT_EQ(scaler.Add(c.busy * p, p), c.scale) << c.what;
  }
  for (int i = 0; i < 10 * RenderScaler::kWindow; ++i) scaler.Add(3 * p, p);
  EXPECT_FLOAT_EQ(scaler.scale(), 0.7f) << "never below the floor";
  // Only the slowest tenth counts: a window of fast frames with two slow ones holds.
  RenderScaler steady(1.0f, 0.5f);
  for (int i = 0; i < RenderScaler::kWindow; ++i) steady.Add(i < 2 ? 3 * p : 0.5 * p, p);
  EXPECT_FLOAT_EQ(steady.scale(), 1.0f);
  for (int i = 0; i < RenderScaler::kWindow; ++i) steady.Add(i < 4 ? 3 * p : 0.5 * p, 0);
  EXPECT_FLOAT_EQ(steady.scale(), s1) << "four slow frames of thirty do; no cap counts as 60 Hz";
}

class Presentation : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!render_test::EnsureDisplay()) GTEST_SKIP() << "no display and no xvfb-run";
    ResetEngineStatics();
  }
  void TearDown() override { ResetEngineStatics(); }

  // A camera, a box and a UI image: every kind of content a signature covers.
  void Build(Scene& s) {
    s.Load([this](Scene& sc) {
      sc.CreateGameObject("Camera").AddComponent<Camera>().backgroundColor = {0.2f, 0.3f, 0.4f, 1};
      GameObject& box = sc.CreateGameObject("Box");
      box.transform().SetPosition({0, 0, 10});
      box_ = &box.AddComponent<MeshRenderer>();
      GameObject& canvas = sc.CreateGameObject("Canvas");
      canvas.AddComponent<ui::Canvas>();
      GameObject& panel = sc.CreateGameObject("Panel", &canvas.transform());
      panel.AddComponent<ui::RectTransform>().Place({0.5f, 0.5f}, {0, 0}, {200, 200});
      image_ = &panel.AddComponent<ui::Image>();
    });
  }
  MeshRenderer* box_ = nullptr;
  ui::Image* image_ = nullptr;
};

TEST_F(Presentation, AFrameSignatureChangesWithWhatIsDrawnAndOnlyWithIt) {
  WindowOptions w;
  w.visible = false;
  auto window = Window::Open(w);
  if (!window) GTEST_SKIP() << "no OpenGL 3.3 context";
  Renderer renderer;
  Scene s;
  Build(s);
  s.RunFrames(1);
  const uint64_t first = renderer.Prepare(s, 90, 160);
  s.RunFrames(3);
  EXPECT_EQ(renderer.Prepare(s, 90, 160), first) << "nothing moved";
  EXPECT_NE(renderer.Prepare(s, 180, 320), first) << "another size";
  box_->transform().SetPosition({0.5f, 0, 10});
  EXPECT_NE(renderer.Prepare(s, 90, 160), first) << "a mesh moved";
  box_->transform().SetPosition({0, 0, 10});
  EXPECT_EQ(renderer.Prepare(s, 90, 160), first) << "and back";
  image_->color = {1, 0, 0, 1};
  EXPECT_NE(renderer.Prepare(s, 90, 160), first) << "a UI colour";
  image_->color = {1, 1, 1, 1};
  box_->material().color = {0, 1, 0, 1};
  EXPECT_NE(renderer.Prepare(s, 90, 160), first) << "a material colour";
}

// Turns its object a little on each of its first six ticks, noting the frames it moved in.
struct Turner : Component {
  int ticks = 0;
  const int* frame = nullptr;
  std::set<int> moved;
  void Update() override {
    if (++ticks > 6) return;
    transform().Rotate({0, 1, 0});
    moved.insert(*frame);
  }
};

TEST_F(Presentation, OnTheRealClockAFrameThatMovedIsDrawnAndAStillOneNotAgain) {
  Scene s;
  Build(s);
  Turner& turner = box_->gameObject().AddComponent<Turner>();
  int frames = 0, stillFrames = 0;
  turner.frame = &frames;
  RunStats stats;
  RunOptions o;
  o.window.visible = false;
  o.maxFps = 0;  // no cap: the test is about what is drawn, not when
  o.stillCheckSeconds = 0.001;
  o.stats = &stats;
  o.beforeFrame = [&](Renderer&) {
    ++frames;
    const bool still = turner.ticks >= 6;
    stillFrames += still;
    Application::SetScreen(still ? "still" : "moving");
  };
  o.stopWhen = [&] { return stillFrames >= 10; };
  ASSERT_EQ(RunWindowed(s, o), 0);
  ASSERT_EQ(stats.screens.size(), 2u);
  EXPECT_EQ(stats.screens[0].drawn, static_cast<long long>(turner.moved.size())) << "every frame that moved";
  EXPECT_EQ(stats.screens[1].drawn, 0) << "each still frame looks like the last one drawn";
  EXPECT_EQ(stats.frameSeconds.size(), turner.moved.size());
}

}  // namespace
