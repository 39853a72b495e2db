/*
 * Checks the text formats that carry input and log entries in and out of the engine. Script lines
 * are parsed into events sorted by frame, ScriptedInput feeds them to the static Input state as a
 * Scene steps, and a recording writes applied input back in the same format. Scripts hold
 * fractions of the screen with y growing downwards, while Input reports pixels from the bottom
 * left, so the two directions of that flip are tested against each other. The log sink tests cover
 * one JSON object per line and the reporting of write errors.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/runtime/input.h"
#include "engine/runtime/log.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"
#include "engine/io/json_log_sink.h"
#include "engine/io/scripted_input.h"
#include "engine/io/temp_dir.h"

using engine::Input;
using engine::InputScriptError;
using engine::PointerEvent;
using engine::ScriptedPointerEvent;

namespace {

// The name is only a label for error messages; the text comes from the string and no such file is
// opened.
std::vector<ScriptedPointerEvent> Parse(const std::string& text) {
  std::istringstream in(text);
  return engine::ParseInputScript(in, "taps.txt");
}

// Input, Screen and the frame counter are static, so they are reset on both sides of each test to
// keep one script or press from reaching the next.
class ScriptedInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineStatics();
    // Unequal round sizes make the expected pixels easy to work out and would expose swapped axes:
    // the fraction (0.25, 0.1) becomes x = 250 and y = (1 - 0.1) * 2000 = 1800.
    engine::Screen::SetSize(1000, 2000);
  }
  void TearDown() override { engine::ResetEngineStatics(); }
};

}  // namespace

TEST(InputScriptTest, ParsesEventsSkippingCommentsAndBlanksInFrameOrder) {
  // The frame 5 line stands after those for 10 and 12 so that the result must be sorted, and the
  // two lines for 12 show that the sort is stable.
  auto events = Parse(
      "# a tap and a drag\n"
      "\n"
      "  10 down 0.25 0.75   # press\r\n"
      "12 move 1 0\n"
      "5 move 0.5 0.5\n"
      "12 up 1e-1 1.0\n");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].frame, 5u);
  EXPECT_EQ(events[1].frame, 10u);
  EXPECT_EQ(events[1].action, PointerEvent::Action::Down);
  EXPECT_EQ(events[1].x, 0.25f);
  EXPECT_EQ(events[1].y, 0.75f);
  EXPECT_EQ(events[2].action, PointerEvent::Action::Move) << "same frame keeps file order";
  EXPECT_EQ(events[3].action, PointerEvent::Action::Up);
  EXPECT_EQ(events[3].x, 0.1f);
}

TEST(InputScriptTest, MalformedLineNamesFileAndLine) {
  struct Case {
    const char* line;
    const char* fragment;
  } cases[] = {
      {"10 down 0.5", "expected \"FRAME ACTION X Y\""},
      {"10 down 0.5 0.5 0.5", "got 5 fields"},
      {"ten down 0.5 0.5", "frame \"ten\""},
      {"-1 down 0.5 0.5", "frame \"-1\""},
      {"1.5 down 0.5 0.5", "frame \"1.5\""},
      {"10 tap 0.5 0.5", "unknown action \"tap\""},
      {"10 DOWN 0.5 0.5", "unknown action \"DOWN\""},
      {"10 down x 0.5", "X \"x\" is not a number"},
      {"10 down 0.5 0.5px", "Y \"0.5px\" is not a number"},
      {"10 down nan 0.5", "X \"nan\" is not a number"},
      {"10 down 1.5 0.5", "X 1.5 is outside [0,1]"},
      {"10 down 0.5 -0.1", "Y -0.1 is outside [0,1]"},
  };
  for (const Case& c : cases) {
    try {
      // A good line and a comment come first, so the bad line is the third; the expected number 3
      // shows that comment lines count too.
      Parse(std::string("1 move 0 0\n# comment\n") + c.line + "\n");
      ADD_FAILURE() << c.line << ": accepted";
    } catch (const InputScriptError& e) {
      const std::string what = e.what();
      // Finding the prefix with rfind at position 0 gives 0 only if the message starts with it.
      EXPECT_EQ(what.rfind("taps.txt:3: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.fragment), std::string::npos) << what;
    }
  }
  // Failing to open the file raises the same exception type as a malformed line, so a caller needs
  // one handler for both.
  try {
    engine::LoadInputScript("/nonexistent/taps.txt");
    ADD_FAILURE() << "a missing file was accepted";
  } catch (const InputScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent/taps.txt"), std::string::npos);
  }
}

TEST(InputScriptTest, WhatTheWriterWritesTheReaderReadsBackExactly) {
  // The fixed values sit at the ends of the range and around the smallest normal float, where a
  // decimal text most easily loses bits.
  std::vector<float> values = {0.0f, 1.0f, 0.1f, 0.5f, 0x1p-133f, std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::min(), std::nextafter(1.0f, 0.0f), 1e-40f, 0.3333333f};
  // The constant seed gives the same sequence on each run, so a failing value can be reproduced.
  std::mt19937 rng(14);
  // 0x3F800000 is the bit pattern of 1.0f, and non-negative floats sort in the same order as their
  // bits, so a draw from 0 up to it always lands in [0,1].
  for (int i = 0; i < 2000; ++i) {
    // Bit patterns spread over every exponent in [0,1], subnormals included.
    const uint32_t bits = std::uniform_int_distribution<uint32_t>(0, 0x3F800000u)(rng);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    values.push_back(f);
  }
  for (float v : values) {
    // With a 1-pixel screen x is the value itself; y goes through 1 - v.
    const std::string line = engine::FormatInputLine(3, {PointerEvent::Action::Down, {v, v}}, 1, 1);
    std::vector<ScriptedPointerEvent> back;
    ASSERT_NO_THROW(back = Parse(line)) << line;
    ASSERT_EQ(back.size(), 1u);
    // Bits are compared because == would accept -0 for 0.
    EXPECT_EQ(std::bit_cast<uint32_t>(back[0].x), std::bit_cast<uint32_t>(v)) << line;
    EXPECT_EQ(back[0].y, 1.0f - v) << line;
  }
  // Neighbouring subnormals lie 2^-149 apart, about 1.4e-45, so these five digits are enough to
  // name 2^-133. The pixel y of 0 is the bottom edge, which a script writes as 1.
  EXPECT_EQ(engine::FormatInputLine(1, {PointerEvent::Action::Up, {0x1p-133f, 0}}, 1, 1), "1 up 9.1835e-41 1");
}

// Every key, the letters and digits a player may choose included, is written and read back
// by its script name.
TEST(InputScriptTest, EveryKeyLineReadsBackAsItsKey) {
  for (engine::Key k : engine::kAllKeys)
    for (bool down : {true, false}) {
      const std::string line = engine::FormatKeyLine(5, {k, down});
      std::vector<ScriptedPointerEvent> back;
      ASSERT_NO_THROW(back = Parse(line)) << line;
      ASSERT_EQ(back.size(), 1u);
      EXPECT_TRUE(back[0].isKey);
      EXPECT_EQ(back[0].keyEvent.key, k) << line;
      EXPECT_EQ(back[0].keyEvent.down, down) << line;
    }
  // Script names of letters are lower case, though the enumerator is Q.
  EXPECT_EQ(engine::FormatKeyLine(2, {engine::Key::Q, true}), "2 key q down");
}

TEST(InputScriptTest, OnlyRegularFilesOfSaneLinesAreRead) {
  TempDir dir;
  std::filesystem::create_directory(dir / "a-directory");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
  WriteText(dir / "long-line.txt", "1 down 0.5 0.5\n" + std::string(5000, '0') + " up 0.5 0.5\n");
  // This is 8 MiB without a line end; the limit of 4096 has to apply while reading, or the whole
  // file would be collected as one line.
  WriteText(dir / "no-newline.txt", std::string(8 << 20, '7'));
  struct Case {
    std::string path;
    std::string fragment;
  } cases[] = {
      {dir / "a-directory", "cannot read input file \"" + dir / "a-directory" + "\": it is a directory"},
      {"/dev/zero", "cannot read input file \"/dev/zero\": it is not a regular file"},
      {dir / "fifo", "it is not a regular file"},  // no writer: must not block
      {dir / "missing.txt", "No such file or directory"},
      {dir / "long-line.txt", dir / "long-line.txt" + ":2: the line is longer than 4096 characters"},
      {dir / "no-newline.txt", dir / "no-newline.txt" + ":1: the line is longer than 4096 characters"},
  };
  for (const Case& c : cases) {
    try {
      engine::LoadInputScript(c.path);
      ADD_FAILURE() << c.path << ": accepted";
    } catch (const InputScriptError& e) {
      EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
      // The bound keeps an overlong line from being quoted in its own error message.
      EXPECT_LT(std::string(e.what()).size(), 400u);
    }
  }
}

TEST_F(ScriptedInputTest, FeedsEachEventAtItsFrameInBottomLeftPixels) {
  engine::Scene scene;
  // The returned handle is kept only to ask finished(); the script itself is fed by the steps of
  // the scene.
  auto player = engine::ScriptedInput::Play(Parse(
      "0 move 0 0\n"
      "2 down 0.25 0.1\n"
      "4 move 0.5 0.5\n"
      "5 up 1 1\n"));
  scene.Step(1 / 60.0f);  // frame 1: frame 0 lands here
  EXPECT_EQ(Input::mousePosition(), engine::Vec2(0, 2000));
  EXPECT_FALSE(Input::GetMouseButton());
  scene.Step(1 / 60.0f);  // frame 2
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_TRUE(Input::GetMouseButton());
  EXPECT_EQ(Input::mousePosition(), engine::Vec2(250, 1800));
  // Frame 3 has no event: the press edge is gone after one frame, while the held state lasts until
  // the up.
  scene.Step(1 / 60.0f);
  EXPECT_FALSE(Input::GetMouseButtonDown());
  EXPECT_TRUE(Input::GetMouseButton());
  scene.Step(1 / 60.0f);
  EXPECT_EQ(Input::mousePosition(), engine::Vec2(500, 1000));
  // After frame 4 the up of frame 5 is still waiting, so the script counts as finished only once
  // its last event has been fed.
  EXPECT_FALSE(player->finished());
  scene.Step(1 / 60.0f);
  EXPECT_TRUE(Input::GetMouseButtonUp());
  EXPECT_FALSE(Input::GetMouseButton());
  EXPECT_EQ(Input::mousePosition(), engine::Vec2(1000, 0));
  EXPECT_TRUE(player->finished());
}

// Two scripts feed side by side, the one installed first first (its events are queued
// first), each kept alive by the input until it is reset.
TEST_F(ScriptedInputTest, ScriptsFeedInTheOrderInstalledUntilTheInputIsReset) {
  engine::Scene scene;
  engine::ScriptedInput::Play(Parse("2 down 0.25 0.1\n"));
  engine::ScriptedInput::Play(Parse("2 move 0.5 0.5\n3 up 0.5 0.5\n4 down 1 1\n"));
  // Two frames bring both scripts to frame 2, where the press of the first and the move of the
  // second meet.
  scene.RunFrames(2);
  EXPECT_TRUE(Input::GetMouseButtonDown());
  EXPECT_EQ(Input::mousePosition(), engine::Vec2(500, 1000)) << "the move came after the press";
  Input::Reset();
  EXPECT_FALSE(Input::source);
  // Three more frames would pass the second script's press at frame 4, so a held button here would
  // mean it was still being fed.
  scene.RunFrames(3);
  EXPECT_FALSE(Input::GetMouseButton()) << "a reset input feeds no script";
}

TEST_F(ScriptedInputTest, RecordingReplaysAsTheSameInput) {
  TempDir dir;
  const auto script = Parse(
      "3 down 0.1 0.2\n"
      "3 move 0.15 0.25\n"
      "7 move 0.3333 0.875\n"
      "9 up 0.3333 0.875\n");
  {
    engine::Scene scene;
    engine::ScriptedInput::Play(script);
    auto recording = engine::RecordInputTo(dir / "rec.txt");
    ASSERT_TRUE(recording);
    scene.RunFrames(12);
    EXPECT_FALSE(std::filesystem::exists(dir / "rec.txt")) << "the file takes its place when finished";
    // Finish has to come before the load below, since the recording appears under its final name
    // only then.
    ASSERT_TRUE(recording->Finish());
  }
  const auto replay = engine::LoadInputScript(dir / "rec.txt");
  ASSERT_EQ(replay.size(), script.size());
  for (size_t i = 0; i < script.size(); ++i) {
    EXPECT_EQ(replay[i].frame, script[i].frame) << i;
    EXPECT_EQ(replay[i].action, script[i].action) << i;
    // Positions pass from fraction to pixel and back in float arithmetic, so they are compared
    // with a tolerance, whereas frames and actions must match exactly.
    EXPECT_NEAR(replay[i].x, script[i].x, 1e-6) << i;
    EXPECT_NEAR(replay[i].y, script[i].y, 1e-6) << i;
  }
  std::string error;
  EXPECT_FALSE(engine::RecordInputTo("/nonexistent/rec.txt", &error));
  EXPECT_NE(error.find("/nonexistent/rec.txt"), std::string::npos);
  const std::string full = TestDevice(dir / "full", 7);
  // The recorder reports a full target when it is opened, before any input is lost; the log sink
  // below opens on such a target and reports at its first write.
  EXPECT_FALSE(engine::RecordInputTo(full, &error)) << "a target that takes nothing fails at once";
  EXPECT_EQ(error, "cannot write record file \"" + full + "\": No space left on device");
}

TEST(JsonLinesLogSinkTest, WritesOneVerbatimObjectPerEntry) {
  TempDir dir;
  const std::string path = dir / "run.jsonl";
  // These texts hold characters that JSON must escape. An unescaped newline in the first would
  // split its entry over two lines.
  const std::vector<std::string> texts = {
      "<b>Kelvo SDK:</b>\n <color=#ff0000ff>red</color> ",
      "quote \" backslash \\ tab \t",
      "plain",
  };
  {
    auto sink = engine::JsonLinesLogSink::Open(path);
    ASSERT_TRUE(sink);
    engine::LogEntry e{engine::LogLevel::Warning, texts[0], 42, 0.5};
    // Comparing the raw text also fixes the order of the fields, which a comparison of parsed
    // objects would not notice.
    EXPECT_EQ(engine::JsonLinesLogSink::Line(e),
              R"({"frame":42,"time":0.5,"level":"warning","text":"<b>Kelvo SDK:</b>\n <color=#ff0000ff>red</color> "})");
    sink->Write(e);
    sink->Write({engine::LogLevel::Error, texts[1], 43, 0.75});
    sink->Write({engine::LogLevel::Info, texts[2], 44, 1});
    sink->Write({engine::LogLevel::Info, "bad \xff byte", 45, 1});  // must not throw
  }
  std::istringstream lines(ReadText(path));
  std::string line;
  const char* levels[] = {"warning", "error", "info"};
  for (size_t i = 0; i < texts.size(); ++i) {
    // One getline per entry, in writing order, is what ties texts[i] to frame 42 + i.
    ASSERT_TRUE(std::getline(lines, line));
    auto j = nlohmann::json::parse(line);
    EXPECT_EQ(j["text"], texts[i]);
    EXPECT_EQ(j["level"], levels[i]);
    EXPECT_EQ(j["frame"], 42 + i);
  }
  ASSERT_TRUE(std::getline(lines, line));
  // The byte FF cannot occur in UTF-8, so it comes back as the replacement character U+FFFD,
  // encoded EF BF BD, and the rest of the text is kept.
  EXPECT_EQ(nlohmann::json::parse(line)["text"], "bad \xEF\xBF\xBD byte");

  std::string error;
  EXPECT_FALSE(engine::JsonLinesLogSink::Open("/nonexistent/run.jsonl", &error));
  EXPECT_NE(error.find("/nonexistent/run.jsonl"), std::string::npos);

  const std::string fullDevice = TestDevice(dir / "full", 7);
  auto full = engine::JsonLinesLogSink::Open(fullDevice);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->error(), "");
  full->Write({engine::LogLevel::Info, "lost", 1, 0});
  // Write returns no result here, so a caller learns of the failure from error() or from Finish()
  // returning false.
  EXPECT_EQ(full->error(), "cannot write log file \"" + fullDevice + "\": No space left on device");
  EXPECT_FALSE(full->Finish());
  // The target must still be the device itself: finishing the sink neither removes it nor puts a
  // regular file in its place.
  EXPECT_TRUE(std::filesystem::is_character_file(fullDevice));
}
