/*
 * Turns level files into rows of results and the rows into tables, plots and an exit code.
 * RunValidateCommand settles the arguments, the plot folder and the game data first, then has
 * CheckInJobs call ValidateLevel for each file, possibly in another process, so whatever a check
 * finds must travel in its ValidateRow. Paths that name nothing become rows with an error and stay
 * in the count. ReportRows prints the finished rows in order, and ValidateRow::passed decides both
 * the summary and the exit code.
 */
#include "game/validate.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <iomanip>
#include <set>
#include <sstream>

#include "engine/runtime/log.h"
#include "engine/runtime/text.h"
#include "level/autoplay_course.h"
#include "game/data_root.h"
#include "game/game_scene.h"
#include "game/validate_jobs.h"
#include "level/level_checks.h"
#include "level/level_curve.h"
#include "game/level_plot.h"

namespace topple {

namespace fs = std::filesystem;

namespace {

// Hits are added whatever the outcome, as in "failed at 312, 1 hit".
std::string HoldResult(const LevelRecord& r) {
  std::ostringstream out;
  if (r.result == "completed")
    out << "completed, stack " << r.finalStack;
  else if (r.result == "failed")
    out << "failed at " << std::fixed << std::setprecision(0) << r.endDistance;
  else
    out << r.result;
  if (r.obstacleHits > 0) out << ", " << r.obstacleHits << (r.obstacleHits == 1 ? " hit" : " hits");
  return out.str();
}

const char* kUsage =
    "usage: topple validate [FILE|DIR ...] [--plot DIR] [--assets DIR] [--curve] [--jobs N]\n"
    "  FILE|DIR      level files, or folders of them (default: the shipped levels)\n"
    "  --plot DIR    write per level a plot of the stack over the distance and a map of the track\n"
    "  --assets DIR  the game's data folder (holding levels/ and assets/) instead of the one\n"
    "                beside the executable\n"
    "  --curve       also per level: game seconds, the bot's lowest stack, the share of simple\n"
    "                human plans that finish it, the longest idle stretch, the stars; and\n"
    "                whether the set's difficulty rises (with --plot, curve.png too)\n"
    "  --jobs N      check N levels at once (default: every core); the output is the same\n";
constexpr int kMaxJobs = 1024;

ValidateRow Missing(const std::string& path, const std::string& error) {
  ValidateRow row;
  row.file = path;
  row.error = error;
  return row;
}

}  // namespace

// The result runs parallel to `files`, and the order decides who keeps the short name: a/x.json,
// b/x.json and c/b/x.json give "x", "b-x" and "b-x-2".
std::vector<std::string> PlotStems(const std::vector<std::string>& files) {
  std::vector<std::string> stems;
  std::set<std::string> taken;
  for (const std::string& f : files) {
    const fs::path p(f);
    // Same-named files of two folders take their folder's name too, then a number.
    std::string stem = p.stem().string();
    if (taken.count(stem)) stem = p.parent_path().filename().string() + "-" + p.stem().string();
    const std::string base = stem;
    for (int n = 2; taken.count(stem); ++n) stem = base + "-" + std::to_string(n);
    taken.insert(stem);
    stems.push_back(stem);
  }
  return stems;
}

// With 33 left, four fifths is 26, rounded down to 25 for three stars; half of that is 12, rounded
// down to 10 for two. Values under 10 are kept exact: 12 left gives 9 and 4.
game_progress::StarRule DerivedStars(const LevelRecord& bot) {
  game_progress::StarRule r;
  const int left = std::max(0, bot.finalStack);
  auto roundDown = [](int v) { return v >= 10 ? v / 5 * 5 : v; };
  // The floor of 2 keeps the clamp below in a valid range: with nothing left, three stars take 2
  // and two stars take 1.
  r.three = std::max(2, roundDown(left * 4 / 5));
  r.two = std::clamp(roundDown(r.three / 2), 1, r.three - 1);
  return r;
}

namespace {
// What the level's stars take against the bot's result, or what the file could give.
std::string StarsLine(const ValidateRow& r) {
  const char* unit = r.stars.by == game_progress::StarRule::By::Score ? " points" : " left";
  // The bot's value must be in the unit the rule counts in, or the comparison with stars.three
  // below would mix points with dominoes.
  const int value = r.stars.by == game_progress::StarRule::By::Score
                        ? game_progress::Result{r.bot.laid, r.bot.fallen, r.bot.finalStack}.score()
                        : r.bot.finalStack;
  if (r.stars.set()) {
    // Reaching the threshold exactly is enough, so only a smaller value warns. ValidateTable
    // recognises the text by its leading "warning" when it counts, so the two must change
    // together.
    if (r.bot.result == "completed" && value < r.stars.three)
      return "warning: /stars/three: three stars take " + std::to_string(r.stars.three) + unit + "; the bot ends with " +
             std::to_string(value);
    return "";
  }
  const game_progress::StarRule d = DerivedStars(r.bot);
  return "stars: none in the file; from the bot's " + std::to_string(r.bot.finalStack) + " left: \"stars\": {\"two\": " +
         std::to_string(d.two) + ", \"three\": " + std::to_string(d.three) + "}";
}
}  // namespace

bool ValidateRow::passed() const {
  // The test on laid rejects a run that completes without laying anything, where fallen == laid
  // would hold as 0 == 0. Warnings and plotError have no say here.
  return error.empty() && bot.result == "completed" && bot.laid > 0 && bot.fallen == bot.laid;
}

// Files keep the order of `paths`, and a folder is read one level deep. A file named directly is
// taken whatever its extension; inside a folder only ".json" counts.
std::vector<std::string> LevelFilesOf(const std::vector<std::string>& paths, std::vector<ValidateRow>& missing) {
  std::vector<std::string> files;
  for (const std::string& p : paths) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<std::string> inside;
      for (auto& e : fs::directory_iterator(p, ec))
        if (e.path().extension() == ".json") inside.push_back(e.path().string());
      // Directory iteration has no specified order; sorting makes the tables and the plot names
      // the same on each run.
      std::sort(inside.begin(), inside.end());
      if (inside.empty()) missing.push_back(Missing(p, p + ": no level files (*.json)"));
      files.insert(files.end(), inside.begin(), inside.end());
    } else if (fs::exists(p, ec)) {
      files.push_back(p);
    } else {
      missing.push_back(Missing(p, p + ": no such file or folder"));
    }
  }
  return files;
}

ValidateRow ValidateLevel(const std::string& file, const std::string& assetsDir, bool curve) {
  ValidateRow row;
  row.file = file;
  LevelLoadResult loaded = LoadLevelFile(file);
  // Returning here leaves bot.result empty, which is how both tables tell a level that was not
  // played from one that was.
  if (!loaded.level) {
    row.error = loaded.error;
    return row;
  }
  row.length = autoplay::Course(ToLevelDesc(*loaded.level)).length();
  row.warnings = LevelWarnings(*loaded.level);
  row.stars = loaded.level->stars;
  // The game's own log lines would bury the table; errors it writes make the row fail.
  auto capture = std::make_shared<engine::CaptureSink>();
  // From here to ResetSinks the log goes to the capture alone. Both runs lie inside that stretch,
  // so an error logged while only holding fails the row as well.
  engine::Log::ClearSinks();
  engine::Log::AddSink(capture);
  row.bot = PlayLevelHeadless(*loaded.level, AutoPlayer::Strategy::LookAhead, assetsDir);
  row.hold = PlayLevelHeadless(*loaded.level, AutoPlayer::Strategy::HoldOnly, assetsDir);
  engine::Log::ResetSinks();
  const auto errors = capture->Texts(engine::LogLevel::Error);
  // Only the first message is kept. The run's figures stay in the row, so the table shows them
  // with this error underneath.
  if (!errors.empty()) row.error = file + ": the game reported: " + errors.front();
  // passed() already takes the error set above into account, so a completed run with a logged
  // error is examined too.
  if (!row.passed()) row.failure = BestCaseFailure(*loaded.level);
  // These measurements are left out of a plain run; planShare then stays at -1, which CurveTable
  // prints as "not measured".
  if (curve) {
    row.planShare = PlanShare(*loaded.level);
    row.idleSeconds = LongestIdleSeconds(autoplay::Course(ToLevelDesc(*loaded.level)));
    row.isLong = loaded.level->isLong;
  }
  return row;
}

namespace {
using engine::text::Printable;
// A row's file name as the tables print it: one line, no terminal codes.
std::string ShownName(const ValidateRow& r) { return Printable(fs::path(r.file).filename().string()); }
}  // namespace

std::string CurveTable(const std::vector<ValidateRow>& rows) {
  std::ostringstream out;
  // Starts at the length of the heading "curve" and grows to the longest shown name, so the
  // columns line up.
  size_t width = 5;
  for (const ValidateRow& r : rows) width = std::max(width, ShownName(r).size());
  out << std::left << std::setw(static_cast<int>(width)) << "curve" << std::right << std::setw(8) << "length"
      << std::setw(9) << "seconds" << "  " << std::left << std::setw(11) << "bot" << std::right << std::setw(7)
      << "lowest" << std::setw(7) << "plans" << std::setw(7) << "idle" << "  " << std::left << std::setw(16)
      << "stars (2, 3)" << "notes\n";
  std::vector<double> shares;
  for (const ValidateRow& r : rows) {
    out << std::left << std::setw(static_cast<int>(width)) << ShownName(r);
    if (r.bot.result.empty() || r.planShare < 0) {
      out << "  not measured\n";
      continue;
    }
    // Only measured levels reach JudgeCurve, in table order, so a level that failed to load leaves
    // no gap value in the verdict.
    shares.push_back(r.planShare);
    const game_progress::StarRule stars = r.stars.set() ? r.stars : DerivedStars(r.bot);
    std::ostringstream starText;
    starText << stars.two << ", " << stars.three << (stars.by == game_progress::StarRule::By::Score ? " points" : " left")
             << (r.stars.set() ? "" : "*");
    // A file's long mark lifts the limits on total and idle time but not the minimum: a long level
    // of 15 seconds is still noted as under 20 s. The limits themselves pass, since the
    // comparisons are strict.
    std::string notes = r.isLong ? "long" : "";
    auto note = [&](const std::string& n) { notes += (notes.empty() ? "" : ", ") + n; };
    if (!r.isLong && r.bot.gameSeconds > kMaxLevelSeconds) note("over " + std::to_string(int(kMaxLevelSeconds)) + " s");
    if (r.bot.gameSeconds < kMinLevelSeconds) note("under " + std::to_string(int(kMinLevelSeconds)) + " s");
    if (!r.isLong && r.idleSeconds > kMaxIdleSeconds) note("idle over " + std::to_string(int(kMaxIdleSeconds)) + " s");
    // The share is a fraction, so 0.4 prints as 40%. Its six places and the percent sign together
    // fill the seven of the "plans" heading.
    out << std::right << std::fixed << std::setprecision(0) << std::setw(8) << r.length << std::setprecision(1)
        << std::setw(9) << r.bot.gameSeconds << "  " << std::left << std::setw(11) << r.bot.result << std::right
        << std::setw(7) << r.bot.minStack << std::setw(6) << std::lround(r.planShare * 100) << "%" << std::setw(7)
        << r.idleSeconds << "  " << std::left << std::setw(16) << starText.str() << notes << "\n";
  }
  out << "curve: " << JudgeCurve(shares).why << " (" << HumanPlans().size()
      << " plans: every stop margin of 2 to 16 units before an obstacle or sliding row with every wait of 0.3 to 1.8 s; "
         "* stars from the bot's result)\n";
  return out.str();
}

std::string ValidateTable(const std::vector<ValidateRow>& rows) {
  std::ostringstream out;
  size_t width = 4;
  for (const ValidateRow& r : rows) width = std::max(width, ShownName(r).size());
  out << std::left << std::setw(static_cast<int>(width)) << "file" << std::right << std::setw(8) << "length"
      << std::setw(6) << "laid" << std::setw(8) << "fallen" << std::setw(7) << "stack" << std::setw(6) << "hits"
      << "  " << std::left
      << std::setw(11) << "result" << "holding only\n";
  int passed = 0;
  size_t warnings = 0;
  for (const ValidateRow& r : rows) {
    const std::string name = ShownName(r);
    out << std::left << std::setw(static_cast<int>(width)) << name;
    // An error without a result means nothing was played, so there are no figures to print. An
    // error with a result came from the game's log during play; that row gets its figures first
    // and the error below.
    if (!r.error.empty() && r.bot.result.empty()) {
      out << "  invalid: " << Printable(r.error) << "\n";
      continue;
    }
    out << std::right << std::fixed << std::setprecision(0) << std::setw(8) << r.length << std::setw(6) << r.bot.laid
        << std::setw(8) << r.bot.fallen << std::setw(7) << r.bot.finalStack << std::setw(6) << r.bot.obstacleHits
        << "  " << std::left << std::setw(11)
        << r.bot.result << HoldResult(r.hold) << "\n";
    if (!r.error.empty()) out << "  " << Printable(r.error) << "\n";
    if (!r.failure.empty()) out << "  failed: " << Printable(r.failure) << "\n";
    for (const std::string& w : r.warnings) out << "  warning: " << Printable(w) << "\n";
    warnings += r.warnings.size();
    // Star advice rests on what the bot ends with, so a run that did not complete gets none.
    if (r.bot.result == "completed") {
      const std::string stars = StarsLine(r);
      if (!stars.empty()) out << "  " << Printable(stars) << "\n";
      if (stars.rfind("warning", 0) == 0) ++warnings;
    }
    if (r.passed()) ++passed;
  }
  // The total includes rows for missing paths and invalid files, so one mistyped path among three
  // good levels gives "3 of 4".
  out << passed << " of " << rows.size() << " levels valid and completed with the whole line toppled";
  if (warnings > 0) out << "; " << warnings << (warnings == 1 ? " warning" : " warnings");
  out << "\n";
  return out.str();
}

namespace {

// What `topple validate` was asked for.
struct ValidateArgs {
  std::vector<std::string> inputs;
  std::string plotDir, assetsDir;
  bool curve = false;
  int jobs = DefaultJobs();
};

// The value of `--name VALUE` or `--name=VALUE` at argv[i] (moving i past a separate value),
// or nullopt when argv[i] is another argument.
std::optional<std::string> OptionValue(const std::string& name, int argc, char** argv, int& i) {
  const std::string a = argv[i];
  // An option at the end of the line gives an empty value, just like `--plot=`, and the caller
  // refuses both with one test. Otherwise the next argument is taken as it stands, even with a
  // leading dash.
  if (a == name) return i + 1 < argc ? argv[++i] : "";
  // The "=" is part of the match, so `--plot=out` gives "out" while `--plotter=out` is left to be
  // reported as unknown.
  if (a.rfind(name + "=", 0) == 0) return a.substr(name.size() + 1);
  return std::nullopt;
}

// Reads the arguments; returns the exit code to end with at once (help, a bad argument), or -1.
int ParseValidateArgs(int argc, char** argv, ValidateArgs& args) {
  // Starts at 0, so argv must hold only what follows the command word. OptionValue moves i only
  // when it matches, so the tests further down the chain still see the same argument.
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::optional<std::string> plot = OptionValue("--plot", argc, argv, i)) {
      if ((args.plotDir = *plot).empty()) {
        std::fprintf(stderr, "topple validate: --plot needs a folder\n");
        return 2;
      }
    } else if (std::optional<std::string> assets = OptionValue("--assets", argc, argv, i)) {
      if ((args.assetsDir = *assets).empty()) {
        std::fprintf(stderr, "topple validate: --assets needs a folder\n");
        return 2;
      }
    } else if (a == "--curve") {
      args.curve = true;
    } else if (std::optional<std::string> n = OptionValue("--jobs", argc, argv, i)) {
      char* end = nullptr;
      const long value = n->empty() ? 0 : std::strtol(n->c_str(), &end, 10);
      // The empty check must come first, since `end` is still null then. "4x" stops at the x and
      // is refused; a number too large for long comes back from strtol as the largest long and
      // fails the upper limit.
      if (n->empty() || *end != '\0' || value < 1 || value > kMaxJobs) {
        std::fprintf(stderr, "topple validate: --jobs needs a whole number from 1 to %d (is '%s')\n", kMaxJobs,
                     Printable(*n).c_str());
        return 2;
      }
      args.jobs = static_cast<int>(value);
    } else if (a.rfind("-", 0) == 0) {
      // A level file whose name begins with a dash has to be given as "./-name.json".
      std::fprintf(stderr, "topple validate: unknown option '%s' (see --help)\n", Printable(a).c_str());
      return 2;
    } else {
      args.inputs.push_back(a);
    }
  }
  return -1;
}

// Prints the tables and writes the plots; returns the exit code.
int ReportRows(const std::vector<ValidateRow>& rows, const ValidateArgs& args, bool plotsWritten) {
  std::fputs(ValidateTable(rows).c_str(), stdout);
  if (args.curve) {
    std::fputs(CurveTable(rows).c_str(), stdout);
    std::string error;
    if (!args.plotDir.empty() && !WriteCurvePlot(args.plotDir, rows, error)) {
      std::fprintf(stderr, "topple validate: %s\n", Printable(error).c_str());
      plotsWritten = false;
    }
  }
  // Tested after the tables are printed and before the levels are judged, so a failed plot gives 3
  // even when a level failed too.
  if (!plotsWritten) return 3;
  // all_of holds for an empty list, so the first test is what keeps no rows from counting as
  // success.
  const bool all = !rows.empty() && std::all_of(rows.begin(), rows.end(), [](const ValidateRow& r) { return r.passed(); });
  return all ? 0 : 1;
}

}  // namespace

int RunValidateCommand(int argc, char** argv, const GamePaths& found, const std::string& notFound) {
  ValidateArgs args;
  // Help gives 0 and a bad argument 2, so the test is for any code from 0 up; -1 means carry on.
  if (const int code = ParseValidateArgs(argc, argv, args); code >= 0) return code;
  if (!args.plotDir.empty()) {
    std::error_code ec;
    fs::create_directories(args.plotDir, ec);
    // The outcome is judged by whether the folder is there, not by ec, so an existing folder is
    // fine and a plain file of that name is refused, before any level is played.
    if (!fs::is_directory(args.plotDir, ec)) {
      std::fprintf(stderr, "topple validate: %s: the plot folder cannot be made\n", Printable(args.plotDir).c_str());
      return 2;
    }
  }
  GamePaths paths = found;
  std::string error = notFound;
  // Finding the data under --assets clears notFound, so a run can go ahead with nothing beside the
  // executable.
  if (!args.assetsDir.empty() && FindGameData(args.assetsDir, nullptr, paths, error)) error.clear();
  if (!error.empty()) {
    std::fprintf(stderr, "topple validate: %s\n", Printable(error).c_str());
    return 2;
  }
  // Has to follow the data lookup, so that the default levels come from the --assets folder when
  // one is given.
  if (args.inputs.empty()) args.inputs.push_back(paths.levelsDir);
  std::vector<ValidateRow> rows;
  // Paths that cannot be used go straight into `rows`, so they are printed ahead of the checked
  // levels.
  const std::vector<std::string> files = LevelFilesOf(args.inputs, rows);
  // Worked out once for the whole list, since a check sees a single file and could not tell which
  // names are taken.
  const std::vector<std::string> stems = PlotStems(files);
  bool plotsWritten = true;
  // May run in a forked process, where setting plotsWritten would change only the child's copy;
  // the failure goes back in the row's plotError instead. A level that failed without an error
  // still gets its plots.
  const std::vector<ValidateRow> checked = CheckInJobs(files.size(), args.jobs, [&](size_t i) {
    ValidateRow row = ValidateLevel(files[i], paths.assetsDir, args.curve);
    std::string error;
    if (!args.plotDir.empty() && row.error.empty() && !WriteLevelPlots(args.plotDir, stems[i], row, error))
      row.plotError = error;
    return row;
  });
  for (size_t i = 0; i < checked.size(); ++i) {
    rows.push_back(checked[i]);
    // A row for a job that stopped early carries only its error. checked[i] belongs to files[i],
    // so the name can be filled in here.
    if (rows.back().file.empty()) rows.back().file = files[i];
    if (!rows.back().plotError.empty()) {
      std::fprintf(stderr, "topple validate: %s\n", Printable(rows.back().plotError).c_str());
      plotsWritten = false;
    }
  }
  return ReportRows(rows, args, plotsWritten);
}

}  // namespace topple
