#include "game/level_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/log.h"

using namespace topple;

namespace {
const char* kGood = R"({
  "name": "Warm-up", "startDominoes": 12,
  "path": {"points": [[0,0,0],[0,0,100],[30,0,160]], "width": 9},
  "gates": [{"at": 40, "op": "Add", "count": 5, "beside": {"op": "Divide", "count": 2}, "side": "left", "swingX": 2}],
  "colorGates": [{"at": 70, "color": "Green", "beside": "Pink"}],
  "obstacles": [{"at": 90, "kind": "swing", "from": -30, "to": 30, "duration": 1.5},
                {"at": 120, "kind": "block", "moves": [{"to": [3,0,0], "duration": 1}, {"to": [-3,0,0], "duration": 1}]}],
  "finishAt": 150
})";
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
  EXPECT_EQ(d.gates[0].side, -1);
  EXPECT_EQ(d.gates[0].swingX, 2);
  EXPECT_EQ(d.colorGates[0].beside, GateColor::Pink);
  EXPECT_EQ(d.colorGates[0].side, 1);
  EXPECT_EQ(d.obstacles[0].returnDuration, 1.5f);  // defaults to the outward duration
  EXPECT_EQ(d.obstacles[1].moves.size(), 2u);
  EXPECT_EQ(d.finishAt, 150);
}

TEST(LevelFile, ErrorsNameTheFileAndTheField) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"{", "f.json: not valid JSON"},
      {R"({"startDominoes": 3, "path": {"points": [[0,0,0],[0,0,9]]}})", "f.json: name: is missing"},
      {R"({"name": "x", "startDominoes": 0, "path": {"points": [[0,0,0],[0,0,9]]}})",
       "f.json: startDominoes: must be between 1 and 1000"},
      {R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0]]}})", "f.json: path.points: needs at least 2"},
      {R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0],[0,"a",9]]}})",
       "f.json: path.points[1]: must be [x, y, z]"},
      {R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,9]]},
           "gates": [{"at": 5, "op": "Add", "count": 1, "beside": {"op": "Mul", "count": 2}}]})",
       "f.json: gates[0].beside.op: unknown value \"Mul\" (expected Add, Subtract, Multiply, Divide)"},
      {R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,9]]},
           "colorGates": [{"at": 5, "color": "Red"}]})",
       "f.json: colorGates[0].color: unknown value \"Red\""},
      {R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,9]]},
           "gates": [{"at": 5, "op": "Add", "count": 1, "side": "up"}]})",
       "f.json: gates[0].side: must be \"left\" or \"right\""},
      {R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,9]]},
           "obstacles": [{"at": 5, "kind": "block", "moves": []}]})",
       "f.json: obstacles[0].moves: needs at least 1 move"},
      {R"({"name": "x", "startDominoes": 2.5, "path": {"points": [[0,0,0],[0,0,9]]}})",
       "f.json: startDominoes: must be a whole number"},
  };
  for (const Case& c : cases) {
    LevelLoadResult r = ParseLevel(c.text, "f.json");
    EXPECT_FALSE(r.level) << c.text;
    EXPECT_EQ(r.error.rfind(c.error, 0), 0u) << "got: " << r.error;
  }
}

TEST(LevelFile, ADirectorySkipsBadFilesAndKeepsTheRest) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(testing::TempDir()) / ("topple_levels_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "02.json") << kGood;
  std::ofstream(dir / "01.json") << "{ broken";
  std::ofstream(dir / "03.json") << kGood;
  std::ofstream(dir / "notes.txt") << "ignored";
  engine::ScopedLogCapture log;
  auto levels = LoadLevelDirectory(dir.string());
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_NE(levels[0].file.find("02.json"), std::string::npos);
  EXPECT_EQ(log->Texts(engine::LogLevel::Error).size(), 1u);
  EXPECT_TRUE(log->Contains("01.json: not valid JSON"));
  fs::remove_all(dir);
}

TEST(LevelFile, ShippedLevelsAllLoad) {
  const char* src = std::getenv("TOPPLE_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  engine::ScopedLogCapture log;
  auto levels = LoadLevelDirectory(std::string(src) + "/levels");
  EXPECT_GE(levels.size(), 3u);
  EXPECT_TRUE(log->Texts(engine::LogLevel::Error).empty());
}
