/*
 * Feeds tables of argument lists to the parser, then takes hand-filled options through
 * ApplyOptions and into a demo run without a window. The parsing tests look only at the returned
 * options or error text, while the later two work on real files in a temporary directory. Those
 * two also touch engine-wide state, so each resets the engine statics before it ends, and the demo
 * test does so before each run as well. Applying the options has to come before the demo, since
 * the demo call itself receives nothing but a frame count.
 */
#include "game/cli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/runtime/input.h"
#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "engine/io/settings_store.h"
#include "engine/io/temp_dir.h"
#include "game/headless_demo.h"

using topple::Options;
using topple::ParseCommandLine;

namespace {

// Cuts at whitespace with no notion of quotes, so an empty argument or one holding a space cannot
// be written this way; an empty line gives an empty list.
std::vector<std::string> Split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string t; in >> t;) out.push_back(t);
  return out;
}

}  // namespace

// Options are checked through a plain function pointer, so a case's lambda cannot capture
// anything. Defaults are covered by cases that leave the option out, such as the two empty lines.
TEST(CommandLineTest, GoodCommandLines) {
  struct Case {
    const char* line;
    void (*check)(const Options&);
  } cases[] = {
      {"", [](const Options& o) {
         EXPECT_FALSE(o.headless);
         EXPECT_FALSE(o.frames);
         EXPECT_FALSE(o.seed);
         EXPECT_TRUE(o.inputFile.empty());
       }},
      {"--headless --frames 300", [](const Options& o) {
         EXPECT_TRUE(o.headless);
         EXPECT_EQ(o.frames, 300u);
       }},
      {"--frames=0 --seed=18446744073709551615", [](const Options& o) {
         EXPECT_EQ(o.frames, 0u);
         // This is 2^64 - 1, the largest unsigned 64-bit value; the table of bad lines holds the
         // next number up, which must be refused rather than wrap to 0.
         EXPECT_EQ(o.seed, 18446744073709551615ull);
       }},
      {"--input taps.txt --record out.txt --log run.jsonl --data-dir /tmp/d --screenshot s.png",
       [](const Options& o) {
         EXPECT_EQ(o.inputFile, "taps.txt");
         EXPECT_EQ(o.recordFile, "out.txt");
         EXPECT_EQ(o.logFile, "run.jsonl");
         EXPECT_EQ(o.dataDir, "/tmp/d");
         EXPECT_EQ(o.screenshotFile, "s.png");
       }},
      {"--input=a=b.txt", [](const Options& o) { EXPECT_EQ(o.inputFile, "a=b.txt"); }},
      {"--log --headless", [](const Options& o) {  // a value may look like an option
         EXPECT_EQ(o.logFile, "--headless");
         // The word was used up as the log's name, so it must not switch the flag on as well.
         EXPECT_FALSE(o.headless);
       }},
      {"--frames 5 --frames 7", [](const Options& o) { EXPECT_EQ(o.frames, 7u); }},
      {"--frames 2147483647", [](const Options& o) { EXPECT_EQ(o.frames, 2147483647u); }},
      {"--demo --framework-demo", [](const Options& o) {
         EXPECT_TRUE(o.demo);
         EXPECT_TRUE(o.frameworkDemo);
       }},
      {"--help", [](const Options& o) { EXPECT_TRUE(o.help); }},
      {"--level-dir mine --level 3 --autoplay --count 2 --report r.json --watch", [](const Options& o) {
         EXPECT_EQ(o.levelDir, "mine");
         EXPECT_EQ(o.level, 3u);
         // One option fills two fields: "3" goes to the number and leaves the file name empty.
         EXPECT_TRUE(o.levelFile.empty());
         EXPECT_TRUE(o.autoplay);
         EXPECT_EQ(o.count, 2u);
         EXPECT_EQ(o.reportFile, "r.json");
         EXPECT_TRUE(o.watch);
       }},
      {"--level 2 --level levels/x.json", [](const Options& o) {  // the last one wins
         // The later file name must also clear the 2 stored by the first --level, or both kinds of
         // level would be set at once.
         EXPECT_FALSE(o.level);
         EXPECT_EQ(o.levelFile, "levels/x.json");
       }},
      {"--debug state,input", [](const Options& o) { EXPECT_EQ(o.debugTypes, 0b110u); }},
      {"--debug=all", [](const Options& o) { EXPECT_EQ(o.debugTypes, 0b111111u); }},
      {"--debug ui,gamemanager,singleton,audio", [](const Options& o) { EXPECT_EQ(o.debugTypes, 0b111001u); }},
      {"", [](const Options& o) {
         EXPECT_EQ(o.windowWidth, 540);
         EXPECT_EQ(o.windowHeight, 960);
         EXPECT_FALSE(o.stats);
       }},
      {"--size 720x1280 --stats", [](const Options& o) {
         EXPECT_EQ(o.windowWidth, 720);
         EXPECT_EQ(o.windowHeight, 1280);
         EXPECT_TRUE(o.stats);
       }},
      {"--size=1x16384", [](const Options& o) { EXPECT_EQ(o.windowHeight, 16384); }},
      {"-h", [](const Options& o) {
         EXPECT_TRUE(o.help);
         // Asking for help leaves the render scale alone, so this case doubles as the check of its
         // defaults.
         EXPECT_EQ(o.renderScale, 1.0f);
         EXPECT_EQ(o.minRenderScale, 1.0f);
         EXPECT_FALSE(o.renderScaleGiven);
       }},
      {"--render-scale 0.5", [](const Options& o) {
         EXPECT_EQ(o.renderScale, 0.5f);
         // A fixed scale sets the minimum too, leaving no range between them; auto below gives 1
         // down to 0.5.
         EXPECT_EQ(o.minRenderScale, 0.5f);
       }},
      {"--render-scale 1", [](const Options& o) {
         EXPECT_EQ(o.minRenderScale, 1.0f);
         // Both scales equal their defaults here, so this flag is the one checked field that tells
         // an explicit 1 from no option.
         EXPECT_TRUE(o.renderScaleGiven) << "a fixed full scale, which the browser keeps";
       }},
      {"--render-scale=auto", [](const Options& o) {
         EXPECT_EQ(o.renderScale, 1.0f);
         EXPECT_EQ(o.minRenderScale, 0.5f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto r = ParseCommandLine(Split(c.line));
    // A failed parse ends the whole test, because the options would mean nothing to the check; the
    // trace names the line that failed.
    ASSERT_TRUE(r.ok()) << r.error;
    c.check(r.options);
  }
}

TEST(CommandLineTest, BadCommandLinesGiveOneLineErrors) {
  struct Case {
    // Arguments are listed one by one instead of split from a line, since several cases need an
    // empty string as the value.
    std::vector<std::string> args;
    const char* fragment;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      {{"level1"}, "unexpected argument 'level1'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames needs a frame count"},
      {{"--frames", "-1"}, "got '-1'"},
      {{"--frames", "1.5"}, "got '1.5'"},
      {{"--frames", "99999999999999999999999"}, "--frames"},
      {{"--frames="}, "--frames needs a frame count"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", "0x10"}, "--seed"},
      {{"--input", ""}, "--input needs a file name"},
      {{"--data-dir="}, "--data-dir needs a directory"},
      {{"--record"}, "--record needs a value"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--Headless"}, "unknown option"},
      {{"--frames", "2147483648"}, "--frames must be at most 2147483647"},
      {{"--headless", "--screenshot", "s.png"}, "--screenshot needs a window"},
      {{"--level", "0"}, "--level counts levels from 1"},
      {{"--level", ""}, "--level needs a level number or a file name"},
      {{"--count", "0"}, "--count needs a number of levels"},
      {{"--count", "x"}, "--count needs a number of levels"},
      {{"--debug", "state,sound"}, "--debug has no debug type 'sound'"},
      {{"--debug", ""}, "--debug has no debug type ''"},
      {{"--autoplay=1"}, "--autoplay takes no value"},
      {{"--report"}, "--report needs a value"},
      {{"--size", "720"}, "--size needs WIDTHxHEIGHT, got '720'"},
      {{"--size", "0x960"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "720x"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "x960"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "720x960x2"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "16385x960"}, "--size needs WIDTHxHEIGHT"},
      {{"--stats=1"}, "--stats takes no value"},
      {{"--render-scale", "0.2"}, "--render-scale needs a scale from 0.25 to 1 or auto, got '0.2'"},
      {{"--render-scale", "1.5"}, "--render-scale needs a scale"},
      {{"--render-scale", "half"}, "--render-scale needs a scale"},
      {{"--render-scale", "0.5x"}, "--render-scale needs a scale"},
      {{"--render-scale", "nan"}, "--render-scale needs a scale"},
  };
  for (const Case& c : cases) {
    auto r = ParseCommandLine(c.args);
    ASSERT_FALSE(r.ok()) << c.fragment;
    // Matching a fragment leaves the rest of the wording free to change, while the option or value
    // at fault must still be named.
    EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

TEST(CommandLineTest, ApplyOptionsRejectsBadFilesBeforeTouchingTheDisk) {
  TempDir dir;
  WriteText(dir / "taps.txt", "1 down 0.5 0.5\n2 hold 0.5 0.5\n");
  Options o;
  o.inputFile = dir / "taps.txt";
  o.dataDir = dir / "data";
  o.logFile = dir / "run.jsonl";
  std::string error;
  EXPECT_FALSE(topple::ApplyOptions(o, error));
  EXPECT_NE(error.find(o.inputFile + ":2:"), std::string::npos) << error;
  // Neither path may exist after the failure: the input file has to be read before the data
  // directory is made or the log opened.
  EXPECT_FALSE(std::filesystem::exists(dir / "data"));
  EXPECT_FALSE(std::filesystem::exists(dir / "run.jsonl"));

  o.inputFile.clear();
  // With the input file out of the way, the log is what fails: its parent directory was never
  // created.
  o.logFile = dir / "missing/run.jsonl";
  EXPECT_FALSE(topple::ApplyOptions(o, error));
  EXPECT_NE(error.find(o.logFile), std::string::npos) << error;
  engine::ResetEngineStatics();
  engine::Log::ResetSinks();
}

TEST(HeadlessDemoTest, ScriptedRunIsDeterministicAndPersistsItsRunCount) {
  TempDir dir;
  WriteText(dir / "taps.txt", "# hold for 120 frames\n5 down 0.5 0.5\n125 up 0.5 0.5\n");
  Options o;
  o.inputFile = dir / "taps.txt";
  o.dataDir = dir / "data";
  o.seed = 7;
  topple::DemoStats runs[2];
  for (auto& stats : runs) {
    // Clears what the previous run left in memory, so the second run can learn of the first only
    // through the data directory they share.
    engine::ResetEngineStatics();
    // Made anew for each run, so the second run's check cannot be met by a message from the first.
    engine::ScopedLogCapture log;
    std::string error;
    ASSERT_TRUE(topple::ApplyOptions(o, error)) << error;
    // The release comes at frame 125, which leaves 175 of the 300 frames for dominoes to fall.
    stats = topple::RunHeadlessDemo(300);
    EXPECT_TRUE(log->Contains("demo: first domino laid"));
  }
  engine::ResetEngineStatics();
  EXPECT_EQ(runs[0].taps, 1);
  EXPECT_EQ(runs[0].releases, 1);
  // 125 - 5 = 120: of the press and release frames, one counts as held and the other does not.
  EXPECT_EQ(runs[0].heldFrames, 120u);
  // One domino per 5 units of distance, rounded down: a distance of 23 would give 4.
  EXPECT_EQ(runs[0].laid, static_cast<int>(runs[0].distance / 5));
  EXPECT_EQ(runs[0].laid, runs[0].toppled + runs[0].standing);
  EXPECT_GT(runs[0].toppled, 0);
  EXPECT_EQ(runs[0].demoRun, 1);
  EXPECT_EQ(runs[1].demoRun, 2) << "the run count persists in the data directory";
  // Compared exactly, with no tolerance: the same seed and taps must repeat the run to the last
  // bit, even though the stored run count differs.
  EXPECT_EQ(runs[1].distance, runs[0].distance);
  EXPECT_EQ(runs[1].laid, runs[0].laid);
  EXPECT_EQ(runs[1].fixedSteps, runs[0].fixedSteps);
}
