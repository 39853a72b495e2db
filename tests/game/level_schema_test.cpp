// The level format's JSON Schema (docs/level.schema.json) against the loader: every shipped
// and fixture level passes both, and a table of broken files is refused by both. A few
// rules only the loader can check (distances within the path, the path's length, the
// dominoes a level can make) are listed so the schema's silence on them is known.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/io/temp_dir.h"
#include "level/level_file.h"

namespace fs = std::filesystem;

namespace {

// Read when a test runs: test discovery runs the binary without it.
std::string Source() {
  // Without the variable, paths start at the working directory: "." + "/levels" gives "./levels".
  const char* dir = std::getenv("TOPPLE_SOURCE_DIR");
  return dir ? dir : ".";
}

// A python with the jsonschema module (Debian's python3-jsonschema), or "".
std::string SchemaPython() {
  // The import itself is the probe: std::system gives 0 only when the shell finds that python and
  // the module loads. The first hit wins. The absolute path comes second for machines where the
  // python3 first on PATH is another installation without the module.
  for (const char* python : {"python3", "/usr/bin/python3"})
    if (std::system((std::string(python) + " -c 'import jsonschema' >/dev/null 2>&1").c_str()) == 0) return python;
  // Callers take "" as a reason to skip the test, not to fail it.
  return "";
}

// Each file's verdict from the schema: true when it validates.
std::map<std::string, bool> SchemaVerdicts(const std::string& python, const std::vector<std::string>& files,
                                           const TempDir& dir) {
  // The script prints one line per file, "ok " or "bad " and then the path as given. Text that is
  // not JSON raises a ValueError in json.load and counts as refused, so it does not stop the run.
  // A schema that is itself invalid makes check_schema raise before the first verdict, which ends
  // the script with a non-zero status.
  WriteText(dir / "check.py", R"(import json, sys
from jsonschema import Draft202012Validator
schema = json.load(open(sys.argv[1]))
Draft202012Validator.check_schema(schema)
validator = Draft202012Validator(schema)
for name in sys.argv[2:]:
    try:
        ok = validator.is_valid(json.load(open(name)))
    except ValueError:
        ok = False
    print(("ok " if ok else "bad ") + name)
)");
  // The / binds tighter than +, so dir / "check.py" is joined before the rest of the command. The
  // schema is the script's argv[1], and the level files follow from argv[2].
  std::string command = python + " " + dir / "check.py" + " " + Source() + "/docs/level.schema.json";
  // The quotes keep a path with spaces as one argument.
  for (const std::string& f : files) command += " '" + f + "'";
  std::map<std::string, bool> out;
  FILE* pipe = popen(command.c_str(), "r");
  // An empty map is no silent pass: both tests assert that each file has a verdict before they
  // read it.
  if (!pipe) return out;
  char line[4096];
  while (std::fgets(line, sizeof line, pipe)) {
    std::string l(line);
    // fgets keeps the newline. Left in place, it would become part of the key and no lookup by
    // path would match.
    if (!l.empty() && l.back() == '\n') l.pop_back();
    // The key has to equal the string the caller passed in: "ok /tmp/a.json" drops 3 characters
    // and stores "/tmp/a.json", and "bad " drops 4. Lines with neither prefix are ignored.
    if (l.rfind("ok ", 0) == 0) out[l.substr(3)] = true;
    if (l.rfind("bad ", 0) == 0) out[l.substr(4)] = false;
  }
  // pclose waits for the script and returns its status. A script that died halfway fails here,
  // with the command shown, even though the verdicts read so far are still returned.
  EXPECT_EQ(pclose(pipe), 0) << command;
  return out;
}

// Lists the .json files below a directory, subdirectories included. A directory that does not
// exist gives an empty list, because the check comes before the iterator, whose constructor would
// throw. A caller that needs files has to assert that there are some.
std::vector<std::string> JsonFiles(const fs::path& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return files;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().extension() == ".json") files.push_back(e.path().string());
  // Directory order is unspecified; sorting gives the same order on each run.
  std::sort(files.begin(), files.end());
  return files;
}

// Builds a level from a fixed base plus extra members, given as JSON text without a leading comma:
// "finishAt": 0 is added after the path as , "finishAt": 0 and then the brace is closed. The path
// is straight, from z = 0 to z = 100, so "at": 5 lies on it and "at": 150 lies past its end.
std::string LevelWith(const std::string& more) {
  return R"({"name": "x", "startDominoes": 30, "path": {"points": [[0,0,0],[0,0,100]]})" +
         (more.empty() ? "" : ", " + more) + "}";
}

}  // namespace

TEST(LevelSchema, EveryShippedAndFixtureLevelPassesTheSchemaAndTheLoader) {
  const std::string python = SchemaPython();
  if (python.empty()) GTEST_SKIP() << "python3-jsonschema is missing (scripts/deps.sh installs it): schema not checked";
  TempDir dir;
  std::vector<std::string> files = JsonFiles(Source() + "/levels");
  // Without this, a wrong source directory would leave nothing to check and the test would pass.
  ASSERT_FALSE(files.empty());
  for (const std::string& f : JsonFiles(Source() + "/tests/game/levels")) files.push_back(f);
  // The corpus may hold files that are meant to be broken, so only those the loader accepts join
  // the list. For these the test asks one thing: that the schema does not refuse what the loader
  // takes.
  for (const std::string& f : JsonFiles(Source() + "/fuzz/corpus/level"))
    if (topple::LoadLevelFile(f).level) files.push_back(f);
  // One python process judges the whole list, which saves starting an interpreter for each file.
  const auto verdicts = SchemaVerdicts(python, files, dir);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    const topple::LevelLoadResult loaded = topple::LoadLevelFile(f);
    EXPECT_TRUE(loaded.level) << loaded.error;
    // Has to be an ASSERT: at() on the next line throws for a file without a verdict.
    ASSERT_TRUE(verdicts.count(f));
    EXPECT_TRUE(verdicts.at(f)) << "the schema refuses it";
  }
  // Every shipped level names the schema, so an editor finds it.
  for (const std::string& f : JsonFiles(Source() + "/levels"))
    EXPECT_EQ(nlohmann::json::parse(ReadText(f)).value("$schema", ""), "../docs/level.schema.json") << f;
}

// Writes each broken text to its own file, then compares the loader's refusal with the schema's
// verdict on that same file.
TEST(LevelSchema, TheSchemaAndTheLoaderRefuseTheSameFiles) {
  const std::string python = SchemaPython();
  if (python.empty()) GTEST_SKIP() << "python3-jsonschema is missing (scripts/deps.sh installs it): schema not checked";
  // A new row should break one rule only. With two faults in a text, the schema and the loader
  // could each refuse it for a different one, and the row would pass although they disagree.
  struct Case {
    const char* name;
    std::string text;
    bool schemaRefuses;  // false: only the loader can see it
  } cases[] = {
      {"no name", R"({"startDominoes": 3, "path": {"points": [[0,0,0],[0,0,100]]}})", true},
      {"an empty name", R"({"name": "", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,100]]}})", true},
      {"an unknown field", LevelWith(R"("author": "me")"), true},
      {"too many dominoes", R"({"name": "x", "startDominoes": 1001, "path": {"points": [[0,0,0],[0,0,100]]}})", true},
      {"one point", R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0]]}})", true},
      {"a point of two", R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0],[0,0,100]]}})", true},
      {"a wrong-case op", LevelWith(R"("gates": [{"at": 5, "op": "add", "count": 1}])"), true},
      {"divide by 0", LevelWith(R"("gates": [{"at": 5, "op": "Divide", "count": 0}])"), true},
      {"divide by 0 beside", LevelWith(R"("gates": [{"at": 5, "op": "Add", "count": 1, "beside": {"op": "Divide", "count": 0}}])"), true},
      {"a door without count", LevelWith(R"("gates": [{"at": 5, "op": "Add", "count": 1, "beside": {"op": "Add"}}])"), true},
      {"a bad side", LevelWith(R"("gates": [{"at": 5, "op": "Add", "count": 1, "side": "up"}])"), true},
      {"a slow swing", LevelWith(R"("gates": [{"at": 5, "op": "Add", "count": 1, "swingDuration": 0.01}])"), true},
      {"an unknown colour", LevelWith(R"("colorGates": [{"at": 5, "color": "Red"}])"), true},
      {"a field of another kind", LevelWith(R"("obstacles": [{"at": 5, "kind": "slide", "from": -30}])"), true},
      {"a block without moves", LevelWith(R"("obstacles": [{"at": 5, "kind": "block"}])"), true},
      {"a block with no move", LevelWith(R"("obstacles": [{"at": 5, "kind": "block", "moves": []}])"), true},
      {"a move too far", LevelWith(R"("obstacles": [{"at": 5, "kind": "block", "moves": [{"to": [60,0,0], "duration": 1}]}])"), true},
      {"an unknown kind", LevelWith(R"("obstacles": [{"at": 5, "kind": "spin"}])"), true},
      {"the finish at the start", LevelWith(R"("finishAt": 0)"), true},
      {"a bad type", LevelWith(R"("type": "Easy")"), true},
      {"stars without two", LevelWith(R"("stars": {"three": 30})"), true},
      {"stars by the stack", LevelWith(R"("stars": {"by": "stack", "two": 1, "three": 30})"), true},
      {"stars past the score bound", LevelWith(R"("stars": {"by": "score", "two": 1, "three": 300000})"), true},
      {"long as a number", LevelWith(R"("long": 1)"), true},
      {"a schema address as a number", LevelWith(R"("$schema": 3)"), true},
      // What a schema cannot say.
      {"a gate past the end", LevelWith(R"("gates": [{"at": 150, "op": "Add", "count": 1}])"), false},
      {"three stars below two", LevelWith(R"("stars": {"two": 30, "three": 20})"), false},
      {"a path of one place", R"({"name": "x", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,0]]}})", false},
      {"whole but written 2.0", R"({"name": "x", "startDominoes": 2.0, "path": {"points": [[0,0,0],[0,0,100]]}})", false},
      {"a door past 10000 dominoes", R"({"name": "x", "startDominoes": 1000, "path": {"points": [[0,0,0],[0,0,100]]},
                                        "gates": [{"at": 5, "op": "Multiply", "count": 1000}]})", false},
  };
  TempDir dir;
  std::vector<std::string> files;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The index ties a file to its row: cases[3] is written to bad3.json, and files[3] is its path
    // in both loops.
    files.push_back(dir / ("bad" + std::to_string(i) + ".json"));
    WriteText(files.back(), cases[i].text);
  }
  const auto verdicts = SchemaVerdicts(python, files, dir);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    // The loader has to refuse every row, whatever schemaRefuses says.
    EXPECT_FALSE(topple::LoadLevelFile(files[i]).level) << "the loader takes it";
    ASSERT_TRUE(verdicts.count(files[i]));
    // This holds in both directions: a row marked false fails if the schema refuses it. JSON
    // Schema counts 2.0 as an integer, so it accepts that row. 1000 dominoes times 1000 makes
    // 1,000,000, past the 10000 bound, but each number is allowed by itself and only the loader
    // multiplies them.
    EXPECT_EQ(!verdicts.at(files[i]), cases[i].schemaRefuses);
  }
}
