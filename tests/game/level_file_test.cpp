/*
 * Checks how level JSON becomes level data, how a broken file is reported, and how the game copes
 * with one. Small string builders make a minimal valid level, so that a case changes little else
 * than what it tests. ParseLevel is tried on texts first, then the loaders on files and folders,
 * and last the whole game is built over a temporary folder with a stored level number. Tests that
 * need the shipped levels, the format document or the assets find them through TOPPLE_SOURCE_DIR,
 * which has to be set.
 */
#include "level/level_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <unistd.h>

#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "engine/io/settings_store.h"
#include "engine/scene/renderers.h"
#include "game/game_scene.h"

using namespace topple;

namespace {
// Leaves some optional fields out on purpose, so that their defaults can be checked: the side of
// the colour gates, the second one's beside and the swing's return duration. The path is 100 +
// sqrt(30² + 60²), about 167 units long, so the finish at 150 and the obstacle at 120 lie on it.
const char* kGood = R"({
  "$schema": "../levels/level.schema.json",
  "name": "Warm-up", "type": "Tutorial", "startDominoes": 12, "long": true,
  "stars": {"by": "score", "two": 300, "three": 450},
  "path": {"points": [[0,0,0],[0,0,100],[30,0,160]], "width": 9},
  "gates": [{"at": 40, "op": "Add", "count": 5, "beside": {"op": "Divide", "count": 2}, "side": "left", "swingX": 2}],
  "colorGates": [{"at": 70, "color": "Green", "beside": "Pink"}, {"at": 80, "color": "Pink"}],
  "obstacles": [{"at": 90, "kind": "swing", "from": -30, "to": 30, "duration": 1.5},
                {"at": 120, "kind": "block", "moves": [{"to": [3,0,0], "duration": 1}, {"to": [-3,0,0], "duration": 1}]}],
  "finishAt": 150
})";

// A level 100 units long along +z, with `more` fields added.
std::string LevelWith(const std::string& more, int start = 3) {
  // The comma goes in only when there is something to add, as a trailing one would break the JSON.
  // `more` has to be complete "key": value text. With no finishAt the finish falls 15 units before
  // the end, at 85. `start` is not checked here, so cases can pass 0 or 1001.
  return R"({"name": "x", "startDominoes": )" + std::to_string(start) +
         R"(, "path": {"points": [[0,0,0],[0,0,100]]})" + (more.empty() ? "" : ", " + more) + "}";
}

std::string Named(const std::string& name) {
  // The name is pasted in unescaped, so it must not hold quotes or backslashes.
  return R"({"name": ")" + name + R"(", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,100]]}})";
}

// Repeats one gate text, so all the copies stand at the same distance. A count of 0 gives an empty
// list.
std::string Gates(int count, const std::string& gate) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? ", " : "") + gate;
  return R"("gates": [)" + list + "]";
}

// `pairs` rows of +1000 each followed by one of -1000: the stack never passes start + 1000,
// but every pair builds 1000 more dominoes (the ones given back are laid or lost, still built).
std::string AddThenTakeBack(int pairs) {
  // Pair i stands at 2i + 1 and 2i + 2, so two pairs take 1, 2, 3 and 4. In the file its Add is
  // gate 2i, which is why the tenth pair is reported as /gates/18. On the 100-unit path of
  // LevelWith there is room for 50 pairs.
  std::string list;
  for (int i = 0; i < pairs; ++i)
    list += (i ? ", " : "") + std::string(R"({"at": )") + std::to_string(2 * i + 1) +
            R"(, "op": "Add", "count": 1000}, {"at": )" + std::to_string(2 * i + 2) +
            R"(, "op": "Subtract", "count": 1000})";
  return R"("gates": [)" + list + "]";
}

// The process id in the name keeps test processes running side by side apart. Within one process
// the path is the same each time, so only one TempDir may be alive at once: the first to go would
// delete the folder under the other.
struct TempDir {
  std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / ("topple_levels_" + std::to_string(getpid()));
  TempDir() { std::filesystem::create_directories(path); }
  ~TempDir() { std::filesystem::remove_all(path); }
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before a
  // loader opens the file.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
};
}  // namespace

TEST(LevelFile, ParsesEveryField) {
  LevelLoadResult r = ParseLevel(kGood, "levels/01.json");
  ASSERT_TRUE(r.level) << r.error;
  const LevelData& d = *r.level;
  EXPECT_EQ(d.name, "Warm-up");
  EXPECT_EQ(d.startDominoes, 12);
  EXPECT_EQ(d.path.size(), 3u);
  EXPECT_EQ(d.trackWidth, 9);
  ASSERT_EQ(d.gates.size(), 1u);
  EXPECT_EQ(d.gates[0].door.count, 5);
  ASSERT_TRUE(d.gates[0].beside);
  EXPECT_EQ(d.gates[0].beside->op, GateOp::Divide);
  // Sides are stored as signs: "left" is -1, and a colour gate that names no side gets 1, as
  // checked below.
  EXPECT_EQ(d.gates[0].side, -1);
  EXPECT_EQ(d.gates[0].swingX, 2);
  EXPECT_EQ(d.colorGates[0].beside, GateColor::Pink);
  EXPECT_EQ(d.colorGates[0].side, 1);
  // A colour gate without a door beside it gets the next colour, Pink wrapping to Yellow.
  EXPECT_EQ(d.colorGates[1].beside, GateColor::Yellow);
  EXPECT_EQ(NextColor(GateColor::Green), GateColor::Blue);
  EXPECT_EQ(d.obstacles[0].returnDuration, 1.5f);  // defaults to the outward duration
  EXPECT_EQ(d.obstacles[1].moves.size(), 2u);
  EXPECT_EQ(d.finishAt, 150);
  EXPECT_EQ(d.type, LevelType::Tutorial);
  EXPECT_TRUE(d.isLong);
  EXPECT_EQ(d.stars.by, game_progress::StarRule::By::Score);
  EXPECT_EQ(d.stars.two, 300);
  EXPECT_EQ(d.stars.three, 450);
  // Without them: a normal level, the general star rule.
  const LevelLoadResult plain = ParseLevel(LevelWith(""), "plain.json");
  ASSERT_TRUE(plain.level) << plain.error;
  EXPECT_EQ(plain.level->type, LevelType::Normal);
  // No stars object leaves the rule unset, which is how a level falls back to the general one.
  EXPECT_FALSE(plain.level->stars.set());
  EXPECT_FALSE(plain.level->isLong);
  EXPECT_EQ(r.file, "levels/01.json");
  EXPECT_TRUE(r.error.empty());
}

// Files at the edges of the bounds still load.
TEST(LevelFile, ValuesAtTheirBoundsLoad) {
  // Each case sits on a limit. Multiply 10 from 1000 gives 10000; nine +1000 rows from 1000 build
  // 1000 + 9 * 1000 = 10000; 200 gates is the most allowed. The finish and a gate may stand
  // exactly at the path's end, and a Multiply door may have count 0. The path from -60000 to
  // -10000 is 50000 long, under the limit of 60000, and a 16-unit path leaves its default finish
  // at 16 - 15 = 1.
  const std::string cases[] = {
      LevelWith(R"("finishAt": 100, "gates": [{"at": 100, "op": "Multiply", "count": 0}])"),
      LevelWith(R"("gates": [{"at": 10, "op": "Multiply", "count": 10}])", 1000),  // exactly 10000 dominoes
      LevelWith(R"("gates": [{"at": 10, "op": "Add", "count": 1, "beside": {"op": "Multiply", "count": 3}}])", 1000),
      LevelWith(Gates(200, R"({"at": 10, "op": "Subtract", "count": 1000})"), 1000),
      LevelWith(AddThenTakeBack(9), 1000),  // exactly 10000 built, never more than 2000 carried
      LevelWith(R"("colorGates": [{"at": 0, "color": "Blue", "side": "left"}])"),
      R"({"name": "x", "startDominoes": 3, "path": {"points": [[-60000,0,0],[-10000,0,0]]}})",
      R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,16]]}})",  // default finish at 1
  };
  for (const std::string& text : cases) {
    LevelLoadResult r = ParseLevel(text, "f.json");
    EXPECT_TRUE(r.level) << r.error;
  }
}

TEST(LevelFile, BrokenFilesNameTheFileTheFieldAndTheReason) {
  // One broken text and what must be said of it. The pointer is the JSON path of the field at
  // fault, list indexes included, and is empty when the file as a whole is wrong.
  struct Case {
    std::string text;
    std::string pointer;
    std::string reason;
  };
  // Reasons are compared word for word, so a change of wording in the parser has to be made here
  // too. The domino totals take the best door of each row in track order: (10 + 500) * 20 = 10200.
  // A swinging row met three times multiplies three times, 1000 * 3 * 3 * 3 = 27000. Subtract rows
  // take nothing off the total built, so ten pairs from 10 reach 10 + 10 * 1000 = 10010.
  const Case cases[] = {
      // The file as a whole.
      {"{", "", "not valid JSON: parse error at line 1, column 2: syntax error while parsing object key - "
                "unexpected end of input; expected string literal"},
      {"[1, 2]", "", "must be a JSON object (a level)"},
      {LevelWith(R"("gates": [{"at": 5, "op": "Add",, "count": 1}])"), "/gates/0",
       "not valid JSON: parse error at line 1, column 108: syntax error while parsing object key - unexpected ','; "
       "expected string literal"},
      {LevelWith(R"("finishAt": 1e400)"), "/finishAt", "number overflow parsing '1e400'"},
      // Unknown fields: near misses get a suggestion.
      {LevelWith(R"("gates": [{"at": 5, "op": "Add", "count": 1, "besides": {"op": "Add", "count": 2}}])"),
       "/gates/0/besides", "unknown field in a gate; did you mean \"beside\"?"},
      {LevelWith(R"("gate": [{"at": 5, "op": "Add", "count": 1}])"), "/gate",
       "unknown field in a level; did you mean \"gates\"?"},
      {LevelWith(R"("author": "me")"), "/author",
       "unknown field in a level (its fields: $schema, name, type, startDominoes, path, gates, colorGates, obstacles, finishAt, stars, long)"},
      {LevelWith(R"("obstacles": [{"at": 5, "kind": "slide", "from": -30}])"), "/obstacles/0/from",
       "unknown field in a slide obstacle (its fields: at, kind, side, duration, x, spin)"},
      {LevelWith(R"("obstacles": [{"at": 5, "kind": "block", "duration": 2, "moves": [{"to": [1,0,0], "duration": 1}]}])"),
       "/obstacles/0/duration", "unknown field in a block obstacle (its fields: at, kind, side, moves, spin)"},
      {LevelWith(R"("gates": [{"at": 5, "op": "Add", "count": 1, "beside": {"op": "Add", "cuont": 2}}])"),
       "/gates/0/beside/cuont", "unknown field in a door; did you mean \"count\"?"},
      // Required fields and kinds of value.
      {R"({"startDominoes": 3, "path": {"points": [[0,0,0],[0,0,90]]}})", "/name", "is missing"},
      {LevelWith("", 0), "/startDominoes", "must be between 1 and 1000 (is 0)"},
      {LevelWith("", 1001), "/startDominoes", "must be between 1 and 1000 (is 1001)"},
      {R"({"name": "x", "startDominoes": 2.5, "path": {"points": [[0,0,0],[0,0,90]]}})", "/startDominoes",
       "must be a whole number"},
      {LevelWith(R"("gates": [{"at": 5, "op": "Add", "count": 1, "beside": {"op": "Mul", "count": 2}}])"),
       "/gates/0/beside/op", "unknown value \"Mul\" (expected Add, Subtract, Multiply, Divide)"},
      // Names are case-sensitive: the wrong case gets the right one.
      {LevelWith(R"("gates": [{"at": 5, "op": "add", "count": 1}])"), "/gates/0/op",
       "unknown value \"add\"; did you mean \"Add\"? (names are case-sensitive)"},
      {LevelWith(R"("obstacles": [{"at": 5, "kind": "Swing"}])"), "/obstacles/0/kind",
       "unknown value \"Swing\"; did you mean \"swing\"? (names are case-sensitive)"},
      {LevelWith(R"("colorGates": [{"at": 5, "color": "green", "side": "Left"}])"), "/colorGates/0/color",
       "unknown value \"green\"; did you mean \"Green\"? (names are case-sensitive)"},
      {LevelWith(R"("colorGates": [{"at": 5, "color": "Green", "side": "Left"}])"), "/colorGates/0/side",
       "unknown value \"Left\"; did you mean \"left\"? (names are case-sensitive)"},
      {LevelWith(R"("type": "tutorial")"), "/type",
       "unknown value \"tutorial\"; did you mean \"Tutorial\"? (names are case-sensitive)"},
      {LevelWith(R"("stars": {"two": 30, "three": 30})"), "/stars/three", "must be more than two (30), is 30"},
      {LevelWith(R"("stars": {"by": "stack", "two": 3, "three": 30})"), "/stars/by",
       "unknown value \"stack\" (expected left, score)"},
      {LevelWith(R"("stars": {"three": 30})"), "/stars/two", "is missing"},
      {LevelWith(R"("$schema": 4)"), "/$schema", "must be a text (the schema's address, for editors)"},
      {LevelWith(R"("colorGates": [{"at": 5, "color": "Red"}])"), "/colorGates/0/color",
       "unknown value \"Red\" (expected Yellow, Orange, Green, Blue, Purple, Pink)"},
      {LevelWith(R"("gates": [{"at": 5, "op": "Add", "count": 1, "side": "up"}])"), "/gates/0/side",
       "must be \"left\" or \"right\""},
      {LevelWith(R"("obstacles": [{"at": 5, "kind": "block", "moves": []}])"), "/obstacles/0/moves",
       "needs at least 1 move"},
      {LevelWith(R"("obstacles": [{"at": 5, "kind": "swing", "duration": 0}])"), "/obstacles/0/duration",
       "must be between 0.05 and 60 (is 0)"},
      // The path.
      {R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0]]}})", "/path/points", "needs at least 2 points"},
      {R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0],[0,"a",9]]}})", "/path/points/1",
       "must be [x, y, z]"},
      {R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,1e39]]}})", "/path/points/1/2",
       "must be between -60000 and 60000 (is 1e+39)"},
      {R"({"name": "x", "startDominoes": 3, "path": {"points": [[4,0,4],[4,0,4]]}})", "/path/points",
       "the points all lie in one place: the path has no length"},
      {R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,29000],[0,29000,29000],[29000,29000,29000]]}})",
       "/path/points", "the path is 87000 units long, at most 60000"},
      {R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,9]]}})", "/finishAt",
       "is missing, and the path (9 units) is too short for the finish 15 units before its end; give finishAt"},
      // Distances along it.
      {LevelWith(R"("finishAt": 0)"), "/finishAt", "must be more than 0: the finish cannot stand at the start"},
      {LevelWith(R"("finishAt": 150)"), "/finishAt", "is 150, beyond the end of the path (100 units long)"},
      {LevelWith(R"("gates": [{"at": 100.5, "op": "Add", "count": 1}])"), "/gates/0/at",
       "is 100.5, beyond the end of the path (100 units long)"},
      {LevelWith(R"("obstacles": [{"at": -1, "kind": "swing"}])"), "/obstacles/0/at", "must be between 0 and 60000 (is -1)"},
      // Counts, and how many dominoes the level can build.
      {LevelWith(R"("gates": [{"at": 5, "op": "Add", "count": 1, "beside": {"op": "Divide", "count": 0}}])"),
       "/gates/0/beside/count", "a Divide door needs a count of at least 1"},
      {LevelWith(R"("gates": [{"at": 5, "op": "Add", "count": 1001}])"), "/gates/0/count",
       "must be between 0 and 1000 (is 1001)"},
      {LevelWith(R"("gates": [{"at": 5, "op": "Multiply", "count": 1000}])", 1000), "/gates/0/count",
       "this door can bring the level to 1000000 dominoes (best case from 1000 startDominoes through every gate up "
       "to here), at most 10000"},
      // Track order, not file order: +500 at 10 comes before x20 at 50; the better door counts.
      {LevelWith(R"("gates": [{"at": 50, "op": "Subtract", "count": 1, "beside": {"op": "Multiply", "count": 20}},
                          {"at": 10, "op": "Add", "count": 500}])", 10),
       "/gates/0/beside/count",
       "this door can bring the level to 10200 dominoes (best case from 10 startDominoes through every gate up "
       "to here), at most 10000"},
      // A swinging row can be met again while the runner waits in it: three times here (still, it loads).
      {LevelWith(R"("gates": [{"at": 10, "op": "Add", "count": 1, "beside": {"op": "Multiply", "count": 3},
                               "swingX": 3, "swingDuration": 0.5}])", 1000),
       "/gates/0/beside/count",
       "this door can bring the level to 27000 dominoes (best case from 1000 startDominoes through every gate up "
       "to here, this swinging row met 3 times), at most 10000"},
      // What was added and then laid or knocked off still counts.
      {LevelWith(AddThenTakeBack(10), 10), "/gates/18/count",
       "this door can bring the level to 10010 dominoes (best case from 10 startDominoes through every gate up "
       "to here), at most 10000"},
      {LevelWith(Gates(201, R"({"at": 10, "op": "Add", "count": 0})")), "/gates", "has 201 gates, at most 200"},
  };
  for (const Case& c : cases) {
    // Prints the level text with a failure, as the loop gives the same source line for each case.
    SCOPED_TRACE(c.text);
    LevelLoadResult r = ParseLevel(c.text, "f.json");
    EXPECT_FALSE(r.level);
    EXPECT_EQ(r.file, "f.json");
    EXPECT_EQ(r.pointer, c.pointer);
    EXPECT_EQ(r.reason, c.reason);
    // The full message joins file, pointer and reason, as in "f.json: /name: is missing". With an
    // empty pointer its colon goes too: "f.json: must be a JSON object (a level)".
    EXPECT_EQ(r.error, "f.json: " + (c.pointer.empty() ? "" : c.pointer + ": ") + c.reason);
  }
}

TEST(LevelFile, AFileThatCannotBeReadOrIsTooLargeIsAnError) {
  TempDir dir;
  // One byte over the limit. Spaces alone are not valid JSON either, so getting the size as the
  // reason shows that it comes before any syntax error.
  dir.Write("big.json", std::string(kMaxFileBytes + 1, ' '));
  EXPECT_EQ(LoadLevelFile((dir.path / "big.json").string()).reason,
            "is larger than 1048576 bytes, too large for a level");
  EXPECT_EQ(LoadLevelFile((dir.path / "missing.json").string()).reason, "cannot be read");
}

TEST(LevelFile, ADirectoryKeepsEveryFileInItsPlace) {
  TempDir dir;
  // Written out of order, so the checks below also show that slots follow the file names. The text
  // file must take no slot.
  dir.Write("02.json", kGood);
  dir.Write("01.json", "{ broken");
  dir.Write("03.json", kGood);
  dir.Write("notes.txt", "ignored");
  // Capture has to start before the folder is loaded, since the error is logged during the load.
  engine::ScopedLogCapture log;
  auto slots = LoadLevelSlots(dir.path.string());
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_FALSE(slots[0].level);
  EXPECT_NE(slots[0].file.find("01.json"), std::string::npos);
  EXPECT_TRUE(slots[1].level && slots[2].level);
  // Counted before LoadLevelDirectory goes through the same broken file again below.
  EXPECT_EQ(log->Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_TRUE(log->Contains("01.json: not valid JSON"));
  // The loadable levels alone, for tools that only want those.
  auto levels = LoadLevelDirectory(dir.path.string());
  // The broken 01.json is dropped here, so 02.json moves up to index 0; an index into this list is
  // not a level number, as it is with slots.
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_NE(levels[0].file.find("02.json"), std::string::npos);
}

TEST(LevelFile, TheExampleInTheFormatDocumentLoads) {
  std::ifstream in(std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/docs/levels.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  // Only the first JSON block of the document is tried, so the full example has to stay ahead of
  // any other.
  const size_t start = doc.find("```json\n");
  ASSERT_NE(start, std::string::npos);
  // The opening fence is 8 characters long: three backticks, "json" and the line break. The level
  // therefore begins at start + 8, and the length leaves the closing fence out.
  const size_t end = doc.find("```", start + 8);
  LevelLoadResult r = ParseLevel(doc.substr(start + 8, end - start - 8), "docs/levels.md");
  EXPECT_TRUE(r.level) << r.error;
}

TEST(LevelFile, ShippedLevelsAllLoad) {
  const char* src = std::getenv("TOPPLE_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  engine::ScopedLogCapture log;
  auto slots = LoadLevelSlots(std::string(src) + "/levels");
  // Keeps the loop below from passing on an empty or wrong folder, where it would have nothing to
  // check.
  EXPECT_GE(slots.size(), 3u);
  for (const LevelLoadResult& r : slots) EXPECT_TRUE(r.level) << r.error;
  EXPECT_TRUE(log->Texts(engine::LogLevel::Error).empty());
}

// The whole game over a folder of level files, with a stored level.
struct GameOverLevelFiles : testing::Test {
  // The folder exists and the log is captured from construction on, before SetUp runs. A test
  // writes its files first and calls Start after that.
  TempDir dir;
  engine::ScopedLogCapture log;
  std::unique_ptr<engine::Scene> scene;
  void SetUp() override { engine::ResetEngineStatics(); }
  void TearDown() override {
    // The scene goes first, while the engine statics its objects may use are still in place; the
    // reset then leaves nothing for the next test.
    scene.reset();
    engine::ResetEngineStatics();
  }
  VortanLevelManager& Start(int storedLevel) {
    // Stored before the scene is built, because building it picks the current level. Set later,
    // the number would not decide which level starts.
    engine::Settings::Current().SetInt("level", storedLevel);
    // Kept in the fixture so that the scene outlives this call; the returned manager is used by
    // the tests after it.
    scene = std::make_unique<engine::Scene>();
    const std::string assets = std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/assets";
    return *BuildGameScene(*scene, {dir.path.string(), assets}).levelManager;
  }
  // Read back after Start to see whether building the game has overwritten the stored number.
  int Stored() const { return engine::Settings::Current().GetInt("level"); }
};

// A broken level file keeps its place: the levels after it keep their numbers, so a stored
// level 3 still starts level 3 and the store is left as it was.
TEST_F(GameOverLevelFiles, ABrokenFileKeepsItsSlotAndTheStoredLevel) {
  dir.Write("01.json", Named("One"));
  // Valid JSON with a number where the gate list belongs, so it fails on a field and the error
  // carries a pointer.
  dir.Write("02.json", R"({"name": "Two", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,100]]}, "gates": 7})");
  dir.Write("03.json", Named("Three"));
  VortanLevelManager& levels = Start(3);
  ASSERT_EQ(levels.levels.size(), 3u);
  EXPECT_EQ(levels.levels[1]->standIn, (dir.path / "02.json").string() + ": /gates: must be a list");
  EXPECT_EQ(levels.currentLevel->levelId, 3);
  // Had the broken file been dropped, the list would hold two levels and a stored 3 would lie past
  // its end.
  EXPECT_EQ(levels.currentLevel->levelPrefab.name(), "Three");
  EXPECT_EQ(Stored(), 3);
  EXPECT_TRUE(log->Contains("02.json: /gates: must be a list"));
  EXPECT_FALSE(log->Contains("outside"));
  levels.SetNextLevel();  // wraps to 1
  levels.SetNextLevel();  // past the stand-in
  EXPECT_EQ(levels.currentLevel->levelPrefab.name(), "Three");
  EXPECT_TRUE(log->Contains("VortanLevelManager: level 2 is skipped: "));
}

// With no playable file the stand-ins play: the practice level, in its slot, labelled in
// debug builds.
TEST_F(GameOverLevelFiles, OnlyBrokenFilesPlayTheStandInInItsSlot) {
  // Two kinds of failure: this one is a syntax error in the whole file, the next an overflowing
  // number with the pointer /finishAt, which the label has to show.
  dir.Write("01.json", "{");
  dir.Write("02.json", LevelWith(R"("finishAt": 1e400)"));
  VortanLevelManager& levels = Start(2);
  ASSERT_EQ(levels.levels.size(), 2u);
  EXPECT_EQ(levels.currentLevel->levelId, 2);
  EXPECT_EQ(Stored(), 2);
  ASSERT_TRUE(levels.currentLevelObject);
  // Named after the file without its folder; "(Clone)" shows that the object is an instance of the
  // level's prefab.
  EXPECT_EQ(levels.currentLevelObject->name(), "Stand-in for 02.json(Clone)");
  EXPECT_NE(levels.currentLevelObject->transform().Find("Player"), nullptr);
  // Looked up in both kinds of build: with NDEBUG defined there must be no label, otherwise it
  // must name the file and the field at fault.
  engine::Transform* label = levels.currentLevelObject->transform().Find("StandInLabel");
#ifdef NDEBUG
  EXPECT_EQ(label, nullptr);
#else
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->gameObject().GetComponent<engine::TextLabel>()->text, "02.json is broken (/finishAt)");
#endif
  EXPECT_TRUE(log->Contains("no usable level file"));
}

// An empty levels folder still gives a level to play: the built-in practice one.
TEST_F(GameOverLevelFiles, AnEmptyFolderPlaysThePracticeLevel) {
  // Nothing is written first, but the folder itself exists, so this is an empty folder and not a
  // missing one.
  VortanLevelManager& levels = Start(1);
  // The list is never left empty: the practice level fills slot 1, which the stored level 1 then
  // finds.
  ASSERT_EQ(levels.levels.size(), 1u);
  ASSERT_TRUE(levels.currentLevelObject);
  EXPECT_NE(levels.currentLevelObject->transform().Find("Player"), nullptr);
  EXPECT_TRUE(log->Contains("no usable level file"));
}

TEST(LevelFile, ASyntaxErrorQuotesOnlyTheTailOfWhatTheParserLastRead) {
  // A run of junk the parser swallows whole used to be copied into the message in full.
  const std::string junk = "{\"name\": \"" + std::string(2000, 'x') + "\t\"}";
  const LevelLoadResult r = ParseLevel(junk, "f.json");
  ASSERT_FALSE(r.level);
  EXPECT_NE(r.error.find("not valid JSON"), std::string::npos) << r.error;
  // The dots mark that the front of the quoted text was cut off.
  EXPECT_NE(r.error.find("last read: '..."), std::string::npos) << r.error;
  // Far below the 2000 letters of junk, so a message quoting them in full cannot pass, while there
  // is room for the fixed wording and a short tail.
  EXPECT_LT(r.error.size(), 400u) << r.error;
}
