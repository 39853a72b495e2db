// The player's window: opened at the stored place and size (sizes from a damaged store are
// not trusted), fullscreen when chosen, the same window every time for capture runs, and a
// settled move or resize kept.
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"
#include "engine/io/settings_store.h"
#include "game/player_window.h"
#include "shell/player_options.h"

namespace po = player_options;

TEST(PlayerWindow, OpensAsLeftAndKeepsWhereItWent) {
  // One bad side discards the pair: 100000x1200 opens at 540x960, not at 540x1200, though 1200
  // alone is accepted in the first case.
  struct Case {
    const char* name;
    int width, height;
    bool capture;
    int wantWidth, wantHeight;
  } cases[] = {
      {"stored", 700, 1200, false, 700, 1200},
      {"too small to trust", 20, 30, false, 540, 960},
      {"absurdly large", 100000, 1200, false, 540, 960},
      {"capture runs keep the default", 700, 1200, true, 540, 960},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Settings are global, so each case starts from a reset and sees only the values stored below.
    engine::ResetEngineStatics();
    engine::SettingsStore& store = engine::Settings::Current();
    store.SetInt(po::kWindowWidth, c.width);
    store.SetInt(po::kWindowHeight, c.height);
    store.SetInt(po::kWindowX, 15);
    store.SetInt(po::kWindowY, 25);
    // Stored as true for every case, so the windowed result of the capture case shows that the
    // stored choice is passed over.
    po::SetFullscreen(true);
    engine::render::RunOptions run;
    topple::UsePlayerWindow(run, c.capture);
    EXPECT_EQ(run.window.width, c.wantWidth);
    EXPECT_EQ(run.window.height, c.wantHeight);
    EXPECT_EQ(run.window.fullscreen, !c.capture);
    // The place is judged apart from the size: both cases with a rejected size still open at the
    // stored x of 15.
    EXPECT_EQ(run.window.x, c.capture ? engine::render::WindowOptions::kAnyPosition : 15);
  }
  engine::render::RunOptions run;
  topple::UsePlayerWindow(run, false);
  // An assert, since the next line calls the hook and an empty one must end the test here.
  ASSERT_TRUE(engine::render::Application::onWindowGeometry);
  // Stands in for the window reporting a move: x, y, width, height, in the order read back below.
  engine::render::Application::onWindowGeometry({100, 200, 600, 1000});
  EXPECT_EQ(engine::Settings::Current().GetInt(po::kWindowX), 100);
  EXPECT_EQ(engine::Settings::Current().GetInt(po::kWindowY), 200);
  EXPECT_EQ(engine::Settings::Current().GetInt(po::kWindowWidth), 600);
  EXPECT_EQ(engine::Settings::Current().GetInt(po::kWindowHeight), 1000);
  // The hook is static and would outlive this test unless taken down.
  topple::ForgetPlayerWindow();
  EXPECT_FALSE(engine::render::Application::onWindowGeometry);
  engine::ResetEngineStatics();
}
