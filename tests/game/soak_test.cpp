// A bot plays the shipped levels in a loop, with pauses, resumes, retries, level restarts and
// whole-game restarts between them, and resident memory is compared between the first and
// the last loop. The suite runs two loops (the loop itself must work) over a few levels that
// between them hold every kind of piece, since what it checks is the game's, not a level's;
// scripts/stress runs many loops over every shipped level under ASan and UBSan with
// TOPPLE_SOAK_LOOPS.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/runtime/input.h"
#include "engine/runtime/log.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"
#include "engine/runtime/time.h"
#include "engine/io/settings_store.h"
#include "framework/startup.h"
#include "game/game_scene.h"
#include "gameplay/finish_brain.h"
#include "level/level_file.h"
#include "shell/game_states.h"

namespace {

// Resident memory once the allocator has handed its free pages back: what the game holds,
// not what glibc keeps cached after a restart frees a whole scene.
long ResidentKb() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Enough loops for the memory to mean something; a real soak plays every level.
constexpr int kRealSoakLoops = 20;

// The tutorial (hints, a sliding row, a pendulum), the blocks of The Crusher, Spiral's every
// kind of obstacle on curves, and Tight Squeeze's pairs.
const int kSuiteLevels[] = {1, 7, 9, 12};

// The shipped levels the loop plays, in their order: every one, or the suite's few.
std::vector<topple::LevelLoadResult> SoakLevels(bool every) {
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/levels"))
    if (e.path().extension() == ".json") files.push_back(e.path().string());
  std::sort(files.begin(), files.end());
  std::vector<topple::LevelLoadResult> out;
  for (size_t i = 0; i < files.size(); ++i)
    if (every || std::find(std::begin(kSuiteLevels), std::end(kSuiteLevels), static_cast<int>(i + 1)) !=
                     std::end(kSuiteLevels))
      out.push_back(topple::LoadLevelFile(files[i]));
  return out;
}

// One game from start-up: a fresh scene on fresh statics, settings kept in memory.
struct Game {
  Game(const std::shared_ptr<engine::SettingsStore>& settings, const std::vector<topple::LevelLoadResult>& levels) {
    engine::ResetEngineStatics();
    engine::Log::ClearSinks();
    engine::Settings::SetCurrent(settings);
    scene = std::make_unique<engine::Scene>();
    KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();
    const std::string src = std::getenv("TOPPLE_SOURCE_DIR");
    topple::GameSceneOptions o;
    o.levels = levels;
    o.assetsDir = src + "/assets";
    o.settings.adminPanel = true;  // the level panel moves on from a failed level
    shell = topple::BuildGameScene(*scene, o);
    scene->Step(kFrame);
  }
  ~Game() {
    scene.reset();
    engine::ResetEngineStatics();
  }
  bool In(State* state) const {
    return state && shell.gameManager && shell.gameManager->stateMachine().currentState() == state;
  }
  bool Ended() const { return In(LevelFailedState::Instance) || In(LevelSuccessState::Instance); }
  void Run(int frames) { scene->RunFrames(frames, kFrame); }
  void RunUntil(const std::function<bool()>& done, int frames) { scene->RunUntil(done, frames, kFrame); }
  engine::Vec2 Hold() const { return {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.35f}; }
  void Press() { engine::Input::Push({engine::PointerEvent::Action::Down, Hold()}); }
  void Release() { engine::Input::Push({engine::PointerEvent::Action::Up, Hold()}); }

  // Plays a level from the main menu: after a failed level it moves on through the level
  // panel first; a pause and resume on the way, on some loops a retry from the pause panel;
  // then on to the finish, the tap and the fall, and back to the menu (next level or home).
  void PlayLevel(int loop) {
    shell.Tap(shell_buttons::kPlay);
    if (lastFailed && shell.Tap(shell_buttons::kAdmin)) {
      shell.Tap(shell_buttons::kNextLevel);  // back in the main menu, on the next level
      shell.Tap(shell_buttons::kPlay);
      shell.Tap(shell_buttons::kAdminClose);  // the level panel stays open over the track otherwise
    }
    Press();
    Run(45);
    Release();
    shell.Tap(shell_buttons::kPause);
    Run(20);  // time stands still
    if (loop % 3 == 2 && shell.Tap(shell_buttons::kRetry)) shell.Tap(shell_buttons::kRestartLevel);  // plays again
    else shell.Tap(shell_buttons::kResume);
    Press();
    RunUntil([&] { return Ended() || (FinishBrain::Instance() && FinishBrain::Instance()->isFinishTrigged); },
             60 * 120);
    Release();
    if (!Ended()) {
      RunUntil([] { return FinishBrain::Instance() && FinishBrain::Instance()->waitingForTap(); }, 60 * 5);
      shell.TapAt(Hold());
      RunUntil([&] { return Ended(); }, 60 * 60);
      Run(60 * 4);
    }
    if (std::getenv("TOPPLE_SOAK_TRACE"))
      std::fprintf(stderr, "loop %d: level %d %s\n", loop, shell.levelManager->currentLevel->levelId,
                   In(LevelSuccessState::Instance) ? "completed" : "failed");
    ++played;
    lastFailed = !In(LevelSuccessState::Instance);
    completed += !lastFailed;
    if (!shell.Tap(shell_buttons::kNextLevel)) shell.Tap(shell_buttons::kHome);
    Run(5);
  }

  static constexpr float kFrame = 1.0f / 60.0f;
  std::unique_ptr<engine::Scene> scene;
  ShellScene shell;
  int played = 0, completed = 0;
  bool lastFailed = false;
};

}  // namespace

// A loop plays every level once (so the first loop has built each of them); the game is
// restarted from scratch every other loop.
TEST(SoakTest, BotLoopsThroughTheLevelsWithPausesRetriesAndRestarts) {
  const int loops = EnvInt("TOPPLE_SOAK_LOOPS", 2);
  auto settings = std::make_shared<engine::MemorySettingsStore>();
  long firstKb = 0, lastKb = 0;
  uint64_t frames = 0;
  int played = 0, completed = 0, plays = 0;
  const std::vector<topple::LevelLoadResult> soakLevels = SoakLevels(loops >= kRealSoakLoops);
  auto game = std::make_unique<Game>(settings, soakLevels);
  const int levels = static_cast<int>(game->shell.levelManager->levels.size());
  ASSERT_GT(levels, 0);
  auto retire = [&] {
    played += game->played, completed += game->completed;
    frames += engine::Time::frameCount();
    game.reset();
  };
  for (int loop = 0; loop < loops; ++loop) {
    if (loop > 0 && loop % 2 == 0) {
      retire();
      game = std::make_unique<Game>(settings, soakLevels);
    }
    for (int k = 0; k < levels; ++k) game->PlayLevel(plays++);
    (loop == 0 ? firstKb : lastKb) = ResidentKb();
  }
  retire();
  std::printf("soak: %d loops, %d levels played, %d completed, %llu frames, resident after the first loop %ld KB, "
              "after the last %ld KB (%+.1f%%)\n",
              loops, played, completed, static_cast<unsigned long long>(frames), firstKb, lastKb,
              loops > 1 ? 100.0 * (lastKb - firstKb) / firstKb : 0.0);
  EXPECT_EQ(played, loops * levels);
  EXPECT_GT(completed, 0) << "the bot completes levels on the way";
  EXPECT_GE(settings->GetInt("level"), 1);
  // Memory is judged over a real soak only; two loops show nothing but start-up noise.
  if (loops >= kRealSoakLoops) {
    EXPECT_LE(lastKb, firstKb + firstKb / 20) << "resident memory grew by more than 5%";
  }
}
