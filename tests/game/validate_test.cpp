#include "game/validate.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "engine/io/settings_store.h"
#include "engine/io/temp_dir.h"
#include "game/cli.h"
#include "game/game_run.h"
#include "level/level_checks.h"
#include "level/level_curve.h"
#include "game/level_plot.h"
#include "tools/run_report.h"

namespace {

namespace fs = std::filesystem;

struct ValidateTest : testing::Test {
  engine::ScopedLogCapture log;
  std::string src = std::getenv("TOPPLE_SOURCE_DIR");
  topple::GamePaths paths{src + "/levels", src + "/assets"};
  void SetUp() override { engine::ResetEngineStatics(); }
  void TearDown() override { engine::ResetEngineStatics(); }
  int Validate(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return topple::RunValidateCommand(static_cast<int>(argv.size()), argv.data(), paths);
  }
};

// A designer's level: a curve, a sliding gate row that must be timed, a pendulum.
const char* kDesigner = R"({
  "name": "Designer",
  "startDominoes": 25,
  "path": { "points": [[0, 0, 0], [0, 0, 60], [30, 0, 110], [30, 0, 200]] },
  "gates": [ { "at": 40, "op": "Divide", "count": 2, "beside": { "op": "Multiply", "count": 3 }, "side": "right",
               "swingX": -5, "swingDuration": 1.0 } ],
  "obstacles": [ { "at": 120, "kind": "swing", "from": -60, "to": 60, "duration": 0.9 } ],
  "finishAt": 185
})";

}  // namespace

// The shipped set: every level loads with no warning, the bot completes it with the whole
// line fallen and without a hit in a casual level's time, and from level 4 on holding all the
// way fails or ends clearly worse. One test a level, so the set's levels are played side by side.
std::vector<std::string> ShippedLevelFiles() {
  std::vector<topple::ValidateRow> missing;
  const char* src = std::getenv("TOPPLE_SOURCE_DIR");
  return src ? topple::LevelFilesOf({std::string(src) + "/levels"}, missing) : std::vector<std::string>{};
}

TEST(ShippedLevels, AreAllFoundInTheirFolder) {
  std::vector<topple::ValidateRow> missing;
  EXPECT_GE(topple::LevelFilesOf({std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/levels"}, missing).size(), 20u);
  EXPECT_TRUE(missing.empty());
}

struct ShippedLevelValidates : ValidateTest, testing::WithParamInterface<int> {};

TEST_P(ShippedLevelValidates, TheBotCompletesItWithoutAHitAndHoldingIsWorseFromLevelFour) {
  const int i = GetParam();
  const std::string file = ShippedLevelFiles().at(static_cast<size_t>(i));
  SCOPED_TRACE(file);
  const topple::ValidateRow row = topple::ValidateLevel(file, paths.assetsDir, /*curve=*/true);
  EXPECT_TRUE(row.passed()) << row.error << " " << row.bot.result << " " << row.bot.fallen << "/" << row.bot.laid;
  EXPECT_TRUE(row.warnings.empty()) << row.warnings.size() << " warnings, the first: "
                                    << (row.warnings.empty() ? "" : row.warnings.front());
  EXPECT_EQ(row.bot.obstacleHits, 0);
  EXPECT_GT(row.bot.finalStack, 0);
  EXPECT_GE(row.bot.gameSeconds, topple::kMinLevelSeconds);
  if (!row.isLong) {
    EXPECT_LE(row.bot.gameSeconds, topple::kMaxLevelSeconds);
    EXPECT_LE(row.idleSeconds, topple::kMaxIdleSeconds) << "seconds with nothing to decide or meet";
  }
  if (i >= 3) {
    EXPECT_TRUE(row.hold.result == "failed" || row.hold.finalStack + 10 <= row.bot.finalStack)
        << row.hold.result << " " << row.hold.finalStack << " vs " << row.bot.finalStack;
  }
}

// The set's difficulty rises from a first level nearly every simple plan finishes to a last
// one few do, with the tutorial first and at most two long levels.
TEST(ShippedLevels, TheirCurveRisesFromTheTutorial) {
  std::vector<double> shares;
  int longOnes = 0;
  for (const std::string& file : ShippedLevelFiles()) {
    const topple::LevelLoadResult loaded = topple::LoadLevelFile(file);
    ASSERT_TRUE(loaded.level) << loaded.error;
    shares.push_back(topple::PlanShare(*loaded.level));
    longOnes += loaded.level->isLong;
    if (shares.size() == 1) {
      EXPECT_EQ(loaded.level->type, LevelType::Tutorial) << file;
    }
  }
  const topple::CurveVerdict verdict = topple::JudgeCurve(shares);
  EXPECT_TRUE(verdict.rising) << verdict.why;
  EXPECT_LE(longOnes, 2);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelValidates,
                         testing::Range(0, static_cast<int>(ShippedLevelFiles().size())),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param + 1); });

TEST_F(ValidateTest, ExitCodesSayWhetherEveryLevelPassed) {
  TempDir dir;
  WriteText(dir / "good.json", kDesigner);
  WriteText(dir / "broken.json", R"({"name": "Broken", "startDominoes": 5})");
  // Valid, but five dominoes never reach a finish 400 units away.
  WriteText(dir / "short.json",
            R"({"name": "Short", "startDominoes": 5, "path": {"points": [[0,0,0],[0,0,420]]}, "finishAt": 400})");
  struct Case {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{dir / "good.json"}, 0},
      {{dir / "good.json", dir / "broken.json"}, 1},
      {{dir / "short.json"}, 1},
      {{dir / "missing.json"}, 1},
      {{dir.path}, 1},  // the folder holds the broken and the short level too
      {{"--frobnicate"}, 2},
      {{dir / "good.json", "--plot"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    testing::internal::CaptureStdout();
    EXPECT_EQ(Validate(c.args), c.code);
    testing::internal::GetCapturedStdout();
  }
}

TEST_F(ValidateTest, PlotsAreWrittenPerLevel) {
  TempDir dir;
  WriteText(dir / "good.json", kDesigner);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Validate({dir / "good.json", "--plot", dir / "plots"}), 0);
  const std::string table = testing::internal::GetCapturedStdout();
  EXPECT_NE(table.find("good.json"), std::string::npos) << table;
  EXPECT_NE(table.find("1 of 1 levels valid"), std::string::npos) << table;
  for (const char* png : {"good-stack.png", "good-map.png"}) {
    const std::string bytes = ReadText(dir / ("plots/" + std::string(png)));
    ASSERT_GT(bytes.size(), 1000u) << png;
    EXPECT_EQ(bytes.substr(1, 3), "PNG") << png;
  }
}

// A FIFO named like a level is reported, never waited on.
TEST_F(ValidateTest, AFifoInTheFolderIsAnErrorRowAndNothingHangs) {
  TempDir dir;
  WriteText(dir / "good.json", kDesigner);
  ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0644), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Validate({dir.path}), 1);
  const std::string table = testing::internal::GetCapturedStdout();
  EXPECT_NE(table.find("pipe.json: cannot be read: it is not a regular file"), std::string::npos) << table;
  EXPECT_NE(table.find("1 of 2 levels valid"), std::string::npos) << table;
}

// Two files of one name in two folders get a plot each; a plot that cannot be written is
// exit 3 with no partial picture left (a folder in the way; a full disk, stood in for by the
// file size limit).
TEST_F(ValidateTest, EveryPlotIsWrittenUnderItsOwnNameOrTheExitSaysSo) {
  TempDir dir;
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  WriteText(dir / "a/level.json", kDesigner);
  WriteText(dir / "b/level.json", kDesigner);
  testing::internal::CaptureStdout();
  EXPECT_EQ(Validate({dir / "a", dir / "b", "--plot", dir / "plots"}), 0);
  testing::internal::GetCapturedStdout();
  for (const char* png : {"level-stack.png", "level-map.png", "b-level-stack.png", "b-level-map.png"})
    EXPECT_EQ(ReadText(dir / ("plots/" + std::string(png))).substr(1, 3), "PNG") << png;
  EXPECT_EQ(topple::PlotStems({"x/l.json", "y/l.json", "z/y-l.json", "y/l.json"}),
            (std::vector<std::string>{"l", "y-l", "z-y-l", "y-l-2"}));

  fs::create_directories(dir / "blocked/level-map.png");
  struct Case {
    const char* name;
    std::string plots;
    rlim_t sizeLimit;  // 0: none
  } cases[] = {{"a folder in the way", dir / "blocked", 0}, {"a full disk", dir / "full", 4096}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(c.plots);
    rlimit was{};
    getrlimit(RLIMIT_FSIZE, &was);
    void (*hadSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    if (c.sizeLimit) {
      rlimit small = was;
      small.rlim_cur = c.sizeLimit;
      setrlimit(RLIMIT_FSIZE, &small);
    }
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = Validate({dir / "a/level.json", "--plot", c.plots});
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &was);
    signal(SIGXFSZ, hadSignal);
    EXPECT_EQ(code, 3);
    EXPECT_NE(err.find("topple validate: cannot write plot \"" + c.plots + "/level-"), std::string::npos) << err;
    for (const auto& e : fs::directory_iterator(c.plots))
      if (!e.is_directory()) {
        EXPECT_EQ(ReadText(e.path()).substr(1, 3), "PNG") << e.path() << " is partial";
      }
  }
}

// --level-dir plays a designer's folder, one entry a level in the report, and leaves the
// player's stored level alone (the run keeps its settings in memory).
TEST_F(ValidateTest, ADesignersFolderPlaysWithLevelDir) {
  TempDir dir;
  std::filesystem::create_directories(dir / "mine");
  WriteText(dir / "mine/a.json", kDesigner);
  auto parsed = topple::ParseCommandLine({"--headless", "--autoplay", "--level-dir", dir / "mine"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  std::string error;
  ASSERT_TRUE(topple::ApplyOptions(parsed.options, error)) << error;
  EXPECT_EQ(dynamic_cast<engine::FileSettingsStore*>(&engine::Settings::Current()), nullptr);
  auto catalog = std::make_shared<topple::LevelCatalog>();
  ASSERT_TRUE(topple::LoadLevelCatalog(parsed.options, paths, *catalog, error)) << error;
  const topple::HeadlessReport report = topple::RunGameHeadless(parsed.options, paths, catalog);
  ASSERT_EQ(report.levels.size(), 1u);
  const topple::LevelRecord& r = report.levels[0];
  EXPECT_EQ(r.file, dir / "mine/a.json");
  EXPECT_EQ(r.result, "completed");
  EXPECT_EQ(r.fallen, r.laid);
  EXPECT_GT(r.finalStack, 20) << "the bot takes the x3 door (the other fails the level)";
  EXPECT_EQ(r.gatesPassed, 1);

  const auto json = nlohmann::json::parse(topple::ReportJson(report.levels));
  const auto& e = json.at("levels").at(0);
  for (const char* key : {"id", "name", "file", "result", "laid", "fallen", "finalStack", "minStack", "gatesPassed",
                          "obstacleHits", "assist", "pathLength", "endDistance", "gameSeconds", "wallSeconds", "tapSeconds",
                          "lastDownSeconds", "completedSeconds", "version", "commit"})
    EXPECT_TRUE(e.contains(key)) << key;
  // The level completes 0.1 s of game time per laid domino after the tap, with the line down.
  const double tap = e["tapSeconds"], down = e["lastDownSeconds"], completed = e["completedSeconds"];
  EXPECT_NEAR(completed - tap, 0.1 * r.laid, 0.05);
  EXPECT_NEAR((down - tap) / (0.1 * r.laid), 1.0, 0.15);
  EXPECT_LE(completed, e["gameSeconds"].get<double>());
  EXPECT_EQ(e["name"], "Designer");
  EXPECT_NEAR(e["endDistance"].get<double>(), 185, 2);
  engine::Log::ResetSinks();
}

// A level the bot cannot finish it tries twice more through the failed panel, then writes it
// down as failed and moves on in the level select as a player would: to the next level when
// that is open (every level is with --debug), else the run ends there. It never opens the
// level panel (with --debug its button is in the HUD, and the UI channel would log it).
TEST_F(ValidateTest, TheBotLeavesAFailedLevelForTheNextOneWhenThatIsOpen) {
  TempDir dir;
  WriteText(dir / "a.json",
            R"({"name": "Too Long", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,120]]}, "finishAt": 100})");
  WriteText(dir / "b.json", kDesigner);
  // The same two levels, played as a player's level set (the next one locked until the first
  // is completed), with --debug, and as a designer's folder (all open).
  struct Case {
    const char* name;
    std::vector<std::string> more;
    size_t records;
  } cases[] = {{"a player's settings", {}, 1u},
               {"--debug", {"--debug", "ui"}, 2u},
               {"--level-dir", {"--level-dir", dir.path}, 2u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ResetEngineStatics();
    log->Clear();
    std::vector<std::string> args{"--headless", "--autoplay"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    auto parsed = topple::ParseCommandLine(args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    std::string error;
    ASSERT_TRUE(topple::ApplyOptions(parsed.options, error)) << error;
    topple::Options levelsFrom = parsed.options;
    levelsFrom.levelDir = dir.path;
    auto catalog = std::make_shared<topple::LevelCatalog>();
    ASSERT_TRUE(topple::LoadLevelCatalog(levelsFrom, paths, *catalog, error)) << error;
    int adminFrames = 0;
    const topple::HeadlessReport report =
        topple::RunGameHeadless(parsed.options, paths, catalog, nullptr, [&](const ShellScene& shell) {
          adminFrames += shell.FindButton(shell_buttons::kAdmin) != nullptr;
        });
    EXPECT_EQ(adminFrames > 0, c.more.size() == 2 && c.more[0] == "--debug")
        << "the level panel's button is in the HUD only with --debug";
    ASSERT_EQ(report.levels.size(), c.records);
    EXPECT_EQ(report.levels[0].id, 1);
    EXPECT_EQ(report.levels[0].result, "failed");
    EXPECT_EQ(report.levels[0].finalStack, 0);
    // Three dominoes are laid by 15 units; the level fails at the next contact or, at the
    // latest, when the fourth is due at 20.
    EXPECT_GE(report.levels[0].endDistance, 13) << "three dominoes last about 15 to 20 units";
    EXPECT_LE(report.levels[0].endDistance, 22) << "three dominoes last about 15 to 20 units";
    int fails = 0;
    for (const std::string& line : log->Texts()) fails += line == "TESSARO Level failed :1";
    EXPECT_EQ(fails, 3) << "the first run and two more";
    EXPECT_FALSE(log->Contains("Admin panel is activated"));
    if (c.records == 2) {
      EXPECT_EQ(report.levels[1].id, 2);
      EXPECT_EQ(report.levels[1].result, "completed");
    } else {
      EXPECT_TRUE(log->Contains("autoplay: level 2 is locked in the level select"));
    }
  }
  engine::Log::ResetSinks();
}

// Given up on the last level, the bot goes round to the first, never past the end.
TEST_F(ValidateTest, TheBotLeavingTheLastLevelGoesOnToTheFirst) {
  TempDir dir;
  WriteText(dir / "1.json", kDesigner);
  WriteText(dir / "2.json",
            R"({"name": "Too Long", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,120]]}, "finishAt": 100})");
  auto parsed = topple::ParseCommandLine(
      {"--headless", "--autoplay", "--level-dir", dir.path, "--level", "2", "--count", "2"});
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  std::string error;
  ASSERT_TRUE(topple::ApplyOptions(parsed.options, error)) << error;
  auto catalog = std::make_shared<topple::LevelCatalog>();
  ASSERT_TRUE(topple::LoadLevelCatalog(parsed.options, paths, *catalog, error)) << error;
  const topple::HeadlessReport report = topple::RunGameHeadless(parsed.options, paths, catalog);
  ASSERT_EQ(report.levels.size(), 2u);
  EXPECT_EQ(report.levels[0].id, 2);
  EXPECT_EQ(report.levels[0].result, "failed");
  EXPECT_EQ(report.levels[1].id, 1);
  EXPECT_EQ(report.levels[1].result, "completed");
  EXPECT_FALSE(log->Contains("the run ends here"));
  engine::Log::ResetSinks();
}

// The report counts the gates the runner reached: one it is touching when the level ends
// (the door that emptied the stack) counts, one still ahead does not.
TEST_F(ValidateTest, TheReportCountsAGateTouchedAsTheLevelEnds) {
  struct Case {
    const char* name;
    const char* gates;
    int passed;
  } cases[] = {
      {"emptied by the gate", R"([{"at": 12, "op": "Subtract", "count": 50}])", 1},
      {"emptied by the second gate", R"([{"at": 9, "op": "Add", "count": 1}, {"at": 14, "op": "Divide", "count": 100}])",
       2},
      {"ran out before the gate", R"([{"at": 60, "op": "Add", "count": 5}])", 0},
      {"ran out just short of the gate", R"([{"at": 22, "op": "Add", "count": 5}])", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::ResetEngineStatics();
    TempDir dir;
    WriteText(dir / "a.json", std::string(R"({"name": "Gate", "startDominoes": 3, "path": {"points": [[0,0,0],[0,0,120]]},
                                          "finishAt": 100, "gates": )") + c.gates + "}");
    auto parsed = topple::ParseCommandLine({"--headless", "--autoplay", "--level-dir", dir.path, "--count", "1"});
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    std::string error;
    ASSERT_TRUE(topple::ApplyOptions(parsed.options, error)) << error;
    auto catalog = std::make_shared<topple::LevelCatalog>();
    ASSERT_TRUE(topple::LoadLevelCatalog(parsed.options, paths, *catalog, error)) << error;
    const topple::HeadlessReport report = topple::RunGameHeadless(parsed.options, paths, catalog);
    ASSERT_EQ(report.levels.size(), 1u);
    EXPECT_EQ(report.levels[0].result, "failed");
    EXPECT_EQ(report.levels[0].finalStack, 0);
    EXPECT_EQ(report.levels[0].gatesPassed, c.passed) << "ended at " << report.levels[0].endDistance;
  }
  engine::Log::ResetSinks();
}

TEST_F(ValidateTest, LevelSourcesThatGiveNoLevelAreErrors) {
  TempDir dir;
  WriteText(dir / "bad.json", "{");
  struct Case {
    std::vector<std::string> args;
    const char* fragment;
  } cases[] = {
      {{"--level", dir / "bad.json"}, "bad.json"},
      {{"--level-dir", dir / "nowhere"}, "not a folder"},
      {{"--level-dir", dir.path}, "no level file loads"},
      {{"--level", "99"}, "there are only"},
  };
  for (const Case& c : cases) {
    auto parsed = topple::ParseCommandLine(c.args);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    topple::LevelCatalog catalog;
    std::string error;
    EXPECT_FALSE(topple::LoadLevelCatalog(parsed.options, paths, catalog, error)) << c.fragment;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

// Each mistake a designer makes, on the smallest level that shows it: the validator names
// the field and says why; warnings keep the exit code 0, a level no run can finish is 1.
TEST_F(ValidateTest, WarningsAndFailuresSayWhy) {
  auto level = [](const std::string& start, const std::string& more) {
    return R"({"name": "Case", "startDominoes": )" + start +
           R"(, "path": {"points": [[0,0,0],[0,0,160]]}, "finishAt": 140)" + (more.empty() ? "" : ", " + more) + "}";
  };
  struct Case {
    const char* name;
    std::string text;
    int code;
    std::string says;  // "" : no warning and no failure line
  } cases[] = {
      {"clean", level("30", R"("gates": [{"at": 40, "op": "Add", "count": 5, "beside": {"op": "Subtract", "count": 5},
                          "side": "right", "swingX": -5}])"), 0, ""},
      {"a swing past the centre line", level("30", R"("gates": [{"at": 40, "op": "Add", "count": 5,
                          "beside": {"op": "Subtract", "count": 5}, "swingX": -8}])"), 0, ""},
      {"still row with a door beside", level("30", R"("gates": [{"at": 40, "op": "Add", "count": 5,
                          "beside": {"op": "Multiply", "count": 2}}])"), 0,
       "warning: /gates/0/beside: the door beside (x2) never reaches the centre line: the row stands still"},
      {"swing too small", level("30", R"("gates": [{"at": 40, "op": "Add", "count": 5,
                          "beside": {"op": "Multiply", "count": 2}, "side": "left", "swingX": 2}])"), 0,
       "warning: /gates/0/swingX: the door beside (x2) never reaches the centre line alone: swingX 2 brings it to 3 "
       "units from it; 5 brings it onto it"},
      {"swing the wrong way", level("30", R"("gates": [{"at": 40, "op": "Add", "count": 5,
                          "beside": {"op": "Multiply", "count": 2}, "swingX": 5}])"), 0,
       "warning: /gates/0/swingX: the door beside (x2) never reaches the centre line alone: swingX 5 brings it to 5"},
      {"two colours on a still row", level("30", R"("colorGates": [{"at": 40, "color": "Green", "beside": "Pink"}])"),
       0, "warning: /colorGates/0/beside: the Pink door beside never reaches the centre line"},
      {"the loader's colour beside", level("30", R"("colorGates": [{"at": 40, "color": "Green"}])"), 0,
       "warning: /colorGates/0/beside: the Blue door beside"},
      {"one colour across", level("30", R"("colorGates": [{"at": 40, "color": "Green", "beside": "Green"}])"), 0, ""},
      {"a gate on an obstacle", level("30", R"("gates": [{"at": 80, "op": "Add", "count": 5}],
                          "obstacles": [{"at": 81, "kind": "swing"}])"), 0,
       "warning: /gates/0/at: the row at 80 stands on the obstacle at 81 (/obstacles/0)"},
      {"rows too close", level("30", R"("gates": [{"at": 40, "op": "Add", "count": 5}, {"at": 46, "op": "Add", "count": 2}])"),
       0, "warning: /gates/1/at: 6 units after the row at 40 (/gates/0): the two cannot be told apart"},
      {"stars no run reaches", level("30", R"("stars": {"two": 5, "three": 500})"), 0,
       "warning: /stars/three: three stars take 500 left; the bot ends with"},
      {"no stars: the bot's result gives them", level("30", ""), 0, "stars: none in the file; from the bot's"},
      {"best case runs out", level("5", ""), 1, "failed: best case: 0 left at 25, the finish is at 140"},
      {"a door beside that cannot help", level("12", R"("gates": [{"at": 40, "op": "Subtract", "count": 5,
                          "beside": {"op": "Add", "count": 50}}])"), 1,
       "failed: best case: 0 left at 40, the finish is at 140"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteText(dir / "case.json", c.text);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Validate({dir / "case.json"}), c.code);
    const std::string out = testing::internal::GetCapturedStdout();
    if (c.says.empty()) {
      EXPECT_EQ(out.find("warning"), std::string::npos) << out;
      EXPECT_EQ(out.find("failed:"), std::string::npos) << out;
    } else {
      EXPECT_NE(out.find(c.says), std::string::npos) << out;
    }
  }
}

// Row labels never overlap, however close the rows: each goes on the first free line.
TEST(PlotLabels, NoTwoLabelsOverlap) {
  const std::vector<std::vector<topple::LabelSpan>> sets = {
      {{0, 50}, {40, 90}, {80, 130}, {120, 170}},  // a run of close rows: two lines do not do
      {{0, 100}, {10, 30}, {35, 60}, {101, 120}},  // a wide label over narrow ones
      {{0, 10}, {100, 110}},                       // far apart: one line
  };
  for (const auto& spans : sets) {
    const std::vector<int> lanes = topple::LabelLanes(spans, 6);
    ASSERT_EQ(lanes.size(), spans.size());
    for (size_t a = 0; a < spans.size(); ++a)
      for (size_t b = a + 1; b < spans.size(); ++b)
        if (lanes[a] == lanes[b]) {
          EXPECT_TRUE(spans[a].x1 + 6 <= spans[b].x0 || spans[b].x1 + 6 <= spans[a].x0) << a << " and " << b;
        }
  }
  EXPECT_EQ(topple::LabelLanes({{0, 10}, {100, 110}}), (std::vector<int>{0, 0}));
  EXPECT_EQ(topple::LabelLanes({{0, 50}, {40, 90}, {45, 130}, {140, 150}}), (std::vector<int>{0, 1, 2, 0}));
}

// A colour row whose two doors look alike to someone is a warning; the shipped colours are
// all far enough apart, so it takes colours that are not.
TEST(ColourRows, TwoDoorsThatLookAlikeAreAWarning) {
  const topple::LevelLoadResult r = topple::ParseLevel(
      R"({"name": "Case", "startDominoes": 30, "path": {"points": [[0,0,0],[0,0,160]]}, "finishAt": 140,
          "colorGates": [{"at": 40, "color": "Blue", "beside": "Purple"},
                         {"at": 80, "color": "Green", "beside": "Green"}]})",
      "case.json");
  ASSERT_TRUE(r.level) << r.error;
  EXPECT_TRUE(topple::ColourRowWarnings(*r.level, gameplay::templates::DefaultPalette()).empty());
  gameplay::templates::Palette close = gameplay::templates::DefaultPalette();
  close.blue = {0.20f, 0.50f, 0.95f, 1};  // blue and purple that deuteranopia cannot tell apart
  close.purple = {0.60f, 0.30f, 0.85f, 1};
  const std::vector<std::string> w = topple::ColourRowWarnings(*r.level, close);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0].rfind("/colorGates/0/beside: the Blue and Purple doors look alike with ", 0), 0u) << w[0];
  EXPECT_NE(w[0].find("under 12): choose two colours further apart"), std::string::npos) << w[0];
}

// The curve's verdict: at least 90% of the plans finish the first level, at most 20% the
// last, and no level is more than 10 points easier than the one before.
TEST(Curve, TheVerdictWantsASteadyFallFromEasyToHard) {
  struct Case {
    std::vector<double> shares;
    bool rising;
  } cases[] = {
      {{1.0, 0.6, 0.2}, true},  {{0.9, 0.95, 0.5, 0.1}, true},  // a level a little easier than the one before
      {{1.0, 0.3, 0.5, 0.1}, false}, {{0.8, 0.5, 0.1}, false}, {{1.0, 0.6, 0.3}, false}, {{1.0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(topple::JudgeCurve(c.shares).rising, c.rising) << c.shares.size();
  EXPECT_EQ(topple::JudgeCurve({0.8, 0.5, 0.1}).why, "not rising: the first level's share is 80%, at least 90% wanted");
}

// --curve on two small sets, one rising and one flat, measured in several jobs: the verdicts
// are right and the output is the same as with one job, rows in file order.
TEST_F(ValidateTest, TheCurveOfARisingAndAFlatSetInParallel) {
  const std::string sets = src + "/tests/game/levels/";
  struct Case {
    const char* set;
    const char* verdict;
  } cases[] = {{"curve_rising", "curve: rising: 100% of the plans finish the first level, 0% the last"},
               {"curve_flat", "curve: not rising: the first level's share is 67%"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    TempDir dir;
    testing::internal::CaptureStdout();
    EXPECT_EQ(Validate({sets + c.set, "--curve", "--jobs", "1"}), 0);
    const std::string one = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Validate({sets + c.set, "--curve", "--jobs", "3", "--plot", dir / "plots"}), 0);
    const std::string three = testing::internal::GetCapturedStdout();
    EXPECT_NE(one.find(c.verdict), std::string::npos) << one;
    EXPECT_EQ(one, three);
    EXPECT_TRUE(std::filesystem::exists(dir / "plots/curve.png"));
  }
  // In file order, each with its share.
  testing::internal::CaptureStdout();
  Validate({sets + "curve_rising", "--curve", "--jobs", "2"});
  const std::string out = testing::internal::GetCapturedStdout();
  const size_t a = out.find("1_open.json", out.find("curve ")), b = out.find("2_pendulum.json", a),
               c = out.find("3_gauntlet.json", b);
  ASSERT_NE(c, std::string::npos) << out;
  EXPECT_NE(out.find("100%", a), std::string::npos);
  for (const char* bad : {"--jobs 0", "--jobs x", "--jobs"}) {
    std::istringstream words(bad);
    std::vector<std::string> args{sets + "curve_rising"};
    for (std::string w; words >> w;) args.push_back(w);
    EXPECT_EQ(Validate(args), 2) << bad;
  }
}
