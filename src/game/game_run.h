#pragma once
// Playing Topple: in a window, or headless with the autoplay bot (or a scripted input file)
// at the controls.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/log.h"
#include "engine/render/renderer.h"
#include "tools/autoplay.h"
#include "game/cli.h"

namespace topple {

struct GamePaths {
  std::string levelsDir;  // the shipped levels
  std::string assetsDir;
};

// The levels a run plays: the shipped ones, the folder of --level-dir or the one file of
// --level FILE. False with a one-line error when the named folder or file gives no level, or
// --level N lies past the last level. An empty shipped folder is not an error (the game
// plays its practice level).
bool LoadLevelCatalog(const Options& options, const GamePaths& paths, LevelCatalog& out, std::string& error);

// How the windowed game draws (fog distances and the like).
engine::render::RenderSettings GameRenderSettings();

// The windowed game (the bot plays with --autoplay); returns the process exit code.
int RunGameWindowed(const Options& options, const GamePaths& paths, std::shared_ptr<LevelCatalog> catalog);

// The headless bot's progress bar on a terminal's stderr. It is also the run's terminal log
// sink (in place of the engine's), so log lines scroll above the bar instead of breaking it.
class ProgressBar : public engine::LogSink {
 public:
  // Whether a run with these options would show one (a headless bot run, stderr a terminal).
  static bool Wanted(const Options& options);
  ProgressBar();
  ~ProgressBar() override;
  void SetLevels(int levels) { levels_ = std::max(1, levels); }
  void Show(const AutoPlayer::Progress& p);
  void Write(const engine::LogEntry& e) override;
  // Takes the bar off the screen (the run's summary follows).
  void Clear();

 private:
  void Draw();
  int levels_ = 1;
  std::string line_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_;
};

// What a headless run did.
struct HeadlessReport {
  std::vector<LevelRecord> levels;
  uint64_t frames = 0;     // frames this run stepped
  double gameSeconds = 0;
  uint64_t stateHash = 0;  // of every world object's name, active flag and pose, and the clock
};
// Headless: with scripted input (--input) runs exactly --frames frames (default 3600) as the
// script plays and reports the level as it stands; otherwise the bot plays (the stored level
// once, or with --autoplay every level once or --count levels), as fast as the machine
// allows, in at most --frames frames, with a progress bar on a terminal.
// `afterFrame`, when set, looks at the game after every frame the bot plays (tests).
HeadlessReport RunGameHeadless(const Options& options, const GamePaths& paths, std::shared_ptr<LevelCatalog> catalog,
                               ProgressBar* bar = nullptr,
                               const std::function<void(const ShellScene&)>& afterFrame = {});
std::string Summary(const HeadlessReport& report);

// Builds the game headless, lets the bot play the first level once with `strategy`, and
// returns what it came to: `topple validate` plays each level so.
LevelRecord PlayLevelHeadless(const LevelData& level, AutoPlayer::Strategy strategy, const std::string& assetsDir);

}  // namespace topple
