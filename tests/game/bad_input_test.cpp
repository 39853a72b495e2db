// The real `topple` executable against bad input: each case gets its exit code, one clear
// line on stderr, and leaves the player's saved settings as they were.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/io/temp_dir.h"
#include "game/topple_process.h"

namespace {

namespace fs = std::filesystem;

// Settings as the store writes them, so a run that stores the same level leaves the same bytes.
const char* kSaved = "{\n  \"audioMasterVolume\": 0.5,\n  \"level\": 1\n}\n";

// Unchanged: byte for byte (the run was refused). Kept: a run played, so the game wrote its own
// keys, but every saved value is still there.
enum class SettingsAfter { Unchanged, Kept, MovedAside, LeftAlone };

// Rows in kCases fill these fields in order, so a row may stop after the message: settings then
// defaults to Unchanged and both hooks to null. The test runs a row as prepare, then args, then
// the program, then the checks, with after close to the end.
struct BadInput {
  const char* name;
  // Given the case's directory (data in DIR/data, a good script in DIR/taps.txt): the arguments.
  std::function<std::vector<std::string>(const TempDir&)> args;
  // Among the rows below, 2 goes with a command line, input or output target that is refused, 3
  // with an output or data directory that cannot be created or written, and 0 with a run that
  // plays to its end.
  int exitCode;
  const char* message;  // a fragment of stderr (one line); "" when the run succeeds
  // A refused run must not touch the settings at all, which is why the strictest check is the
  // default. Rows where the game plays have to name a looser one, since playing writes keys of the
  // game's own.
  SettingsAfter settings = SettingsAfter::Unchanged;
  // Runs after data/settings.json and taps.txt are written and before the settings are read for
  // comparison, so it may replace them. It also runs before args, which lets args look at what it
  // made, as Node does.
  std::function<void(const TempDir&)> prepare = nullptr;
  // What must hold afterwards (the file or node the case aimed at, untouched or written).
  std::function<void(const TempDir&)> after = nullptr;
};

// GoogleTest prints a failing parameter with this operator. Without it the message would show the
// raw bytes of the struct instead of the case's name.
std::ostream& operator<<(std::ostream& os, const BadInput& c) { return os << c.name; }

// DIR/lv: a designer's folder of two levels (the first shipped one, copied).
void MakeLevels(const TempDir& d) {
  // WriteText below needs the folder to be there already.
  fs::create_directories(d / "lv");
  // TOPPLE_SOURCE_DIR must be set when the tests run, because the result of getenv goes straight
  // into a std::string, which cannot be built from null.
  const std::string level = ReadText(std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/levels/01_first_steps.json");
  WriteText(d / "lv/01.json", level);
  WriteText(d / "lv/02.json", level);
}
// Rereads the source level rather than remembering what was copied, so it needs no state from
// MakeLevels. The missing new.json shows that a refused recording is turned down before its file
// is created.
void LevelsUntouched(const TempDir& d) {
  const std::string level = ReadText(std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/levels/01_first_steps.json");
  EXPECT_EQ(ReadText(d / "lv/01.json"), level);
  EXPECT_EQ(ReadText(d / "lv/02.json"), level);
  EXPECT_FALSE(fs::exists(d / "lv/new.json"));
}
// DIR/game: a copy of the game's data (--assets DIR/game), so a case that aims an output at it
// can never harm the real one.
void MakeGame(const TempDir& d) {
  const std::string src = std::getenv("TOPPLE_SOURCE_DIR");
  fs::create_directories(d / "game");
  // The recursive option brings subfolders along too, and keeps the layout --assets expects: a
  // levels and an assets folder side by side.
  for (const char* sub : {"levels", "assets"}) fs::copy(src + "/" + sub, d / ("game/" + std::string(sub)), fs::copy_options::recursive);
}

// Deliberately not valid JSON, like the contents of a settings file that had to be set aside. The
// same text is written and later compared.
const char* kAside = "bad {";
// Makes one file with the plain suffix and one with a number in its name, because both forms count
// as set aside. The link leads to the numbered one, for the case that reaches it under an
// unrelated name.
void MakeAside(const TempDir& d) {
  WriteText(d / "data/settings.json.corrupt", kAside);
  WriteText(d / "data/settings.json.3.corrupt", kAside);
  fs::create_symlink(d / "data/settings.json.3.corrupt", d / "aside-link");
}
void AsideUntouched(const TempDir& d) {
  EXPECT_EQ(ReadText(d / "data/settings.json.corrupt"), kAside);
  EXPECT_EQ(ReadText(d / "data/settings.json.3.corrupt"), kAside);
}

// DIR/node: a null device of the case's own where the test may make one, else the machine's.
std::string Node(const TempDir& d) { return fs::is_character_file(d / "node") ? d / "node" : "/dev/null"; }
// The result is ignored on purpose: where no device can be made, Node finds no character file at
// this path and falls back to /dev/null.
void MakeNode(const TempDir& d) { TestDevice(d / "node", 3); }
// Opening a FIFO normally blocks until the other end is opened too. Nothing in these cases opens
// it, so a program that opened it plainly would hang instead of exiting with a code.
void MakeFifo(const TempDir& d) { mkfifo((d / "fifo").c_str(), 0644); }
void StillAFifo(const TempDir& d) { EXPECT_TRUE(fs::is_fifo(d / "fifo")); }
// With exceptions switched off, text that is not JSON parses to a discarded value, and contains()
// is false for that. A broken or empty report therefore fails the expectation instead of throwing
// out of the test.
bool IsReport(const std::string& path) {
  return nlohmann::json::parse(ReadText(path), nullptr, false).contains("levels");
}

// The case's own arguments go last, after the common ones. A case about --frames thus passes the
// option twice, as in --frames 30 --frames -1, and expects the second value to be checked as well.
std::vector<std::string> With(const TempDir& d, std::vector<std::string> more) {
  std::vector<std::string> a = {"--headless", "--data-dir", d / "data", "--frames", "30"};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

// The lambdas take the directory as a parameter because this table is built before any test has
// one. Names must stay different after the renaming in INSTANTIATE_TEST_SUITE_P, which turns
// punctuation and spaces into underscores.
const BadInput kCases[] = {
    {"unknown option", [](const TempDir& d) { return With(d, {"--frobnicate"}); }, 2, "unknown option '--frobnicate'"},
    {"frames past int", [](const TempDir& d) { return With(d, {"--frames", "2147483648"}); }, 2,
     "--frames must be at most 2147483647, got '2147483648'"},
    {"frames 2^32", [](const TempDir& d) { return With(d, {"--frames", "4294967296"}); }, 2, "--frames must be at most"},
    // Numbers are read as what they are and refused past their bounds, never wrapped.
    {"count 2^32", [](const TempDir& d) { return With(d, {"--count", "4294967296"}); }, 2,
     "--count needs a number of levels from 1 to 2147483647, got '4294967296'"},
    {"count 2^32 + 1", [](const TempDir& d) { return With(d, {"--count", "4294967297"}); }, 2, "--count needs"},
    {"count past int", [](const TempDir& d) { return With(d, {"--count", "2147483648"}); }, 2, "--count needs"},
    {"count negative", [](const TempDir& d) { return With(d, {"--count", "-1"}); }, 2, "--count needs"},
    {"count zero", [](const TempDir& d) { return With(d, {"--count", "0"}); }, 2, "--count needs"},
    {"fps zero", [](const TempDir& d) { return With(d, {"--fps", "0"}); }, 2,
     "--fps needs a frame rate from 1 to 1000, got '0'"},
    {"fps past its bound", [](const TempDir& d) { return With(d, {"--fps", "1001"}); }, 2, "--fps needs"},
    {"fps a fraction", [](const TempDir& d) { return With(d, {"--fps", "59.94"}); }, 2, "--fps needs"},
    {"seed past 2^64", [](const TempDir& d) { return With(d, {"--seed", "18446744073709551616"}); }, 2,
     "--seed needs a non-negative integer"},
    {"frames negative", [](const TempDir& d) { return With(d, {"--frames", "-1"}); }, 2, "--frames needs"},
    {"size past its bound", [](const TempDir& d) { return With(d, {"--size", "16385x100"}); }, 2, "--size needs"},
    {"huge argument quoted short", [](const TempDir& d) { return With(d, {"--seed", std::string(100000, '9')}); }, 2,
     "--seed needs a non-negative integer, got '999"},
    {"screenshot of no frame", [](const TempDir& d) {
       // Built without With, whose --headless would bring the other screenshot refusal, the one
       // about needing a window, and hide the check on the number of frames.
       return std::vector<std::string>{"--frames", "0", "--screenshot", d / "shot.png"};
     }, 2, "--screenshot needs at least one frame"},
    {"headless screenshot", [](const TempDir& d) { return With(d, {"--screenshot", d / "shot.png"}); }, 2,
     "--screenshot needs a window; it cannot be used with --headless"},
    {"input is a directory", [](const TempDir& d) { return With(d, {"--input", d.path}); }, 2, "it is a directory"},
    {"input is /dev/zero", [](const TempDir& d) { return With(d, {"--input", "/dev/zero"}); }, 2,
     "cannot read input file \"/dev/zero\": it is not a regular file"},
    {"input is a FIFO", [](const TempDir& d) { return With(d, {"--input", d / "fifo"}); }, 2, "it is not a regular file",
     SettingsAfter::Unchanged, [](const TempDir& d) { mkfifo((d / "fifo").c_str(), 0644); }},
    {"input line too long", [](const TempDir& d) { return With(d, {"--input", d / "long.txt"}); }, 2,
     "long.txt:1: the line is longer than 4096 characters", SettingsAfter::Unchanged,
     [](const TempDir& d) { WriteText(d / "long.txt", std::string(1 << 20, '1')); }},
    {"input line malformed", [](const TempDir& d) { return With(d, {"--input", d / "bad.txt"}); }, 2,
     "bad.txt:2: unknown action \"hold\"", SettingsAfter::Unchanged,
     [](const TempDir& d) { WriteText(d / "bad.txt", "1 down 0.5 0.5\n2 hold 0.5 0.5\n"); }},
    {"log onto the settings", [](const TempDir& d) { return With(d, {"--log", d / "data/settings.json"}); }, 2,
     "is the settings file"},
    {"log onto the settings by another name", [](const TempDir& d) { return With(d, {"--log", d / "data/../data/./settings.json"}); },
     2, "is the settings file"},
    {"log onto the settings through a link", [](const TempDir& d) { return With(d, {"--log", d / "link"}); }, 2,
     "is the settings file", SettingsAfter::Unchanged,
     [](const TempDir& d) { fs::create_symlink(d / "data/settings.json", d / "link"); }},
    {"log onto the analytics", [](const TempDir& d) { return With(d, {"--log", d / "data/analytics.jsonl"}); }, 2,
     "is the analytics file"},
    {"record onto the input", [](const TempDir& d) { return With(d, {"--input", d / "taps.txt", "--record", d / "taps.txt"}); },
     2, "is the --input file"},
    {"log and record on one file", [](const TempDir& d) { return With(d, {"--log", d / "out", "--record", d / "out"}); }, 2,
     "is also given to --log"},
    {"record onto a full disk", [](const TempDir& d) { return With(d, {"--record", TestDevice(d / "full", 7)}); }, 3,
     "full\": No space left on device"},
    {"log onto a full disk", [](const TempDir& d) { return With(d, {"--log", TestDevice(d / "full", 7)}); }, 3,
     "full\": No space left on device", SettingsAfter::Kept},
    {"log in a missing directory", [](const TempDir& d) { return With(d, {"--log", d / "missing/run.jsonl"}); }, 3,
     "missing/run.jsonl\": its folder does not exist"},
    {"data directory under a file", [](const TempDir& d) {
       // taps.txt is a regular file, so no directory can be made beneath it, whatever the user's
       // rights. With is not used because it would name a second data directory.
       return std::vector<std::string>{"--headless", "--frames", "3", "--data-dir", d / "taps.txt/data"};
     }, 3, "cannot create data directory"},
    {"data directory under /proc", [](const TempDir&) {
       // The kernel lets nobody create a directory in /proc, not even root, so this case fails the
       // same way when the tests run as root.
       return std::vector<std::string>{"--headless", "--frames", "3", "--data-dir", "/proc/topple-test"};
     }, 3, "cannot create data directory \"/proc/topple-test\""},
    {"settings nested 70,000 deep", [](const TempDir& d) { return With(d, {}); }, 0, "", SettingsAfter::MovedAside,
     [](const TempDir& d) {
       // The brackets balance, so only the depth sets this text apart from ordinary JSON. The run
       // must still exit with 0 and move the file aside, where the test compares it with this long
       // text and not with kSaved.
       WriteText(d / "data/settings.json", "{\"level\": 1, \"x\": " + std::string(70000, '[') + std::string(70000, ']') + "}");
     }},
    {"settings is a FIFO", [](const TempDir& d) { return With(d, {}); }, 0, "", SettingsAfter::LeftAlone,
     [](const TempDir& d) {
       // mkfifo fails when the path already exists, so the settings file written by the test has
       // to go first.
       fs::remove(d / "data/settings.json");
       mkfifo((d / "data/settings.json").c_str(), 0644);
     }},
    {"game settings a FIFO", [](const TempDir& d) { return With(d, {}); }, 0, "", SettingsAfter::Kept,
     [](const TempDir& d) { mkfifo((d / "data/game_settings.json").c_str(), 0644); }},  // once hung the start
    {"game settings number past double", [](const TempDir& d) { return With(d, {}); }, 0, "", SettingsAfter::Kept,
     [](const TempDir& d) { WriteText(d / "data/game_settings.json", "{\"sounds\": {\"music\": 1e400}}"); }},  // once crashed
    // Outputs never replace what they must not, and say so when they cannot be written.
    {"report onto a device node", [](const TempDir& d) { return With(d, {"--report", Node(d)}); }, 0, "",
     SettingsAfter::Kept, MakeNode, [](const TempDir& d) { EXPECT_TRUE(fs::is_character_file(Node(d))); }},
    {"report onto a FIFO nothing reads", [](const TempDir& d) { return With(d, {"--report", d / "fifo"}); }, 2,
     "fifo\": nothing reads it", SettingsAfter::Unchanged, MakeFifo, StillAFifo},
    {"log onto a FIFO nothing reads", [](const TempDir& d) { return With(d, {"--log", d / "fifo"}); }, 2,
     "cannot write log file", SettingsAfter::Unchanged, MakeFifo, StillAFifo},  // once hung the start
    {"record onto a FIFO nothing reads", [](const TempDir& d) { return With(d, {"--record", d / "fifo"}); }, 2,
     "cannot write record file", SettingsAfter::Unchanged, MakeFifo, StillAFifo},
    {"report through a link", [](const TempDir& d) { return With(d, {"--report", d / "link"}); }, 0, "",
     SettingsAfter::Kept, [](const TempDir& d) { fs::create_symlink(d / "kept.json", d / "link"); },
     [](const TempDir& d) {
       // kept.json does not exist when the link is made, so the run has to create it through the
       // link. A report that was renamed into place over the link would leave a regular file here
       // and fail the first check.
       EXPECT_TRUE(fs::is_symlink(d / "link"));
       EXPECT_TRUE(IsReport(d / "kept.json"));
     }},
    {"report beside an input named like a temporary file",
     [](const TempDir& d) { return With(d, {"--input", d / "run.tmp", "--report", d / "run"}); }, 0, "",
     SettingsAfter::Kept, [](const TempDir& d) { WriteText(d / "run.tmp", "5 down 0.5 0.7\n"); },
     [](const TempDir& d) {
       // The input has the name a writer would get by adding .tmp to the report's name. Its text
       // must survive, which shows the report was not staged in that file.
       EXPECT_EQ(ReadText(d / "run.tmp"), "5 down 0.5 0.7\n");
       EXPECT_TRUE(IsReport(d / "run"));
       // The test ends by rejecting each path that contains .tmp, so this input has to be removed
       // once it has been checked.
       fs::remove(d / "run.tmp");
     }},
    {"report onto a directory", [](const TempDir& d) { return With(d, {"--report", d / "data"}); }, 2,
     "data\": it is a directory"},
    {"report onto a full disk", [](const TempDir& d) { return With(d, {"--report", TestDevice(d / "full", 7)}); }, 3,
     "full\": No space left on device", SettingsAfter::Kept},
    {"report in a missing folder", [](const TempDir& d) { return With(d, {"--report", d / "missing/r.json"}); }, 3,
     "cannot write report \""},
    {"report onto stdout", [](const TempDir& d) { return With(d, {"--report", "/dev/stdout"}); }, 0, "",
     SettingsAfter::Kept, nullptr, [](const TempDir& d) {
       // Reads the run's captured standard output. Both the summary and the report have to be in
       // it, so opening /dev/stdout as a report must not cut off or overwrite what else is printed
       // there.
       const std::string out = ReadText(d / "stdout");
       EXPECT_NE(out.find("state hash: "), std::string::npos) << "the summary is kept:\n" << out;
       EXPECT_NE(out.find("\"levels\""), std::string::npos) << out;
     }},
    {"assets folder without the data", [](const TempDir& d) { return With(d, {"--assets", d / "data"}); }, 2,
     "has no levels/ and assets/ folder"},
    {"assets folder without levels", [](const TempDir& d) { return With(d, {"--assets", d / "game"}); }, 2,
     "/game\" has no levels/ folder", SettingsAfter::Unchanged,
     [](const TempDir& d) { fs::create_directories(d / "game/assets"); }},
    {"assets folder of the sources", [](const TempDir& d) { return With(d, {"--assets", std::getenv("TOPPLE_SOURCE_DIR")}); },
     0, "", SettingsAfter::Kept},
    // Nothing the run reads or keeps is an output, by whatever name.
    {"report onto a level of the folder played",
     [](const TempDir& d) { return With(d, {"--level-dir", d / "lv", "--report", d / "lv/../lv/./02.json"}); }, 2,
     "is a level file of", SettingsAfter::Unchanged, MakeLevels, LevelsUntouched},
    {"record onto a new level of the folder played",
     [](const TempDir& d) { return With(d, {"--level-dir", d / "lv", "--record", d / "lv/new.json"}); }, 2,
     "is a level file of", SettingsAfter::Unchanged, MakeLevels, LevelsUntouched},
    {"record onto a shipped level", [](const TempDir& d) {
       // Both the assets folder and the target lie in the copy made by MakeGame, so the level
       // counts as a shipped one for this run while the source tree stays out of reach.
       return With(d, {"--assets", d / "game", "--record", d / "game/levels/01_first_steps.json"});
     }, 2, "is a level file of", SettingsAfter::Unchanged, MakeGame, [](const TempDir& d) {
       // The copy is compared with the source it came from, so even a truncated or partly written
       // level would show.
       EXPECT_EQ(ReadText(d / "game/levels/01_first_steps.json"),
                 ReadText(std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/levels/01_first_steps.json"));
     }},
    {"log onto the game settings", [](const TempDir& d) { return With(d, {"--log", d / "data/game_settings.json"}); }, 2,
     "is the game settings file", SettingsAfter::Unchanged,
     [](const TempDir& d) { WriteText(d / "data/game_settings.json", "{}"); },
     [](const TempDir& d) { EXPECT_EQ(ReadText(d / "data/game_settings.json"), "{}"); }},
    {"log onto the game's default settings", [](const TempDir& d) {
       // The detour through assets/../assets names the same file in another spelling, so comparing
       // the paths as plain text would not catch it.
       return With(d, {"--assets", d / "game", "--log", d / "game/assets/../assets/game_settings.json"});
     }, 2, "is the game's default settings", SettingsAfter::Unchanged, MakeGame, [](const TempDir& d) {
       EXPECT_EQ(ReadText(d / "game/assets/game_settings.json"),
                 ReadText(std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/assets/game_settings.json"));
     }},
    {"log onto a bad settings file set aside",
     [](const TempDir& d) { return With(d, {"--log", d / "data/settings.json.corrupt"}); }, 2,
     "is a bad settings file set aside", SettingsAfter::Unchanged, MakeAside, AsideUntouched},
    {"report onto a later one through a link", [](const TempDir& d) { return With(d, {"--report", d / "aside-link"}); },
     2, "is a bad settings file set aside", SettingsAfter::Unchanged, MakeAside, AsideUntouched},
    // No reader blocks: a FIFO where a level should be is refused (or skipped) at once.
    {"level file a FIFO", [](const TempDir& d) { return With(d, {"--level", d / "fifo"}); }, 2,
     "fifo: cannot be read: it is not a regular file", SettingsAfter::Unchanged, MakeFifo, StillAFifo},
    {"a FIFO among the levels", [](const TempDir& d) { return With(d, {"--level-dir", d / "lv"}); }, 0, "",
     SettingsAfter::Kept, [](const TempDir& d) {
       // The name 015.json falls between 01.json and 02.json in byte order, since '.' sorts before
       // '5' and '1' before '2'. In that order the FIFO has a good level on either side of it.
       MakeLevels(d);
       mkfifo((d / "lv/015.json").c_str(), 0644);
     }, [](const TempDir& d) { EXPECT_TRUE(fs::is_fifo(d / "lv/015.json")); }},
    {"good run", [](const TempDir& d) { return With(d, {"--input", d / "taps.txt", "--log", d / "run.jsonl"}); }, 0, "",
     SettingsAfter::Kept},
};

// Holds no state: each case makes its own TempDir in the test body, so cases cannot affect one
// another and may run in any order.
class BadInputTest : public testing::TestWithParam<BadInput> {};

}  // namespace

// The steps depend on their order: write the standard files, let the case change them, remember
// the settings, run the program, then check the exit code, the message, the settings, the input
// and leftover files.
TEST_P(BadInputTest, ExitCodeOneLineAndSettingsKept) {
  const BadInput& c = GetParam();
  TempDir dir;
  fs::create_directory(dir / "data");
  // Written before prepare runs, so that a case can overwrite it, remove it or link to it.
  WriteText(dir / "data/settings.json", kSaved);
  WriteText(dir / "taps.txt", "5 down 0.5 0.7\n20 up 0.5 0.7\n");
  if (c.prepare) c.prepare(dir);
  // Taken after prepare, so it holds the case's own settings where it wrote some. The check for a
  // regular file matters: reading a FIFO here would block the test itself, and the LeftAlone case
  // does not use this text.
  const std::string before = fs::is_regular_file(dir / "data/settings.json") ? ReadText(dir / "data/settings.json") : "";

  // The arguments are built only now, when prepare has made the files and nodes they may refer to.
  // Full devices are made by args itself, while this call is being put together.
  const RunResult r = RunTopple(c.args(dir), dir);
  EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
  // The message is not looked at for a run that should succeed, which is why those rows leave it
  // empty.
  if (c.exitCode != 0) {
    // The game's own log also goes to stderr; the failure is the one "topple: " line.
    std::vector<std::string> failures;
    std::istringstream lines(r.err);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the line begins with the prefix.
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("topple: ", 0) == 0) failures.push_back(line);
    // An ASSERT rather than an EXPECT, because the next lines read failures[0]. Two matching lines
    // fail as well: a refusal is reported once.
    ASSERT_EQ(failures.size(), 1u) << r.err;
    EXPECT_NE(failures[0].find(c.message), std::string::npos) << failures[0];
    // Keeps quoted arguments short. The case with 100,000 nines for --seed would go far past this
    // bound if the value were repeated in full.
    EXPECT_LT(failures[0].size(), 400u);
  }
  switch (c.settings) {
    case SettingsAfter::Unchanged:
      EXPECT_EQ(ReadText(dir / "data/settings.json"), before);
      break;
    case SettingsAfter::Kept: {
      // Both texts must be valid JSON, so Kept suits only cases that leave the standard settings
      // in place. Parsing them lets the game reorder or add keys without failing the check.
      const auto was = nlohmann::json::parse(before), now = nlohmann::json::parse(ReadText(dir / "data/settings.json"));
      // A key that has disappeared reads as null and so differs from its saved value, which gives
      // a failure naming the key and no exception. With kSaved, audioMasterVolume must still be
      // 0.5 and level 1.
      for (const auto& [key, value] : was.items()) EXPECT_EQ(now.value(key, nlohmann::json()), value) << key;
      break;
    }
    case SettingsAfter::MovedAside:
      // Compares with the text prepare wrote. A new settings.json beside it is allowed and not
      // checked.
      EXPECT_EQ(ReadText(dir / "data/settings.json.corrupt"), before) << "kept byte for byte";
      break;
    case SettingsAfter::LeftAlone:
      // Only the kind of the file is checked, since reading it would block.
      EXPECT_TRUE(fs::is_fifo(dir / "data/settings.json"));
      break;
  }
  EXPECT_EQ(ReadText(dir / "taps.txt"), "5 down 0.5 0.7\n20 up 0.5 0.7\n") << "the input file is never written";
  // Must come before the search for temporary files: one case removes its own .tmp input in this
  // hook.
  if (c.after) c.after(dir);
  // No temporary file is left behind, whatever happened.
  for (const auto& e : fs::recursive_directory_iterator(dir.path))
    EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

// GoogleTest accepts only letters, digits and underscores in these names. For example, "count 2^32
// + 1" becomes count_2_32___1.
INSTANTIATE_TEST_SUITE_P(Topple, BadInputTest, testing::ValuesIn(kCases), [](const auto& info) {
  std::string name = info.param.name;
  // The cast is needed because std::isalnum is undefined for negative values, which a plain char
  // can hold.
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
});

TEST(ToppleRunTest, FramesRunExactlyAsAsked) {
  TempDir dir;
  WriteText(dir / "taps.txt", "5 down 0.5 0.7\n");
  // Zero is a valid count, not a request for the default: the run must exit with 0 and report that
  // it went over 0 frames.
  for (const char* frames : {"0", "1", "2", "7"}) {
    for (bool scripted : {false, true}) {
      // The data folder is not created here, so the first run has to make it. The later runs share
      // it and start from what earlier ones stored.
      std::vector<std::string> args = {"--headless", "--data-dir", dir / "data", "--frames", frames};
      if (scripted) args.insert(args.end(), {"--input", dir / "taps.txt"});
      const RunResult r = RunTopple(args, dir);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      // The words on both sides pin the whole number down: looking for " over 2 frames" does not
      // match " over 12 frames", as a search for "2 frames" would.
      EXPECT_NE(r.out.find(std::string(" over ") + frames + " frames"), std::string::npos)
          << frames << (scripted ? " scripted: " : " bot: ") << r.out;
    }
  }
}

TEST(ToppleRunTest, WindowScreenshotThatCannotBeWrittenExits3) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (scripts/test gives one through xvfb-run)";
  TempDir dir;
  // Two different ways to fail: a folder that does not exist, and a device that takes no data.
  // Neither run passes --headless, since that is refused together with --screenshot.
  for (const std::string& shot : {dir / "missing/shot.png", TestDevice(dir / "full", 7)}) {
    SCOPED_TRACE(shot);
    const RunResult r = RunTopple({"--frames", "2", "--data-dir", dir / "data", "--screenshot", shot}, dir);
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_NE(r.err.find("topple: cannot write screenshot \"" + shot + "\""), std::string::npos) << r.err;
    // A failed screenshot must not also be announced as written.
    EXPECT_EQ(r.err.find("wrote"), std::string::npos) << r.err;
  }
  // The program may not create the missing folder to make the path work.
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

// A recorded bot run replayed from its recording ends in the same state, run after run.
TEST(ToppleRunTest, RecordedRunReplaysToTheSameStateHash) {
  TempDir dir;
  const std::regex hashLine("state hash: ([0-9a-f]{16})");
  const std::regex framesLine(" over ([0-9]+) frames");
  // Gives the first captured group, or an empty string when nothing matches. The hash is therefore
  // asserted to be non-empty below, since two runs that both lacked the line would otherwise
  // compare as equal.
  auto find = [](const std::string& out, const std::regex& re) {
    std::smatch m;
    return std::regex_search(out, m, re) ? m[1].str() : std::string();
  };
  // No --frames here: the bot plays the level to its end, and the number of frames it took is read
  // from its summary.
  const RunResult bot = RunTopple({"--headless", "--seed", "5", "--data-dir", dir / "bot", "--record", dir / "rec.txt"}, dir);
  ASSERT_EQ(bot.exitCode, 0) << bot.err;
  ASSERT_NE(bot.out.find("outcome: completed"), std::string::npos) << bot.out;
  const std::string hash = find(bot.out, hashLine), frames = find(bot.out, framesLine);
  ASSERT_FALSE(hash.empty()) << bot.out;
  for (int run = 0; run < 3; ++run) {
    // Each replay gets the bot's seed and frame count, so it starts alike and stops at the same
    // point. The separate data folders keep anything stored by an earlier run from changing the
    // next.
    const RunResult replay = RunTopple({"--headless", "--seed", "5", "--data-dir", dir / ("replay" + std::to_string(run)),
                                        "--input", dir / "rec.txt", "--frames", frames},
                                       dir);
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    EXPECT_EQ(find(replay.out, hashLine), hash) << "run " << run << ":\n" << replay.out;
    EXPECT_NE(replay.out.find("outcome: completed"), std::string::npos) << replay.out;
  }
}

// A scripted run's report says what the level came to as the bot's does: replaying the
// bot's own recording of a level with a hit it cannot avoid gives the same figures.
TEST(ToppleRunTest, AScriptedRunReportsWhatTheBotReports) {
  TempDir dir;
  // The course is a straight line of 150 with its finish at 130. The gate at 40 and the block at
  // 80 both lie before that, and the block's only move leads to where it already is, so one gate
  // and one hit are expected.
  WriteText(dir / "hit.json", R"({"name": "Hit", "startDominoes": 30, "path": {"points": [[0,0,0],[0,0,150]]},
    "gates": [{"at": 40, "op": "Add", "count": 10}],
    "obstacles": [{"at": 80, "kind": "block", "moves": [{"to": [0, 0, 0], "duration": 1}]}], "finishAt": 130})");
  const RunResult bot = RunTopple({"--headless", "--seed", "3", "--data-dir", dir / "bot", "--level", dir / "hit.json",
                                   "--record", dir / "rec.txt", "--report", dir / "bot.json"}, dir);
  ASSERT_EQ(bot.exitCode, 0) << bot.err;
  std::smatch frames;
  const std::regex framesLine(" over ([0-9]+) frames");
  ASSERT_TRUE(std::regex_search(bot.out, frames, framesLine)) << bot.out;
  // Repeats the bot's seed, level and frame count, with a data folder and a report of its own, so
  // the two reports can be compared side by side.
  const RunResult replay = RunTopple({"--headless", "--seed", "3", "--data-dir", dir / "replay", "--level",
                                      dir / "hit.json", "--input", dir / "rec.txt", "--frames", frames[1].str(),
                                      "--report", dir / "replay.json"}, dir);
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  const auto a = nlohmann::json::parse(ReadText(dir / "bot.json")).at("levels").at(0);
  const auto b = nlohmann::json::parse(ReadText(dir / "replay.json")).at("levels").at(0);
  // Fixed figures come first: if neither run recorded the hit or the gate, comparing the two
  // reports would still succeed and prove nothing.
  EXPECT_EQ(a["obstacleHits"], 1);
  EXPECT_EQ(a["gatesPassed"], 1);
  for (const char* key : {"result", "laid", "fallen", "finalStack", "minStack", "gatesPassed", "obstacleHits"})
    EXPECT_EQ(a[key], b[key]) << key;
  // These are fractional measurements, so half a unit of difference is allowed, while the results
  // and counts above must be equal.
  for (const char* key : {"pathLength", "endDistance"}) EXPECT_NEAR(a[key].get<double>(), b[key].get<double>(), 0.5) << key;
}

// The program reads its data from ../share/topple beside itself, wherever it was copied to;
// the build tree and an installed prefix are both that layout.
TEST(ToppleRunTest, DataFoundBesideTheExecutable) {
  TempDir dir;
  fs::create_directories(dir / "bin");
  // A real copy rather than a link, because a program that resolves links to find itself would end
  // up back in the build tree and find the data there.
  fs::copy_file(ToppleExecutable(), dir / "bin/topple");
  const std::vector<std::string> args = {"--headless", "--frames", "30", "--data-dir", dir / "data"};
  // The last argument runs the copied program instead of the usual one, and the empty braces mean
  // no callback. This run has to come before share/topple is made, since it checks the refusal and
  // the folder named in it.
  RunResult r = RunTopple(args, dir, 60, {}, dir / "bin/topple");
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("topple: cannot find the game's data: no levels/ and assets/ in \"" + (dir / "share/topple") + "\""),
            std::string::npos) << r.err;

  fs::create_directories(dir / "share/topple");
  // Links to the source folders are enough, as the program only has to find both names beside each
  // other under share/topple.
  for (const char* sub : {"levels", "assets"})
    fs::create_directory_symlink(fs::path(std::getenv("TOPPLE_SOURCE_DIR")) / sub, fs::path(dir / "share/topple") / sub);
  // The same arguments and program as before; only the data folder is new, so it alone accounts
  // for the change from exit code 2 to 0.
  r = RunTopple(args, dir, 60, {}, dir / "bin/topple");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("over 30 frames"), std::string::npos) << r.out;
}

TEST(ToppleRunTest, VersionNamesTheBuild) {
  TempDir dir;
  const RunResult r = RunTopple({"--version"}, dir);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // regex_match has to cover the whole output, so nothing else may be printed: three numbers
  // joined by dots, then 12 hexadecimal digits or the word unknown in brackets, then one newline.
  EXPECT_TRUE(std::regex_match(r.out, std::regex("topple [0-9]+\\.[0-9]+\\.[0-9]+ \\(([0-9a-f]{12}|unknown)\\)\n"))) << r.out;
}

// A stop signal ends the run as the window's close button does: the summary, the report, the
// recording and the log all complete, and the exit code is the shell's for the signal.
TEST(ToppleRunTest, AStopSignalEndsTheRunWithEveryOutputWritten) {
  // The expected exit codes are 128 plus the signal's number: 143 for SIGTERM (15), 130 for SIGINT
  // (2) and 129 for SIGHUP (1).
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    TempDir dir;
    // The last argument is called with the process id while the game is running, which is what
    // allows the test to signal it in the middle of play.
    const RunResult r = RunTopple(
        {"--headless", "--autoplay", "--data-dir", dir / "data", "--report", dir / "report.json", "--record",
         dir / "rec.txt", "--log", dir / "run.jsonl"},
        dir, 60, [&](pid_t pid) {
          // Once the first level has begun (it stores its number), well into the run.
          const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
          // The deadline ends the wait if the settings never appear. The signal is then sent
          // anyway and the checks below report what is wrong, so the test does not hang here.
          while (!fs::exists(dir / "data/settings.json") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          kill(pid, signal);
        });
    EXPECT_EQ(r.exitCode, 128 + signal) << r.err;
    EXPECT_NE(r.out.find("state hash: "), std::string::npos) << r.out;
    const nlohmann::json report = nlohmann::json::parse(ReadText(dir / "report.json"), nullptr, false);
    ASSERT_TRUE(report.contains("levels")) << ReadText(dir / "report.json");
    // The recording must start with its header, so an empty file fails.
    EXPECT_EQ(ReadText(dir / "rec.txt").rfind("# FRAME", 0), 0u);
    std::istringstream log(ReadText(dir / "run.jsonl"));
    int lines = 0;
    // A last line cut off in the middle of a write would not parse as an object, so this also
    // shows that the log was finished properly.
    for (std::string line; std::getline(log, line); ++lines)
      ASSERT_TRUE(nlohmann::json::parse(line, nullptr, false).is_object()) << "line " << lines << ": " << line;
    // An empty log would pass the loop above without a single check.
    EXPECT_GT(lines, 0);
    // The level the bot had reached is the one stored: the next one once it moved on, or the
    // last one written down when the signal came between its record and the Next Level tap.
    const int stored = nlohmann::json::parse(ReadText(dir / "data/settings.json")).value("level", 0);
    const int played = static_cast<int>(report["levels"].size());
    // With 2 levels in the report, 3 or 2 may be stored. With none, only 1 will do: a missing
    // level reads as 0, and without the test for played > 0 that would count as equal to 0 levels
    // played.
    EXPECT_TRUE(stored == played + 1 || (played > 0 && stored == played)) << stored << " stored, " << played << " played";
    for (const auto& e : fs::directory_iterator(dir.path))
      EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
  }
}

// Two games sharing one data directory both keep their progress: each completes its own level
// while the other plays, and both completions are in the settings afterwards, run after run.
TEST(ToppleRunTest, TwoGamesSharingTheDataDirectoryKeepBothCompletions) {
  // How the two programs' writes interleave differs from run to run, so one pass proves little.
  // Each round starts with fresh folders, so completions from an earlier round cannot hide a loss.
  for (int run = 0; run < 10; ++run) {
    SCOPED_TRACE(run);
    // Only data is shared. Each program gets its own folder for its run, so that their captured
    // output does not end up in the same files.
    TempDir data, first, second;
    RunResult other;
    // The second game is started from the first one's callback, while the first is running, so the
    // two overlap. The callback fills other before this call returns, so both results are ready
    // for the checks below.
    const RunResult r = RunTopple({"--headless", "--data-dir", data.path, "--level", "1"}, first, 60, [&](pid_t) {
      other = RunTopple({"--headless", "--data-dir", data.path, "--level", "2"}, second);
    });
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(other.exitCode, 0) << other.err;
    ASSERT_NE(r.out.find("outcome: completed"), std::string::npos) << r.out;
    ASSERT_NE(other.out.find("outcome: completed"), std::string::npos) << other.out;
    const nlohmann::json settings = nlohmann::json::parse(ReadText(data / "settings.json"));
    // A lost completion reads as 0. That is what would happen if one game wrote back the settings
    // it had read at the start, without the key the other had added since.
    EXPECT_EQ(settings.value("completed1", 0), 1) << settings.dump();
    EXPECT_EQ(settings.value("completed2", 0), 1) << settings.dump();
  }
}

// Names from files and folders (a file name, a level's name, a value quoted from a file)
// print with their control characters escaped: one line stays one line, and no terminal code
// gets through, on stdout, on stderr, in the validate table and in the summary.
TEST(ToppleRunTest, PrintedNamesCannotForgeLinesOrTerminalCodes) {
  TempDir dir;
  fs::create_directories(dir / "lv");
  // Linux allows any byte in a file name except a slash and zero, so escape codes, carriage
  // returns and newlines can really occur in a folder of levels.
  const std::string good = dir / "lv/ok\x1b[2J\r.json", bad = dir / "lv/bad\nerror: forged.json";
  // In a raw literal the backslashes reach the file as they are. They are JSON escapes, so the
  // control characters only come into being when the program parses the level's name.
  WriteText(good, R"({"name": "Line\nwarning: forged\u001b[31m", "startDominoes": 25,
                      "path": {"points": [[0,0,0],[0,0,80]]}, "finishAt": 60})");
  // This level is meant to be rejected: its op is not a known one, and the error message has to
  // quote that value, control characters included.
  WriteText(bad, R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,80]]},
                     "gates": [{"at": 5, "op": "\u001b[2J\r", "count": 1}]})");
  // The cases cover different ways of printing: the validate command, the summary of a played
  // level, an error in the log, and the final error when the chosen level does not load.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> shown;  // as printed
  } cases[] = {
      {"validate", {"validate", dir / "lv"},
       {"ok\\e[2J\\r.json", "bad\\nerror: forged.json", "unknown value \"\\e[2J\\r\""}},
      {"the summary", {"--headless", "--data-dir", dir / "data", "--level", good, "--autoplay"},
       {"level: 1 (Line\\nwarning: forged\\e[31m)"}},
      {"a log line", {"--headless", "--data-dir", dir / "data", "--level-dir", dir / "lv", "--frames", "1"},
       {"error: " + dir / "lv/bad\\nerror: forged.json: /gates/0/op: unknown value \"\\e[2J\\r\""}},
      {"a level that does not load", {"--headless", "--data-dir", dir / "data", "--level", bad},
       {"topple: " + dir / "lv/bad\\nerror: forged.json: /gates/0/op: unknown value \"\\e[2J\\r\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The exit code is not checked, because some of these runs succeed and others are refused;
    // only the text matters here.
    const RunResult r = RunTopple(c.args, dir);
    // Joined so that each check covers both streams, whichever one a message went to.
    const std::string all = r.out + r.err;
    EXPECT_EQ(all.find('\x1b'), std::string::npos) << all;
    EXPECT_EQ(all.find('\r'), std::string::npos) << all;
    // Matches only if the newline from the file name was printed as a real line break. Printed as
    // a backslash and an n, it leaves the text in the middle of its line.
    EXPECT_EQ(all.find("\nerror: forged"), std::string::npos) << all;
    EXPECT_EQ(all.find("\nwarning: forged"), std::string::npos) << all;
    // The searches above would also pass if the names were simply left out, so the escaped form
    // has to be present.
    for (const std::string& s : c.shown) EXPECT_NE(all.find(s), std::string::npos) << s << " in\n" << all;
  }
}

// The console carries warnings and errors unless --debug or --verbose asks for more; --log
// keeps every entry whatever the console shows.
TEST(ToppleRunTest, TheConsoleShowsWarningsAndErrorsUnlessAskedForMore) {
  TempDir dir;
  fs::create_directories(dir / "lv");
  const std::string src = std::getenv("TOPPLE_SOURCE_DIR");
  fs::copy(src + "/levels/01_first_steps.json", dir / "lv/a.json");
  // An unfinished object, which gives each run an error to report, while a.json remains as a level
  // that can be played.
  WriteText(dir / "lv/b.json", "{");
  struct Case {
    const char* name;
    std::vector<std::string> more;
    // Whether the entry for the start of a level should reach stderr. The error about b.json is
    // expected there in each case.
    bool info;
  } cases[] = {{"by default", {}, false}, {"--debug", {"--debug", "state"}, true}, {"--verbose", {"--verbose"}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"--headless", "--data-dir", dir / "data", "--level-dir", dir / "lv",
                                     "--autoplay", "--count", "1", "--log", dir / "run.jsonl"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const RunResult r = RunTopple(args, dir);
    // One broken file in the folder does not fail the run, as the remaining level can still be
    // played.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("error: " + dir / "lv/b.json: not valid JSON"), std::string::npos) << r.err;
    // Compares found with expected, so one line checks that the entry is present when asked for
    // and absent by default.
    EXPECT_EQ(r.err.find("TESSARO Level start :1") != std::string::npos, c.info) << r.err;
    const std::string log = ReadText(dir / "run.jsonl");
    // Not compared with c.info: the log file must hold this entry even in the default case, where
    // the console leaves it out.
    EXPECT_NE(log.find("TESSARO Level start :1"), std::string::npos);
    EXPECT_NE(log.find("not valid JSON"), std::string::npos);
  }
}
