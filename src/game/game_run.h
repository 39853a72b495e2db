#pragma once
// Playing Topple: in a window, or headless with the autoplay bot (or a scripted input file)
// at the controls.
#include <memory>
#include <string>
#include <vector>

#include "game/autoplay.h"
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

// The windowed game (the bot plays with --autoplay); returns the process exit code.
int RunGameWindowed(const Options& options, const GamePaths& paths, std::shared_ptr<LevelCatalog> catalog);

// What a headless run did.
struct HeadlessReport {
  std::vector<LevelRecord> levels;
  uint64_t frames = 0;
  double gameSeconds = 0;
};
// Headless: with scripted input (--input) runs --frames frames (default 3600) as the script
// plays and reports the level as it stands; otherwise the bot plays (the stored level once,
// or with --autoplay every level once or --count levels), as fast as the machine allows,
// with a progress bar on a terminal.
HeadlessReport RunGameHeadless(const Options& options, const GamePaths& paths, std::shared_ptr<LevelCatalog> catalog);
std::string Summary(const HeadlessReport& report);

// Builds the game headless, lets the bot play the first level once with `strategy`, and
// returns what it came to: `topple validate` plays each level so.
LevelRecord PlayLevelHeadless(const LevelData& level, AutoPlayer::Strategy strategy, const std::string& assetsDir);

}  // namespace topple
