#pragma once
// Playing Topple: in a window, or headless with a bot (or a scripted input file) at the
// controls.
#include <string>

#include "game/cli.h"

namespace topple {

struct GamePaths {
  std::string levelsDir;
  std::string assetsDir;
};

// The windowed game; returns the process exit code.
int RunGameWindowed(const Options& options, const GamePaths& paths);

// What a headless run did, for the closing summary.
struct HeadlessReport {
  std::string level;
  std::string outcome;  // "completed", "failed", "unfinished"
  int laid = 0, fallen = 0, stackLeft = 0;
  double gameSeconds = 0;
  uint64_t frames = 0;
};
// Headless: with scripted input (--input) runs --frames frames (default 3600) as the script
// plays; otherwise a bot plays the stored level: play, hold to the finish, tap, and watch
// the line fall.
HeadlessReport RunGameHeadless(const Options& options, const GamePaths& paths);
std::string Summary(const HeadlessReport& report);

}  // namespace topple
