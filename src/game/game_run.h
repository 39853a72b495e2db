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
  uint64_t frames = 0;     // frames this run stepped
  uint64_t stateHash = 0;  // of every object's name, active flag and pose, and the clock
};
// Headless: with scripted input (--input) runs exactly --frames frames (default 3600) as the
// script plays; otherwise a bot plays the stored level: play, hold to the finish, tap, and
// watch the line fall, in at most --frames frames (default 10800).
HeadlessReport RunGameHeadless(const Options& options, const GamePaths& paths);
std::string Summary(const HeadlessReport& report);

}  // namespace topple
