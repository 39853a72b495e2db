#include "game/game_run.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "game/game_scene.h"
#include "gameplay/doors.h"
#include "platform/analytics_sdk.h"
#include "platform/social_sdk.h"

namespace {
struct GameRunTest : testing::Test {
  engine::ScopedLogCapture log;
  std::string src = std::getenv("TOPPLE_SOURCE_DIR");
  void SetUp() override { engine::ResetEngineStatics(); }
  void TearDown() override { engine::ResetEngineStatics(); }
};
}  // namespace

TEST_F(GameRunTest, TheBotPlaysTheFirstLevelToTheEndAndTheWholeLineFalls) {
  topple::HeadlessReport r = topple::RunGameHeadless({}, {src + "/levels", src + "/assets"});
  EXPECT_EQ(r.level, "1 (First Steps)");
  EXPECT_EQ(r.outcome, "completed");
  EXPECT_GE(r.laid, 35);
  EXPECT_EQ(r.fallen, r.laid);
  EXPECT_GT(r.stackLeft, 0);
  EXPECT_TRUE(log->Texts(engine::LogLevel::Error).empty()) << log->Texts(engine::LogLevel::Error).front();
}

TEST_F(GameRunTest, EveryShippedLevelBuildsWithAllItsPieces) {
  for (const topple::LevelData& level : topple::LoadLevelDirectory(src + "/levels")) {
    SCOPED_TRACE(level.file);
    engine::Scene scene;
    gameplay::templates::LevelDesc desc = topple::ToLevelDesc(level);
    engine::Template t = gameplay::templates::LevelTemplate(desc, gameplay::templates::DominoTemplate());
    engine::GameObject& built = t.sample();
    size_t doors = 0;
    for (const auto& g : level.gates) doors += g.beside ? 2 : 1;
    for (const auto& c : level.colorGates) doors += c.beside ? 2 : 1;
    EXPECT_EQ(built.GetComponentsInChildren<DoorBase>(true).size(), doors);
    EXPECT_EQ(desc.obstacles.size(), level.obstacles.size());
  }
  EXPECT_TRUE(log->Texts(engine::LogLevel::Error).empty());
}

TEST_F(GameRunTest, ALaunchStartsBothOutsideSdks) {
  auto social = std::make_shared<platform::RecordingSocialSdk>();
  auto analytics = std::make_shared<platform::RecordingAnalyticsSdk>();
  platform::SocialSdk::Install(social);
  platform::AnalyticsSdk::Install(analytics);
  engine::Scene scene;
  topple::BuildGameScene(scene, {src + "/levels", src + "/assets"});
  EXPECT_EQ(social->initializeCalls, 1);
  EXPECT_EQ(social->activations, 1);
  EXPECT_EQ(analytics->initializeCalls, 0);  // at its first tick
  scene.Step(1.0f / 60.0f);
  EXPECT_EQ(analytics->initializeCalls, 1);
}
