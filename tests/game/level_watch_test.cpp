#include "tools/level_watch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/runtime/log.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"
#include "engine/io/temp_dir.h"
#include "framework/startup.h"
#include "game/game_scene.h"
#include "gameplay/player_stack_controller.h"
#include "shell/game_states.h"

namespace {

std::string LevelText(int startDominoes) {
  return R"({"name": "Watched", "startDominoes": )" + std::to_string(startDominoes) +
         R"(, "path": {"points": [[0,0,0],[0,0,120]]}})";
}

// Writes a new version with a file time surely later than the last one.
void Edit(const std::string& file, const std::string& text, int version) {
  WriteText(file, text);
  std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() +
                                              std::chrono::seconds(version));
}

}  // namespace

TEST(LevelWatcherTest, AGoodEditRestartsTheLevelAndABrokenOneKeepsTheLastGoodVersion) {
  engine::ResetEngineStatics();
  {
    engine::ScopedLogCapture log;
    TempDir dir;
    const std::string file = dir / "watched.json";
    WriteText(file, LevelText(12));
    auto catalog = std::make_shared<topple::LevelCatalog>();
    catalog->levels.push_back(topple::LoadLevelFile(file));
    engine::Scene scene;
    KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();
    topple::GameSceneOptions o;
    o.levels = catalog->levels;
    o.assetsDir = std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/assets";
    ShellScene shell = topple::BuildGameScene(scene, o);
    topple::LevelWatcher& watcher = topple::AddLevelWatcher(scene, shell, catalog);
    scene.RunFrames(2);
    EXPECT_FALSE(watcher.Check()) << "an unchanged file reloads nothing";

    Edit(file, LevelText(30), 1);
    const engine::GameObject* before = shell.levelManager->currentLevelObject.get();
    EXPECT_TRUE(watcher.Check());
    scene.RunFrames(2);
    EXPECT_NE(shell.levelManager->currentLevelObject.get(), before);
    EXPECT_EQ(shell.gameManager->stateMachine().currentState(), GamePlayState::Instance) << "restarted in place";
    EXPECT_EQ(PlayerStackController::Instance->activeDominos.size(), 30u);
    EXPECT_EQ(catalog->levels[0].level->startDominoes, 30);

    Edit(file, R"({"name": "Watched", "startDominoes": "many"})", 2);
    const engine::GameObject* good = shell.levelManager->currentLevelObject.get();
    EXPECT_FALSE(watcher.Check());
    scene.RunFrames(2);
    EXPECT_EQ(shell.levelManager->currentLevelObject.get(), good);
    EXPECT_NE(watcher.error().find("watched.json"), std::string::npos) << watcher.error();
    EXPECT_TRUE(log->Contains("still playing the last good version"));
    EXPECT_EQ(catalog->levels[0].level->startDominoes, 30);

    Edit(file, LevelText(8), 3);
    EXPECT_TRUE(watcher.Check());
    EXPECT_TRUE(watcher.error().empty());
  }
  engine::ResetEngineStatics();
}
