/*
 * Checks the game from its headless entry points down to its scene set-up. Two tests load a level
 * catalogue, hand it to a headless run and read the report's level records; the others build
 * levels or the game scene directly and look at the objects, recorders or flags that result. The
 * fixture's log capture is shared by the checks on errors and debug channels.
 */
#include "game/game_run.h"

#include <gtest/gtest.h>

#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "game/game_scene.h"
#include "gameplay/doors.h"
#include "platform/analytics_sdk.h"
#include "platform/social_sdk.h"

namespace {
struct GameRunTest : testing::Test {
  engine::ScopedLogCapture log;
  // TOPPLE_SOURCE_DIR must be set in the environment, as the level and asset paths are built from
  // it.
  std::string src = std::getenv("TOPPLE_SOURCE_DIR");
  // Engine statics outlive a scene, so they are reset on both sides of a test to keep state from
  // leaking in or out.
  void SetUp() override { engine::ResetEngineStatics(); }
  void TearDown() override { engine::ResetEngineStatics(); }
};
}  // namespace

TEST_F(GameRunTest, TheBotPlaysTheFirstLevelToTheEndAndTheWholeLineFalls) {
  const topple::GamePaths paths{src + "/levels", src + "/assets"};
  auto catalog = std::make_shared<topple::LevelCatalog>();
  std::string error;
  ASSERT_TRUE(topple::LoadLevelCatalog({}, paths, *catalog, error)) << error;
  topple::HeadlessReport report = topple::RunGameHeadless({}, paths, catalog);
  ASSERT_EQ(report.levels.size(), 1u);
  const topple::LevelRecord& r = report.levels[0];
  EXPECT_EQ(r.id, 1);
  EXPECT_EQ(r.result, "completed");
  // A floor, not an exact count, whereas the fallen must equal the laid: 40 laid with 39 fallen
  // fails.
  EXPECT_GE(r.laid, 35);
  EXPECT_EQ(r.fallen, r.laid);
  EXPECT_GT(r.finalStack, 0);
  // The streamed front() is evaluated only when the check fails, so it is not reached on an empty
  // list.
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
    // A gate with a beside part makes two doors: three gates, one of them so paired, add 4.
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
  // The recorders go in before the scene is built, because the social calls are expected by the
  // time BuildGameScene returns.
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

// --level N starts the run at level N, as if the player had reached it.
TEST_F(GameRunTest, LevelNumberStartsThere) {
  const topple::GamePaths paths{src + "/levels", src + "/assets"};
  auto parsed = topple::ParseCommandLine({"--headless", "--level", "3"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  auto catalog = std::make_shared<topple::LevelCatalog>();
  std::string error;
  ASSERT_TRUE(topple::LoadLevelCatalog(parsed.options, paths, *catalog, error)) << error;
  // The run takes the same parsed options as the catalogue, and still reports one level, not the
  // two before it.
  const topple::HeadlessReport report = topple::RunGameHeadless(parsed.options, paths, catalog);
  ASSERT_EQ(report.levels.size(), 1u);
  EXPECT_EQ(report.levels[0].id, 3);
  EXPECT_EQ(report.levels[0].name, "Switchback");
  EXPECT_EQ(report.levels[0].result, "completed");
}

TEST_F(GameRunTest, DebugTypesSwitchTheirChannelsOnly) {
  engine::Scene scene;
  topple::GameSceneOptions o;
  o.levels = std::vector<topple::LevelLoadResult>{};
  // Each DebugType value is a bit position, so types valued 0 and 3 would give 1 | 8 = 9.
  o.debugTypes = 1u << static_cast<unsigned>(DebugType::State) | 1u << static_cast<unsigned>(DebugType::AudioManager);
  ShellScene shell = topple::BuildGameScene(scene, o);
  const VortanDebugManager& d = *shell.debugManager;
  EXPECT_TRUE(d.StateDebug);
  EXPECT_TRUE(d.AudioManager);
  EXPECT_FALSE(d.UIDebug || d.InputDebug || d.GameManager || d.SingletonManager);
  // Frames have to run before the log is read, so that the channels get a chance to write.
  scene.RunFrames(2);
  EXPECT_TRUE(log->Contains("Game State Log"));
  EXPECT_FALSE(log->Contains("Game Manager Log"));
}
