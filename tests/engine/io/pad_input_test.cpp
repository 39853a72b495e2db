// Pad buttons in the input layer and in input scripts: face buttons and triggers are the
// game's held pointer, the d-pad, A, Back and Start give the UI's actions, pad lines parse,
// play and record.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "engine/io/scripted_input.h"
#include "engine/io/temp_dir.h"
#include "engine/runtime/input.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"

using engine::Input;
using engine::PadButton;
using engine::PadEvent;
using engine::UiAction;

namespace {

// Input keeps its state in statics, so a button left held by one test would reach the next without
// a reset on both sides.
class PadInputTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetEngineStatics(); }
  void TearDown() override { engine::ResetEngineStatics(); }
  // Plays one frame: the events are pushed first, because BeginFrame is what turns them into the
  // state the getters report. An empty list moves on one frame with the buttons as they were.
  static void Frame(std::initializer_list<PadEvent> pads) {
    for (const PadEvent& p : pads) Input::Push(p);
    Input::BeginFrame();
  }
};

// "pad.txt" is not opened; it is the name the parser puts in front of its error messages.
std::vector<engine::ScriptedPointerEvent> Parse(const std::string& text) {
  std::istringstream in(text);
  return engine::ParseInputScript(in, "pad.txt");
}

}  // namespace

// Each button: whether holding it runs, and the UI action its press gives.
TEST_F(PadInputTest, EachButtonRunsOrGivesItsUiAction) {
  // An empty action means the press gives no UI action at all. A is the only row that both runs
  // and acts.
  const struct {
    PadButton button;
    bool runs;
    std::optional<UiAction> action;
  } rows[] = {
      {PadButton::A, true, UiAction::Activate},  {PadButton::B, true, {}},
      {PadButton::X, true, {}},                  {PadButton::Y, true, {}},
      {PadButton::LeftTrigger, true, {}},        {PadButton::RightTrigger, true, {}},
      {PadButton::DpadUp, false, UiAction::Up},  {PadButton::DpadDown, false, UiAction::Down},
      {PadButton::DpadLeft, false, UiAction::Left}, {PadButton::DpadRight, false, UiAction::Right},
      {PadButton::Back, false, UiAction::Back},  {PadButton::Start, false, UiAction::Pause},
      {PadButton::LeftBumper, false, {}},        {PadButton::RightBumper, false, {}},
      {PadButton::Guide, false, {}},             {PadButton::LeftThumb, false, {}},
      {PadButton::RightThumb, false, {}},
  };
  // A set, so a row given twice counts once and the size check at the end still catches a button
  // with no row.
  std::set<PadButton> covered;
  for (const auto& r : rows) {
    SCOPED_TRACE(engine::PadButtonName(r.button));
    covered.insert(r.button);
    // Each row starts from a clean state, so the release of the row before cannot show up in this
    // one.
    engine::ResetEngineStatics();
    Frame({{r.button, true}});
    EXPECT_EQ(Input::GetMouseButton(), r.runs);
    EXPECT_EQ(Input::GetMouseButtonDown(), r.runs);
    // An empty optional equals no action, so those rows expect false for every a; the others
    // expect true for exactly one.
    for (UiAction a : engine::kAllUiActions) EXPECT_EQ(Input::GetActionDown(a), r.action == a) << static_cast<int>(a);
    // The release edge belongs only to buttons that ran, while afterwards none may read as held.
    Frame({{r.button, false}});
    EXPECT_EQ(Input::GetMouseButtonUp(), r.runs);
    EXPECT_FALSE(Input::GetMouseButton());
  }
  EXPECT_EQ(covered.size(), std::size(engine::kAllPadButtons));
}

TEST_F(PadInputTest, ReleaseCountsOnceNoRunButtonHoldsAndACaptureHidesTheHeldOnes) {
  // Two buttons hold the one pointer. Letting A go leaves the trigger holding it, so the release
  // edge comes only with the second button.
  Frame({{PadButton::A, true}, {PadButton::LeftTrigger, true}});
  Frame({{PadButton::A, false}});
  EXPECT_TRUE(Input::GetMouseButton());
  EXPECT_FALSE(Input::GetMouseButtonUp()) << "the trigger still holds";
  Frame({{PadButton::LeftTrigger, false}});
  EXPECT_TRUE(Input::GetMouseButtonUp());

  Frame({{PadButton::X, true}});
  // X is still down here. The capture hides that press from the next frame on, and its release
  // too, so the game sees no stray button-up.
  Input::CaptureRunKeys();
  Frame({});
  EXPECT_FALSE(Input::GetMouseButton()) << "X clicked a control: the UI's until let go";
  Frame({{PadButton::X, false}});
  EXPECT_FALSE(Input::GetMouseButtonUp());
  Frame({{PadButton::X, true}});
  EXPECT_TRUE(Input::GetMouseButtonDown()) << "a new press is the game's";
}

TEST(PadScriptTest, EveryButtonNameReadsBackAndBadLinesNameTheField) {
  for (PadButton b : engine::kAllPadButtons)
    for (bool down : {true, false}) {
      // Writes a line and parses it back, so the formatter and the parser must agree on each
      // button's name in both states.
      const auto events = Parse(engine::FormatPadLine(7, {b, down}) + "\n");
      ASSERT_EQ(events.size(), 1u);
      EXPECT_TRUE(events[0].isPad);
      EXPECT_EQ(events[0].frame, 7u);
      EXPECT_EQ(events[0].padEvent.button, b);
      EXPECT_EQ(events[0].padEvent.down, down);
    }
  // Pins the literal text, since a round trip alone would pass with any spelling both sides share.
  EXPECT_EQ(engine::FormatPadLine(3, {PadButton::LeftTrigger, true}), "3 pad left_trigger down");
  // Names are matched by case: "a" is a button and "A" is not. The count in a message covers the
  // frame number too, so "5 pad a" has 3 fields.
  const struct {
    const char* line;
    const char* fragment;
  } cases[] = {
      {"5 pad a", "expected \"FRAME pad BUTTON down|up\", got 3 fields"},
      {"5 pad a down now", "got 5 fields"},
      {"5 pad z down", "unknown pad button \"z\""},
      {"5 pad A down", "unknown pad button \"A\""},
      {"5 pad a held", "pad button state \"held\""},
  };
  for (const auto& c : cases) {
    try {
      Parse(std::string("1 pad a down\n") + c.line + "\n");
      ADD_FAILURE() << c.line << ": accepted";
    } catch (const engine::InputScriptError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("pad.txt:2: "), std::string::npos) << what;
      EXPECT_NE(what.find(c.fragment), std::string::npos) << c.line << " -> " << what;
    }
  }
}

TEST_F(PadInputTest, ScriptPlaysPadLinesAtTheirFramesAndTheRecordingReadsBackTheSame) {
  TempDir dir;
  const std::string record = dir / "rec.txt";
  // Started before Play and the first step, so the recording covers the whole script.
  auto recording = engine::RecordInputTo(record);
  ASSERT_TRUE(recording);
  // The b button and the space key overlap: b holds frames 2 to 4, space holds 4 and 5. The
  // pointer therefore stays held when b goes up at 5 and is let go at 6; start at 7 does not hold
  // it.
  const std::string script = "2 pad b down\n3 pad b down\n4 key space down\n5 pad b up\n6 key space up\n7 pad start down\n";
  engine::ScriptedInput::Play(Parse(script));
  engine::Scene scene;
  std::vector<bool> held;
  // The first step is frame 1, so held[i] belongs to frame i + 1 and the first true, at index 1,
  // is frame 2.
  for (int i = 0; i < 8; ++i) {
    scene.Step(1.0f / 60);
    held.push_back(Input::GetMouseButton());
  }
  EXPECT_EQ(held, (std::vector<bool>{false, true, true, true, true, false, false, false}));
  // The recording must be finished before its file is read back.
  ASSERT_TRUE(recording->Finish());
  const std::string text = ReadText(record);
  // Compared as parsed events rather than as text. Of the six script lines five should come back,
  // at the same frames.
  auto back = Parse(text);
  auto sent = Parse(script);
  sent.erase(sent.begin() + 1);  // a repeat of a held button is no event
  ASSERT_EQ(back.size(), sent.size()) << text;
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(back[i].frame, sent[i].frame) << i;
    EXPECT_EQ(back[i].isPad, sent[i].isPad) << i;
    EXPECT_EQ(back[i].padEvent.button, sent[i].padEvent.button) << i;
    EXPECT_EQ(back[i].padEvent.down, sent[i].padEvent.down) << i;
  }
}
