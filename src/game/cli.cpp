/*
 * Turns the command line into an Options value, then applies that value to the engine. Parsing is
 * driven by two tables, one of flags and one of options with a value, whose rows write straight
 * into the Options being filled; the first error ends it. PrepareRun then works in a fixed order:
 * it reads the input script, refuses clashing outputs, checks the paths written at the end, and
 * only then opens the log and sets up the data directory, language, seed, settings and input.
 * Errors travel as one-line strings, and an empty string means success.
 */
#include "game/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <utility>

#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/io/data_directory.h"
#include "engine/io/data_file.h"
#include "engine/io/json_log_sink.h"
#include "engine/io/output_file.h"
#include "engine/io/scripted_input.h"
#include "engine/io/settings_store.h"
#include "engine/render/window.h"
#include "ui/localisation.h"
#include "ui/panel_family.h"

namespace topple {

namespace {

// Accepts plain decimal digits only, because strtoull by itself would also take leading spaces and
// a sign, and would wrap "-1" to a huge value. The limit of 20 characters is the length of
// 18446744073709551615, the largest uint64_t; leading zeros count towards it. `out` is written
// only on success.
bool ParseUnsigned(const std::string& text, uint64_t& out) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  // strtoull reports overflow through errno but does not clear it on success, so an old error
  // would otherwise refuse a good number. 18446744073709551616 has 20 digits, passes the length
  // test and is caught here.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// An argument echoed in a message, cut short: a megabyte argument must not become a megabyte line.
std::string Quote(const std::string& text) {
  std::string q = engine::QuoteForMessage(text, 100);
  // Swaps the helper's outer quote marks for single ones. This relies on the quoted text never
  // being empty and having a mark at both ends.
  q.front() = q.back() = '\'';
  return q;
}

// Whether two paths name the same file: the same existing file (links included) or the same
// place once resolved.
bool SameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  // This settles the case where both files exist, hard links included. When one is missing it
  // yields false, and the resolved paths are compared instead: "out/../a.json" and "a.json" match
  // before either has been created.
  if (fs::equivalent(a, b, ea)) return true;
  const fs::path ca = fs::weakly_canonical(fs::absolute(a, ea), ea);
  const fs::path cb = fs::weakly_canonical(fs::absolute(b, eb), eb);
  // A path that cannot be resolved counts as different.
  return !ea && !eb && ca == cb;
}

// A FIFO or device such as /dev/null, which two outputs may share.
bool IsSpecialFile(const std::string& path) {
  std::error_code ec;
  // Follows links, so a link to a device counts as the device. A path that does not exist yet is
  // not special.
  const auto st = std::filesystem::status(path, ec);
  return !ec && std::filesystem::exists(st) && !std::filesystem::is_regular_file(st);
}

// Where `path` leads once `..`, `.` and links are resolved (as far as it exists).
std::filesystem::path Resolved(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
  // When the file system cannot resolve the path, the text alone is tidied, so "a/../b" still
  // becomes "b".
  return ec ? std::filesystem::path(path).lexically_normal() : p;
}

// What a file in one of the folders the run reads or keeps would be, or "".
std::string KeptInFolder(const std::filesystem::path& resolved, const std::string& dataDir,
                         const std::string& levelsDir) {
  const std::string name = resolved.filename().string();
  const std::filesystem::path folder = resolved.parent_path();
  // Only the direct parent folder is compared, so a file in a subfolder does not match. An empty
  // folder name matches nothing.
  auto is = [&](const std::string& dir) { return !dir.empty() && folder == Resolved(dir); };
  // "settings.json.corrupt", "settings.json.2.corrupt", ...: the only copies of bad settings.
  const std::string aside = "settings.json.";
  // The prefix has 14 characters and the ending 7, so the shortest match is
  // "settings.json.corrupt" with 21.
  if (is(dataDir) && name.rfind(aside, 0) == 0 && name.size() >= aside.size() + 7 &&
      name.compare(name.size() - 7, 7, "corrupt") == 0)
    return "a bad settings file set aside";
  if (is(levelsDir) && resolved.extension() == ".json") return "a level file of " + engine::QuoteForMessage(levelsDir);
  return "";
}

// The first output that would overwrite a file the run reads or keeps, or another output.
std::string OutputClash(const Options& o, const std::string& shippedLevels, const std::string& assetsDir) {
  namespace fs = std::filesystem;
  // The option is read directly because PrepareRun hands it to DataDirectory only after this
  // check.
  const std::string dataDir = o.dataDir.empty() ? engine::DataDirectory::FromEnvironment() : o.dataDir;
  // The folder whose levels this run plays: --level-dir first, then the shipped levels, and none
  // when a single --level file is played.
  const std::string levelsDir = !o.levelDir.empty() ? o.levelDir : o.levelFile.empty() ? shippedLevels : "";
  const std::pair<std::string, std::string> kept[] = {
      {(fs::path(dataDir) / "settings.json").string(), "the settings file"},
      {(fs::path(dataDir) / "analytics.jsonl").string(), "the analytics file"},
      {(fs::path(dataDir) / "game_settings.json").string(), "the game settings file"},
      {assetsDir.empty() ? "" : (fs::path(assetsDir) / "game_settings.json").string(), "the game's default settings"},
      {o.inputFile, "the --input file"},
      {o.levelFile, "the --level file"},
  };
  const std::pair<const char*, const std::string*> outputs[] = {
      {"--log", &o.logFile},
      {"--record", &o.recordFile},
      {"--screenshot", &o.screenshotFile},
      {"--report", &o.reportFile},
      {"--trace", &o.traceFile},
      {"--mix", &o.mixFile}};
  // Each output is compared with the kept files, then the kept folders, then the outputs before it
  // in the table, so each pair is tested once. With --log x --record x the message is about
  // --record and names --log as the other user, whatever their order on the command line.
  for (size_t i = 0; i < std::size(outputs); ++i) {
    // Plain names, not a structured binding: older clang (the browser build's) cannot capture those.
    const char* option = outputs[i].first;
    const std::string* path = outputs[i].second;
    if (path->empty()) continue;
    auto clash = [&](const std::string& what) {
      return std::string(option) + " " + engine::QuoteForMessage(*path) + " is " + what + "; choose another file";
    };
    for (const auto& [file, what] : kept)
      if (!file.empty() && SameFile(*path, file)) return clash(what);
    // A device or FIFO skips the folder rules, which protect regular files by name.
    if (!IsSpecialFile(*path))
      if (const std::string what = KeptInFolder(Resolved(*path), dataDir, levelsDir); !what.empty()) return clash(what);
    // Two outputs may share a device such as /dev/null, never a file.
    for (size_t j = 0; j < i; ++j)
      if (!outputs[j].second->empty() && SameFile(*path, *outputs[j].second) && !IsSpecialFile(*path))
        return clash(std::string("also given to ") + outputs[j].first);
  }
  return "";
}

}  // namespace

namespace {

using Setter = std::function<std::string(const std::string&)>;  // returns an error or ""

// An option followed by a value ("--seed 7" or "--seed=7").
struct ValuedOption {
  const char* name;
  Setter set;
};

// An option that stands alone.
struct FlagOption {
  const char* name;
  bool* field;
};

// The setter keeps a reference to `field`, so the Options it belongs to must outlive the setter
// and stay in place. This holds for the other setter makers below too.
Setter FileInto(std::string& field) {
  return [&field](const std::string& v) -> std::string {
    if (v.empty()) return "needs a file name";
    field = v;
    return "";
  };
}

Setter DirectoryInto(std::string& field) {
  return [&field](const std::string& v) -> std::string {
    if (v.empty()) return "needs a directory";
    field = v;
    return "";
  };
}

// `what` is kept as a bare pointer, so pass a string literal. It completes the message, as in
// "--seed needs a non-negative integer, got '-3'". A refused value leaves the field as it was.
Setter NumberInto(std::optional<uint64_t>& field, const char* what) {
  return [&field, what](const std::string& v) -> std::string {
    uint64_t n;
    if (!ParseUnsigned(v, n)) return std::string("needs ") + what + ", got " + Quote(v);
    field = n;
    return "";
  };
}

// Builds a number setter and calls it at once, then adds the upper limit. A number above the limit
// is already stored in o.frames when the error is returned, so the options must not be used after
// an error. The value is echoed uncut because it has at most 20 digits by then.
std::string SetFrames(Options& o, const std::string& v) {
  std::string problem = NumberInto(o.frames, "a frame count (0 or more)")(v);
  if (problem.empty() && *o.frames > kMaxFrames)
    problem = "must be at most " + std::to_string(kMaxFrames) + ", got '" + v + "'";
  return problem;
}

std::string SetUi(Options& o, const std::string& v) {
  // Exactly a family's key: the settings file takes any case, the command line its own.
  const PanelFamily* family = FindPanelFamily(v);
  if (!family || v != family->key) return "needs " + PanelFamilyKeys() + ", got '" + v + "'";
  o.ui = v;
  return "";
}

// The shape of a language code here; whether the game has that language is known once its
// catalogues are read (PrepareRun).
std::string SetLang(Options& o, const std::string& v) {
  // Cuts a locale name down to its language: "en_US.UTF-8" gives "en" and "pt-BR" gives "pt".
  // Without a separator the whole text is the code.
  const size_t letters = v.find_first_of("_.@-");
  const std::string code = v.substr(0, letters);
  // The cast matters because isalpha is undefined for negative char values, which bytes outside
  // ASCII can be.
  const bool shaped = (code.size() == 2 || code.size() == 3) &&
                      std::all_of(code.begin(), code.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  if (!shaped) return "needs a language code such as en or tr, got '" + v + "'";
  // The full text is stored, not the shortened code.
  o.lang = v;
  return "";
}

// A number picks a level of the set; anything else names one level file.
std::string SetLevel(Options& o, const std::string& v) {
  if (v.empty()) return "needs a level number or a file name";
  uint64_t n;
  // Both fields are cleared first so that the last --level wins: "--level 3 --level my.json"
  // leaves only the file.
  o.level.reset();
  o.levelFile.clear();
  // Whatever ParseUnsigned refuses becomes a file name, including "-1" and a number too large for
  // 64 bits. A file whose name is all digits has to be written with a folder, as in "./12".
  if (!ParseUnsigned(v, n)) {
    o.levelFile = v;
  } else if (n == 0) {
    return "counts levels from 1, got '0'";
  } else {
    o.level = n;
  }
  return "";
}

std::string SetCount(Options& o, const std::string& v) {
  uint64_t n;
  // ParseUnsigned must come first, since `n` has no value until it succeeds. The upper bound keeps
  // the count within int.
  if (!ParseUnsigned(v, n) || n == 0 || n > kMaxCount)
    return "needs a number of levels from 1 to " + std::to_string(kMaxCount) + ", got " + Quote(v);
  o.count = n;
  return "";
}

std::string SetFps(Options& o, const std::string& v) {
  uint64_t n;
  if (!ParseUnsigned(v, n) || n < kMinFps || n > kMaxFps)
    return "needs a frame rate from " + std::to_string(kMinFps) + " to " + std::to_string(kMaxFps) + ", got " +
           Quote(v);
  // The cast cannot lose anything, as n is at most kMaxFps.
  o.fps = static_cast<int>(n);
  return "";
}

// The mask is replaced only when the whole list is good, and a second --debug replaces the first
// instead of adding to it.
std::string SetDebug(Options& o, const std::string& v) {
  std::string problem;
  return ParseDebugTypes(v, o.debugTypes, problem) ? "" : problem;
}

std::string SetSize(Options& o, const std::string& v) {
  // Lets later code tell an explicit 540x960 from the untouched default. It is set even for a bad
  // size, but then the returned error ends the parse.
  o.windowSizeGiven = true;
  return ParseWindowSize(v, o.windowWidth, o.windowHeight) ? "" : "needs WIDTHxHEIGHT, got '" + v + "'";
}

std::string SetRenderScale(Options& o, const std::string& v) {
  o.renderScaleGiven = true;
  if (v == "auto") {
    // Automatic scaling gets a range, from 1 down to 0.5, whereas a fixed scale sets both ends to
    // the same number and so leaves no room to move.
    o.renderScale = 1;
    o.minRenderScale = kAutoRenderScaleMin;
    return "";
  }
  char* end = nullptr;
  const float f = std::strtof(v.c_str(), &end);
  // Comparing `end` with the full length refuses trailing text such as "0.5x". The range test is
  // written as a negation so that "nan", which strtof accepts, fails it too.
  if (v.empty() || end != v.c_str() + v.size() || !(f >= kMinRenderScale && f <= 1))
    return "needs a scale from 0.25 to 1 or auto, got " + Quote(v);
  o.renderScale = o.minRenderScale = f;
  return "";
}

// Every option that takes a value, writing into `o`. A new option is one row here (and a line
// in Usage()).
std::vector<ValuedOption> ValuedOptions(Options& o) {
  // Adapts a plain function taking Options to the one-argument Setter form. The result refers to
  // `o`, with the same lifetime rule as the setters above.
  auto into = [&o](std::string (*set)(Options&, const std::string&)) -> Setter {
    return [&o, set](const std::string& v) { return set(o, v); };
  };
  // Names are compared whole, so "--level" and "--level-dir" do not disturb each other and the row
  // order is free.
  return {
      {"--frames", into(SetFrames)},
      {"--input", FileInto(o.inputFile)},
      {"--record", FileInto(o.recordFile)},
      {"--log", FileInto(o.logFile)},
      {"--data-dir", DirectoryInto(o.dataDir)},
      {"--assets", DirectoryInto(o.assetsDir)},
      {"--seed", NumberInto(o.seed, "a non-negative integer")},
      {"--screenshot", FileInto(o.screenshotFile)},
      {"--ui", into(SetUi)},
      {"--lang", into(SetLang)},
      {"--level-dir", DirectoryInto(o.levelDir)},
      {"--level", into(SetLevel)},
      {"--count", into(SetCount)},
      {"--report", FileInto(o.reportFile)},
      {"--trace", FileInto(o.traceFile)},
      {"--mix", FileInto(o.mixFile)},
      {"--fps", into(SetFps)},
      {"--debug", into(SetDebug)},
      {"--size", into(SetSize)},
      {"--render-scale", into(SetRenderScale)},
  };
}

// A flag can only be switched on, and repeating one does no harm. "--help" and "-h" are two rows
// that share a field.
std::vector<FlagOption> FlagOptions(Options& o) {
  return {{"--headless", &o.headless}, {"--framework-demo", &o.frameworkDemo},
          {"--demo", &o.demo},         {"--help", &o.help},
          {"-h", &o.help},             {"--autoplay", &o.autoplay},
          {"--watch", &o.watch},       {"--stats", &o.stats},
          {"--version", &o.version},   {"--verbose", &o.verbose}};
}

// Applies args[i], and the value after it when it takes one (moving i past it). Returns an
// error or "".
std::string TakeArgument(const std::vector<std::string>& args, size_t& i, const std::vector<FlagOption>& flags,
                         const std::vector<ValuedOption>& valued) {
  const std::string& arg = args[i];
  // Only arguments starting with "--" are split at the first "=". "--frames=300" gives the name
  // "--frames" and the value "300", "--log=a=b" gives the value "a=b", and "-h=1" stays whole and
  // ends as an unknown option.
  const size_t eq = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
  const std::string name = arg.substr(0, eq);
  bool known = false;
  for (const FlagOption& f : flags)
    if (name == f.name) {
      if (eq != std::string::npos) return std::string(f.name) + " takes no value";
      *f.field = known = true;
    }
  for (const ValuedOption& w : valued)
    if (name == w.name) {
      known = true;
      std::string value;
      if (eq != std::string::npos) {
        // "--log=" gives an empty value here, which the setter then refuses.
        value = arg.substr(eq + 1);
      } else if (i + 1 < args.size()) {
        // The next argument is taken whatever it looks like, so "--log --stats" logs to a file
        // called "--stats". Moving i keeps the caller's loop from reading the value again as an
        // option.
        value = args[++i];
      } else {
        return std::string(w.name) + " needs a value";
      }
      // Setter messages start with a verb because the option's name is put in front of them here.
      if (std::string problem = w.set(value); !problem.empty()) return std::string(w.name) + " " + problem;
    }
  if (known) return "";
  return arg.rfind("-", 0) == 0 ? "unknown option " + Quote(arg) + " (see --help)"
                                : "unexpected argument " + Quote(arg) + " (see --help)";
}

// Options that are each fine alone but not together.
std::string CombinationError(const Options& o) {
  // Tested after all arguments are read, so the order of the options does not matter.
  if (o.headless && !o.screenshotFile.empty()) return "--screenshot needs a window; it cannot be used with --headless";
  // An unset frame count is not equal to 0, so a run without --frames passes.
  if (o.frames == 0u && !o.screenshotFile.empty())
    return "--screenshot needs at least one frame; it cannot be used with --frames 0";
  return "";
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult r;
  // Both tables point into r.options, so `r` must stay where it is until the loop ends.
  const std::vector<FlagOption> flags = FlagOptions(r.options);
  const std::vector<ValuedOption> valued = ValuedOptions(r.options);
  for (size_t i = 0; i < args.size(); ++i)
    if (r.error = TakeArgument(args, i, flags, valued); !r.error.empty()) return r;
  r.error = CombinationError(r.options);
  return r;
}

ParseResult ParseCommandLine(int argc, const char* const* argv) {
  std::vector<std::string> args;
  // Starts at 1 to leave out the program name.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return ParseCommandLine(args);
}

std::string Usage() {
  // Only the panel families come from their table. Limits and defaults are typed into the text, so
  // a change to a constant such as kMaxFps or to a default in Options must be repeated here.
  std::string ui = "  --ui NAME           panel family: " + PanelFamilyKeys() + "\n";
  return "usage: topple [options]\n"
         "  --headless          no window, null audio\n"
         "  --frames N          stop after N frames (0 to 2147483647)\n"
         "  --input FILE        scripted pointer input: lines 'TICK down|up|move X Y' (TICK in\n"
         "                      game ticks of 1/60 s), X and Y in [0,1] from the top-left;\n"
         "                      '#' starts a comment; 'TICK key NAME down|up' and\n"
         "                      'TICK pad BUTTON down|up' (GLFW's gamepad button names: a, b,\n"
         "                      x, y, start, back, dpad_up, left_trigger, ...) for keys and pads\n"
         "  --record FILE       write this run's pointer, key and pad input in the same format\n"
         "  --log FILE          every log entry as one JSON object a line (the console shows\n"
         "                      warnings and errors, unless --debug or --verbose)\n"
         "  --verbose           every log entry on the console too, debug entries included\n"
         "  --data-dir DIR      where settings and analytics live\n"
         "                      (default $XDG_DATA_HOME/topple or ~/.local/share/topple)\n"
         "  --seed N            seed the gameplay random generator (0 to 18446744073709551615)\n"
         "  --screenshot FILE   save a screenshot of the last frame\n"
         "  --size WxH          window size (default 540x960)\n"
         "  --stats             print frame rate (window) or game speed (headless) at exit\n"
         + ui +
         "  --level-dir DIR     play the levels of DIR (*.json, in file-name order) instead of\n"
         "                      the shipped ones\n"
         "  --level N|FILE      start at level N (1 to the number of levels), or play the one\n"
         "                      level FILE\n"
         "  --autoplay          a bot plays through the pointer input: hold, release, tap, next\n"
         "  --count N           stop after N finished levels, 1 to 2147483647 (default: every\n"
         "                      level once)\n"
         "  --report FILE       write one JSON entry per level played\n"
         "  --trace FILE        in a window, write every frame's phases (input, gameplay tick,\n"
         "                      physics, UI, each draw pass, present) as Chrome trace-event\n"
         "                      JSON, which Perfetto opens\n"
         "  --mix FILE          headless: record the sound as mixed by OpenAL Soft (in step\n"
         "                      with the game, nothing heard) as a 48 kHz float WAV\n"
         "  --fps N             frames a second a headless run presents (1 to 1000, default 60);\n"
         "                      the game steps in ticks of 1/60 s at any rate\n"
         "  --render-scale S|auto  in a window, draw the 3D scene at S (0.25 to 1) of the\n"
         "                      window's size and the UI at full size; auto lowers it from 1\n"
         "                      to 0.5 while frames miss the display's rate\n"
         "  --watch             reload the level file when it changes on disk and restart it\n"
         "  --debug LIST        debug channel types: ui,input,state,gamemanager,singleton,audio\n"
         "                      or all (default: none); also the level debug panel in the HUD,\n"
         "                      and the console shows information entries too\n"
         "                      and every level open in the level select\n"
         "  --lang CODE         language: en, tr or any other of assets/locales (default: the\n"
         "                      system's, LANG/LC_ALL), unless one was chosen in the options\n"
         "  --demo              run the demo scene\n"
         "  --framework-demo    run the service framework samples\n"
         "  --assets DIR        read the levels and sounds from DIR/levels and DIR/assets\n"
         "                      (default: ../share/topple beside the executable)\n"
         "  --version           print the version and the commit it was built from\n"
         "  --help              this text\n"
         "\n"
         "usage: topple validate [FILE|DIR ...] [--plot DIR] [--assets DIR]\n"
         "  checks level files (default: the shipped levels), plays each with the bot and with\n"
         "  the pointer held all the way, and prints one row a level; exit 0 when every level\n"
         "  is valid and completed with its whole line toppled\n";
}

bool ParseDebugTypes(const std::string& list, unsigned& bits, std::string& error) {
  // Bit i lets DebugType value i through.
  static const std::pair<const char*, unsigned> kNames[] = {{"ui", 0},          {"input", 1},     {"state", 2},
                                                            {"gamemanager", 3}, {"singleton", 4}, {"audio", 5}};
  unsigned out = 0;
  size_t start = 0;
  // The test is <= so that an empty list, or the empty entry after a trailing comma, is still
  // examined and refused. "ui,audio" has length 8: the entries start at 0 and 3, then start
  // becomes 9 and the loop ends with bits 1 + 32 = 33.
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    bool known = false;
    if (name == "all") {
      // Sets the six lowest bits, 63, and must grow along with kNames.
      out |= (1u << 6) - 1;
      known = true;
    }
    for (const auto& [n, bit] : kNames)
      if (name == n) {
        out |= 1u << bit;
        known = true;
      }
    if (!known) {
      error = "has no debug type '" + name + "' (ui, input, state, gamemanager, singleton, audio or all)";
      return false;
    }
    start = comma + 1;
  }
  // Stored only now, so a bad entry late in the list leaves the caller's bits unchanged.
  bits = out;
  return true;
}

bool ParseWindowSize(const std::string& text, int& width, int& height) {
  // Splits at the first lower-case x, so "540X960" is refused, and so is "540x960x2", whose second
  // part "960x2" is not a number.
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  uint64_t w = 0, h = 0;
  if (!ParseUnsigned(text.substr(0, x), w) || !ParseUnsigned(text.substr(x + 1), h)) return false;
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

bool HasDisplay() { return engine::render::DisplayAvailable(); }

bool RunOutputs::Finish(std::string& error) const {
  // Both are completed whatever the other does; the first failure is the one reported.
  const bool logOk = !log || log->Finish();
  const bool recordOk = !record || record->Finish();
  if (!logOk) error = log->error();
  else if (!recordOk) error = record->error();
  return logOk && recordOk;
}

namespace {
// For failed opens only: Ok would also map to kExitOutput.
int ExitFor(engine::OutputOpen how) { return how == engine::OutputOpen::Refused ? kExitUsage : kExitOutput; }
}  // namespace

int PrepareRun(const Options& o, std::string& error, RunOutputs* outputs, const std::string& shippedLevels,
               const std::string& assetsDir) {
  // A bad script is found before anything touches the disk.
  std::vector<engine::ScriptedPointerEvent> script;
  if (!o.inputFile.empty()) {
    try {
      script = engine::LoadInputScript(o.inputFile);
    } catch (const engine::InputScriptError& e) {
      error = e.what();
      return kExitUsage;
    }
  }
  // Must come before the first open below, which could otherwise empty a file the run still needs.
  if (error = OutputClash(o, shippedLevels, assetsDir); !error.empty()) return kExitUsage;
  // The outputs written at the end are looked at now: a long run must not end in a missing
  // folder or a FIFO nothing reads.
  const std::pair<const std::string*, const char*> atTheEnd[] = {
      {&o.reportFile, "report"}, {&o.screenshotFile, "screenshot"}, {&o.traceFile, "trace"}, {&o.mixFile, "mix"}};
  for (const auto& [path, what] : atTheEnd)
    if (!path->empty())
      if (const engine::OutputOpen how = engine::CheckOutputPath(*path, what, error); how != engine::OutputOpen::Ok)
        return ExitFor(how);
  // Collected locally and handed over on the last step, so the caller's `outputs` is untouched
  // when the set-up fails.
  RunOutputs opened;
  engine::OutputOpen how = engine::OutputOpen::Ok;
  if (!o.logFile.empty()) {
    opened.log = engine::JsonLinesLogSink::Open(o.logFile, &error, &how);
    if (!opened.log) return ExitFor(how);
    // Attached this early so that entries logged by the steps below reach the file too.
    engine::Log::AddSink(opened.log);
  }
  // The override has to be in place before Ensure, and before the settings store is opened in that
  // directory.
  if (!o.dataDir.empty()) engine::DataDirectory::SetOverride(o.dataDir);
  if (!engine::DataDirectory::Ensure(&error)) return kExitOutput;
  // The catalogues must be loaded before --lang is checked, since they decide which languages
  // exist. Without an assets directory there is nothing to check against, and the code is passed
  // on as given.
  if (!assetsDir.empty()) localisation::LoadCatalogues(assetsDir + "/locales");
  if (localisation::Language l; !o.lang.empty() && !assetsDir.empty() && !localisation::ParseLocale(o.lang, l)) {
    error = "--lang needs " + localisation::Codes() + " (the languages in " + assetsDir + "/locales), got '" + o.lang + "'";
    return kExitUsage;
  }
  localisation::SetCommandLineLanguage(o.lang);
  // Tests whether a seed was given, not its value, so --seed 0 is a real seed.
  if (o.seed) {
    engine::Random::Seed(*o.seed);
  } else {
    std::random_device device;
    // Each draw gives 32 bits; one fills the upper half of the seed and the other the lower half.
    engine::Random::Seed((uint64_t(device()) << 32) ^ device());
  }
  // Playing a designer's folder or file must not move the player's stored level, so those
  // runs keep their settings in memory unless a data directory was named.
  const bool designerLevels = !o.levelDir.empty() || !o.levelFile.empty();
  if (designerLevels && o.dataDir.empty())
    engine::Settings::SetCurrent(std::make_shared<engine::MemorySettingsStore>());
  else {
    // Written behind: a level's results must not wait for the disk in the frame that shows them.
    auto store = engine::FileSettingsStore::InDataDirectory();
    // Started before the store is moved away, because `store` is empty after the next line.
    store->StartWritingBehind();
    engine::Settings::SetCurrent(std::move(store));
  }
  if (!o.inputFile.empty()) engine::ScriptedInput::Play(std::move(script));
  // The recording is opened last, so a failure in an earlier step leaves no recording file behind.
  if (!o.recordFile.empty() && !(opened.record = engine::RecordInputTo(o.recordFile, &error, &how)))
    return ExitFor(how);
  if (outputs) *outputs = std::move(opened);
  return kExitOk;
}

// Passes no asset or shipped level paths, so the catalogues are not loaded, --lang is not checked
// against them, and the clash test does not cover the game's own files. The log and recording
// handles are not returned either, so the caller cannot call Finish on them.
bool ApplyOptions(const Options& o, std::string& error) { return PrepareRun(o, error) == kExitOk; }

}  // namespace topple
