/*
 * Builds whole game scenes on level files in a temporary directory, rewrites those files, and
 * checks what the watcher does with the catalogue and the running game. The test and the watcher
 * share one catalogue, so a reload shows in catalog->levels, while the domino count in the
 * player's stack shows that the game took it up. Levels are loaded first, then the scene is built,
 * then the watcher is added. The engine's statics outlast a scene, so each run resets them before
 * it starts and again after its scene is gone.
 */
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

// Versions differ in the domino count alone, so that number tells which version was loaded.
std::string LevelText(int startDominoes) {
  return R"({"name": "Watched", "startDominoes": )" + std::to_string(startDominoes) +
         R"(, "path": {"points": [[0,0,0],[0,0,120]]}})";
}

// Writes a new version keeping the file's time: only the content tells.
void EditInTheSameSecond(const std::string& file, const std::string& text) {
  // The time has to be read before the write, which changes it.
  const auto time = std::filesystem::last_write_time(file);
  WriteText(file, text);
  std::filesystem::last_write_time(file, time);
}

// Writes a new version with a file time surely later than the last one.
void Edit(const std::string& file, const std::string& text, int version) {
  WriteText(file, text);
  // The version has to grow from one edit to the next. Edits in a test may be only milliseconds
  // apart, and the added 1, 2 and 3 seconds keep their file times in order.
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
    // Check() returns true only when it has loaded a new version.
    EXPECT_FALSE(watcher.Check()) << "an unchanged file reloads nothing";
    // Play leaves the main menu, so the state check below can show that the reload restarts the
    // level in play and does not go back to the menu.
    shell.input->PlayButton();
    scene.RunFrames(2);

    Edit(file, LevelText(30), 1);
    // Kept only to compare addresses; the object may be gone after the restart, so it must not be
    // read through.
    const engine::GameObject* before = shell.levelManager->currentLevelObject.get();
    EXPECT_TRUE(watcher.Check());
    scene.RunFrames(2);
    EXPECT_NE(shell.levelManager->currentLevelObject.get(), before);
    EXPECT_EQ(shell.gameManager->stateMachine().currentState(), GamePlayState::Instance) << "restarted in place";
    EXPECT_EQ(PlayerStackController::Instance->activeDominos.size(), 30u);
    EXPECT_EQ(catalog->levels[0].level->startDominoes, 30);

    // This is valid JSON with a value of the wrong type, so it is the level loader that refuses
    // it, not the parser.
    Edit(file, R"({"name": "Watched", "startDominoes": "many"})", 2);
    const engine::GameObject* good = shell.levelManager->currentLevelObject.get();
    EXPECT_FALSE(watcher.Check());
    scene.RunFrames(2);
    EXPECT_EQ(shell.levelManager->currentLevelObject.get(), good);
    EXPECT_NE(watcher.error().find("watched.json"), std::string::npos) << watcher.error();
    EXPECT_TRUE(log->Contains("still playing the last good version"));
    // The catalogue entry is not overwritten by the failed load: it still holds the 30 of the edit
    // before.
    EXPECT_EQ(catalog->levels[0].level->startDominoes, 30);

    // A good version after a broken one loads as usual and clears the stored error.
    Edit(file, LevelText(8), 3);
    EXPECT_TRUE(watcher.Check());
    EXPECT_TRUE(watcher.error().empty());
  }
  engine::ResetEngineStatics();
}

// The content decides, for every level of the set and from the first frame: an edit saved
// before the game's first look, a fix saved in the same second as the broken version, and an
// edit to a level that is not playing, loaded when that level comes round (on the main menu,
// which stays).
TEST(LevelWatcherTest, EveryEditOfEveryLevelIsSeenByItsContent) {
  enum class Step { StartEdited, SameSecondFix, OtherLevelEdited };
  for (Step step : {Step::StartEdited, Step::SameSecondFix, Step::OtherLevelEdited}) {
    SCOPED_TRACE(static_cast<int>(step));
    engine::ResetEngineStatics();
    {
      engine::ScopedLogCapture log;
      TempDir dir;
      const std::string first = dir / "1.json", second = dir / "2.json";
      WriteText(first, LevelText(12));
      WriteText(second, LevelText(14));
      auto catalog = std::make_shared<topple::LevelCatalog>();
      catalog->levels = {topple::LoadLevelFile(first), topple::LoadLevelFile(second)};
      // The edit falls between loading the catalogue and building the scene: the catalogue says
      // 12, the file 21. Both texts have the same length, so neither the size nor the time of the
      // file gives the edit away.
      if (step == Step::StartEdited) EditInTheSameSecond(first, LevelText(21));
      engine::Scene scene;
      KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();
      topple::GameSceneOptions o;
      o.levels = catalog->levels;
      o.assetsDir = std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/assets";
      ShellScene shell = topple::BuildGameScene(scene, o);
      topple::LevelWatcher& watcher = topple::AddLevelWatcher(scene, shell, catalog);
      scene.RunFrames(2);
      switch (step) {
        case Step::StartEdited:
          // No Check() was called here: the frames run above made the watcher look by itself.
          EXPECT_EQ(catalog->levels[0].level->startDominoes, 21) << "loaded at the first look";
          break;
        case Step::SameSecondFix:
          EditInTheSameSecond(first, R"({"name": "Watched", "startDominoes": "many"})");
          EXPECT_FALSE(watcher.Check());
          EXPECT_FALSE(watcher.error().empty());
          // The same broken content a second time still returns false, but adds no second line to
          // the log.
          EXPECT_FALSE(watcher.Check());
          // Counts every error captured since the scene was built, so an unrelated one would fail
          // this too.
          EXPECT_EQ(log->Texts(engine::LogLevel::Error).size(), 1u) << "a broken version is reported once";
          EditInTheSameSecond(first, LevelText(23));
          EXPECT_TRUE(watcher.Check());
          EXPECT_TRUE(watcher.error().empty());
          EXPECT_EQ(catalog->levels[0].level->startDominoes, 23);
          break;
        case Step::OtherLevelEdited:
          EditInTheSameSecond(second, LevelText(25));
          // The result concerns the current level only; the edit to level 2 waits until that level
          // comes up.
          EXPECT_FALSE(watcher.Check()) << "level 1 is unchanged";
          shell.levelManager->SetNextLevel();
          // One frame makes level 2 current, and the edit is still left for the Check() below to
          // find.
          scene.RunFrames(1);
          EXPECT_TRUE(watcher.Check()) << "level 2 as edited";
          scene.RunFrames(2);
          EXPECT_EQ(catalog->levels[1].level->startDominoes, 25);
          EXPECT_EQ(shell.gameManager->stateMachine().currentState(), MainMenuState::Instance);
          // The stack went from 14 to 25 dominoes without Play being pressed, so a level waiting
          // behind the menu is rebuilt as well.
          EXPECT_EQ(PlayerStackController::Instance->activeDominos.size(), 25u);
          break;
      }
    }
    engine::ResetEngineStatics();
  }
}
