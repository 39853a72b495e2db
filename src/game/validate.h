#pragma once
// `topple validate [FILE|DIR ...] [--plot DIR] [--curve] [--jobs N]`: checks level files (default: the shipped
// levels), plays each headless with the look-ahead bot and again holding all the way, and
// prints one row a level. A level passes when it loads and the bot completes it with every
// laid domino fallen.
#include <string>
#include <vector>

#include "tools/autoplay.h"
#include "game/game_run.h"

namespace topple {

struct ValidateRow {
  std::string file;
  std::string error;  // why the file does not load ("" when it does)
  float length = 0;
  LevelRecord bot, hold;
  std::vector<std::string> warnings;  // mistakes that still play ("/gates/1/swingX: ...")
  std::string failure;                // why no run can finish it, when the bot did not
  game_progress::StarRule stars;      // the file's own (unset: none)
  // With --curve: the share of the simple human plans that finish it (-1: not measured),
  // its longest stretch without anything on it, and whether the file marks it long.
  double planShare = -1;
  double idleSeconds = 0;
  bool isLong = false;
  std::string plotError;  // why its plots could not be written
  bool passed() const;
};

// Star thresholds from the bot's result, for a level whose file gives none: three stars for
// about four fifths of what the bot has left, two for half of that.
game_progress::StarRule DerivedStars(const LevelRecord& bot);

// The level files named by `paths` (a folder stands for its *.json in file-name order); a
// path that is neither gives a row with its error.
std::vector<std::string> LevelFilesOf(const std::vector<std::string>& paths, std::vector<ValidateRow>& missing);
// Checks and plays one file; with `curve` it also measures what --curve prints.
ValidateRow ValidateLevel(const std::string& file, const std::string& assetsDir, bool curve = false);
std::string ValidateTable(const std::vector<ValidateRow>& rows);
// --curve: one row a level (length, game seconds, the bot's result and lowest stack, the
// plans' share, the longest idle stretch, the stars) and the set's verdict.
std::string CurveTable(const std::vector<ValidateRow>& rows);

// Longest game time a level may take, and the most seconds without a row or an obstacle,
// unless the file marks it long.
inline constexpr double kMinLevelSeconds = 20, kMaxLevelSeconds = 50, kMaxIdleSeconds = 6;

// The names the plots of `files` go under, one a file and no two alike: the file's name,
// with its folder's in front when another file already has it ("a/x.json", "b/x.json" give
// "x" and "b-x"), then a number.
std::vector<std::string> PlotStems(const std::vector<std::string>& files);

// The whole command; returns its exit code: 0 when every level passed, 1 when one did not,
// 2 for a bad command line or plot folder, 3 when a plot could not be written. `found` is
// the game's data beside the executable, or `notFound` says why there is none (a run with
// --assets DIR needs neither).
int RunValidateCommand(int argc, char** argv, const GamePaths& found, const std::string& notFound = "");

}  // namespace topple
