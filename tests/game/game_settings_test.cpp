// The game settings file: the shipped defaults, the player's file over them, the command
// line over both, and every wrong value reported with the file and the field.
#include "game/game_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/runtime/log.h"
#include "engine/io/data_directory.h"
#include "game/cli.h"

namespace fs = std::filesystem;

namespace {
// Each test writes its JSON files into a folder of its own and runs them through the real reader,
// loader or command-line step. ReadGameSettings reads one file over a settings value the caller
// has already filled and returns its problems as text. LoadGameSettings takes the defaults path
// and finds the player's file through the data directory, and ApplyCommandLine goes last. The
// fixture captures the log for the test's length and removes the folder afterwards.
struct SettingsFiles : testing::Test {
  engine::ScopedLogCapture log;
  fs::path dir = fs::temp_directory_path() / ("topple_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override {
    // TearDown also runs when an ASSERT ends a test early, so the override does not outlive the
    // folder it points to.
    engine::DataDirectory::SetOverride("");
    fs::remove_all(dir);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is returned. A second Write to the same name replaces the first.
    std::ofstream(p) << text;
    return p.string();
  }
};
}  // namespace

TEST_F(SettingsFiles, TheShippedDefaultsAreTheBuiltInOnesAndReadCleanly) {
  topple::GameSettings read;
  read.family = UI_TYPE::Casual;  // the file must set it back
  const std::string shipped = std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/assets/game_settings.json";
  EXPECT_TRUE(topple::ReadGameSettings(shipped, read, true).empty());
  const topple::GameSettings builtIn;
  EXPECT_EQ(read.family, builtIn.family);
  EXPECT_EQ(read.controls, builtIn.controls);
  EXPECT_EQ(read.adminPanel, false);
  // One 8-bit colour step is 1/255, about 0.004, so a channel rounded that way stays inside the
  // 0.01 allowed.
  EXPECT_NEAR(read.stackColor.r, builtIn.stackColor.r, 0.01f);
  EXPECT_FLOAT_EQ(read.musicVolume, builtIn.musicVolume);
}

TEST_F(SettingsFiles, ThePlayersFileOverridesFieldByFieldAndTheCommandLineOverridesBoth) {
  const std::string defaults = Write("defaults.json", R"({"ui": "race", "sounds": {"music": 0.3, "effects": 0.6}})");
  // Must come before LoadGameSettings, which is handed only the defaults' path.
  engine::DataDirectory::SetOverride(dir.string());
  Write(topple::kPlayerSettingsFile, R"({"ui": "casual", "sounds": {"music": 0.1}, "debug": {"adminPanel": true}})");
  topple::GameSettings s = topple::LoadGameSettings(defaults);
  EXPECT_EQ(s.family, UI_TYPE::Casual);
  EXPECT_FLOAT_EQ(s.musicVolume, 0.1f);
  // The player's "sounds" names only music, so 0.6 surviving beside 0.1 shows the merge goes
  // inside nested objects.
  EXPECT_FLOAT_EQ(s.effectsVolume, 0.6f);
  EXPECT_TRUE(s.adminPanel);
  topple::Options cli;
  cli.ui = "runner";
  topple::ApplyCommandLine(cli, s);
  EXPECT_EQ(s.family, UI_TYPE::Runner);
  EXPECT_TRUE(log->Texts(engine::LogLevel::Error).empty());
}

TEST_F(SettingsFiles, AWrongValueNamesTheFileAndTheFieldAndKeepsTheValueBefore) {
  struct Case {
    const char* json;
    const char* field;
  } cases[] = {
      {R"({"ui": "fancy"})", "ui"},
      {R"({"controls": 3})", "controls"},
      {R"({"debug": {"adminPanel": "yes"}})", "debug.adminPanel"},
      {R"({"debug": 1})", "debug"},
      {R"({"colors": {"stack": "#12345"}})", "colors.stack"},
      {R"({"sounds": {"music": 1.5}})", "sounds.music"},
      {R"({"sounds": {"ticks": -0.1}})", "sounds.ticks"},
  };
  // Every pass rewrites player.json with a single wrong value, so one problem is the exact count
  // expected.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const std::string file = Write("player.json", c.json);
    topple::GameSettings s;
    s.family = UI_TYPE::Race;
    const topple::GameSettings before = s;
    const auto problems = topple::ReadGameSettings(file, s, false);
    // Fatal on purpose: the next lines index problems[0].
    ASSERT_EQ(problems.size(), 1u);
    // rfind with position 0 is a starts-with test. The space after the field keeps "debug" from
    // matching "debug.adminPanel".
    EXPECT_EQ(problems[0].rfind(file + ": " + c.field + " ", 0), 0u) << problems[0];
    EXPECT_NE(problems[0].find("using"), std::string::npos);
    EXPECT_EQ(s.family, before.family);
    EXPECT_EQ(s.adminPanel, before.adminPanel);
    EXPECT_FLOAT_EQ(s.musicVolume, before.musicVolume);
    EXPECT_FLOAT_EQ(s.tickVolume, before.tickVolume);
    EXPECT_EQ(s.stackColor.g, before.stackColor.g);
  }
}

TEST_F(SettingsFiles, ABrokenOrMissingFileIsReportedAndChangesNothing) {
  topple::GameSettings s;
  s.family = UI_TYPE::Race;
  EXPECT_EQ(topple::ReadGameSettings(Write("bad.json", "{ \"ui\": "), s, false).size(), 1u);
  EXPECT_EQ(topple::ReadGameSettings(Write("list.json", "[1, 2]"), s, false).size(), 1u);
  EXPECT_TRUE(topple::ReadGameSettings((dir / "none.json").string(), s, false).empty());  // the player's may be absent
  EXPECT_EQ(topple::ReadGameSettings((dir / "none.json").string(), s, true).size(), 1u);  // the shipped one may not
  EXPECT_EQ(s.family, UI_TYPE::Race);
}

TEST(GameCommandLine, UiTakesAFamilyNameAndAnyDebugListShowsTheLevelPanel) {
  const topple::ParseResult good = topple::ParseCommandLine(std::vector<std::string>{"--ui", "casual", "--debug", "ui"});
  ASSERT_TRUE(good.ok()) << good.error;
  EXPECT_EQ(good.options.ui, "casual");
  const topple::ParseResult bad = topple::ParseCommandLine(std::vector<std::string>{"--ui=fancy"});
  EXPECT_EQ(bad.error, "--ui needs runner, race or casual, got 'fancy'");
  topple::GameSettings s;
  // The list given was only "ui", yet adminPanel must come out true.
  topple::ApplyCommandLine(good.options, s);
  EXPECT_EQ(s.family, UI_TYPE::Casual);
  EXPECT_TRUE(s.adminPanel);
}
