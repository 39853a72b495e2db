// Keys in the input layer and in input scripts: Space and Enter are the game's held pointer,
// key lines parse, play and record.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/runtime/input.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"
#include "engine/io/scripted_input.h"
#include "engine/io/temp_dir.h"

using engine::Input;
using engine::Key;
using engine::KeyEvent;
using engine::PointerEvent;

namespace {

// Drives the static Input directly, without a Scene: each Frame call queues its events and runs
// one BeginFrame, so a test reads as a list of frames. Key and button state carries over between
// calls until the reset.
class KeyInputTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetEngineStatics(); }
  void TearDown() override { engine::ResetEngineStatics(); }
  // One frame's input stage with these events queued.
  static void Frame(std::initializer_list<KeyEvent> keys, std::initializer_list<PointerEvent> pointer = {}) {
    // Keys are queued ahead of pointer events, whatever order a test had in mind; the braces keep
    // the order within each kind.
    for (const KeyEvent& k : keys) Input::Push(k);
    for (const PointerEvent& p : pointer) Input::Push(p);
    Input::BeginFrame();
  }
  // held is a level that lasts across frames, while down and up are edges that show in one frame
  // only. A tap within a single frame sets both edges without held.
  struct Seen {
    bool held, down, up;
  };
  // Reads the game's view, in which run keys and the pointer are merged; Input::PointerHeld() is
  // the view without keys.
  static Seen Game() { return {Input::GetMouseButton(), Input::GetMouseButtonDown(), Input::GetMouseButtonUp()}; }
};

// The label keys.txt appears in error messages only; nothing is read from disk.
std::vector<engine::ScriptedPointerEvent> Parse(const std::string& text) {
  std::istringstream in(text);
  return engine::ParseInputScript(in, "keys.txt");
}

}  // namespace

TEST_F(KeyInputTest, SpaceAndEnterAreTheGamesHeldPointerButNotTheUis) {
  for (Key key : {Key::Space, Key::Enter}) {
    engine::ResetEngineStatics();
    Frame({{key, true}});
    Seen s = Game();
    EXPECT_TRUE(s.held && s.down && !s.up);
    EXPECT_FALSE(Input::PointerHeld()) << "the UI never sees a key as its pointer";
    Frame({{key, true}});  // a repeat changes nothing
    s = Game();
    EXPECT_TRUE(s.held && !s.down && !s.up);
    Frame({{key, false}});
    s = Game();
    EXPECT_TRUE(!s.held && !s.down && s.up);
    Frame({});
    s = Game();
    EXPECT_TRUE(!s.held && !s.down && !s.up);
  }
  Frame({{Key::Escape, true}});
  EXPECT_FALSE(Input::GetMouseButton()) << "only Space and Enter hold";
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
  // With no new event the key stays held, but its press edge has passed.
  Frame({});
  EXPECT_TRUE(Input::GetKey(Key::Escape));
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
}

// Keys give the menus' actions, and another source (a pad) pushes the same ones.
TEST_F(KeyInputTest, KeysAndPushedActionsGiveTheSameUiActions) {
  using engine::UiAction;
  // The inner loop compares every action with the row, so a row also says what must not fire:
  // Shift with Tab gives Previous and not Next as well, and Escape gives Back alone although it is
  // also the default pause key.
  const struct {
    std::vector<Key> held;  // pressed in this order, in one frame
    UiAction action;
  } rows[] = {{{Key::ArrowUp}, UiAction::Up},       {{Key::ArrowDown}, UiAction::Down},
              {{Key::ArrowLeft}, UiAction::Left},   {{Key::ArrowRight}, UiAction::Right},
              {{Key::Tab}, UiAction::Next},         {{Key::Shift, Key::Tab}, UiAction::Previous},
              {{Key::Enter}, UiAction::Activate},   {{Key::Space}, UiAction::Activate},
              {{Key::Escape}, UiAction::Back}};
  for (const auto& row : rows) {
    // Without the reset, keys held by one row would still be down in the next, such as the Shift
    // of the Previous row.
    engine::ResetEngineStatics();
    for (Key k : row.held) Input::Push(KeyEvent{k, true});
    Input::BeginFrame();
    for (UiAction a : engine::kAllUiActions)
      EXPECT_EQ(Input::GetActionDown(a), a == row.action) << static_cast<int>(row.action) << " vs " << static_cast<int>(a);
    Frame({});
    EXPECT_FALSE(Input::AnyActionDown()) << "an action lasts its frame; a held key does not repeat it";
  }
  // Actions are pushed here with no key behind them, as a different input device would do.
  for (UiAction a : engine::kAllUiActions) {
    Input::Push(a);
    Frame({});
    EXPECT_TRUE(Input::GetActionDown(a));
    EXPECT_FALSE(Input::GetMouseButton()) << "a pushed Activate is the menus', never the runner's";
  }
}

// A run key that clicked a control is the UI's until let go: the game sees neither its hold
// nor its release, and the next press is the game's again.
TEST_F(KeyInputTest, ACapturedRunKeyIsHiddenFromTheGameUntilReleased) {
  Frame({{Key::Enter, true}});
  // The capture comes after BeginFrame has already registered the press, so it must also withdraw
  // the down edge of the current frame. The Activate action stays, because the menus are what the
  // key was used for.
  Input::CaptureRunKeys();
  Seen s = Game();
  EXPECT_TRUE(!s.held && !s.down && !s.up);
  EXPECT_TRUE(Input::GetActionDown(engine::UiAction::Activate));
  Frame({});
  s = Game();
  EXPECT_TRUE(!s.held && !s.down && !s.up);
  Frame({{Key::Enter, false}});
  s = Game();
  EXPECT_TRUE(!s.held && !s.down && !s.up) << "nor its release";
  // The release ended the capture even though the game did not see it, so this press counts in
  // full.
  Frame({{Key::Enter, true}});
  s = Game();
  EXPECT_TRUE(s.held && s.down);
}

TEST_F(KeyInputTest, ReleaseCountsOnlyWhenNothingHoldsAnyMore) {
  const engine::Vec2 at{10, 10};
  // Two holders start together, the key and the pointer. The game's hold lasts while either is
  // down, and the up edge comes with the last release: the pointer leaves first without one, then
  // Space gives it.
  Frame({{Key::Space, true}}, {{PointerEvent::Action::Down, at}});
  EXPECT_TRUE(Game().held);
  Frame({}, {{PointerEvent::Action::Up, at}});
  EXPECT_TRUE(Game().held) << "Space still holds";
  EXPECT_FALSE(Game().up);
  Frame({{Key::Space, false}});
  EXPECT_FALSE(Game().held);
  EXPECT_TRUE(Game().up);
  // A key press and release within one frame is a tap: down and up, not held.
  Frame({{Key::Enter, true}, {Key::Enter, false}});
  const Seen s = Game();
  EXPECT_TRUE(!s.held && s.down && s.up);
}

TEST(KeyScriptTest, KeyLinesParseInFrameOrder) {
  // Key lines and pointer lines share one ordering: frames 3, 2, 9, 4, 4 come out as 2, 3, 4, 4,
  // 9.
  auto events = Parse("3 key space down\n2 down 0.5 0.5\n9 key f11 up\n4 key escape down\n4 key enter up\n");
  ASSERT_EQ(events.size(), 5u);
  EXPECT_FALSE(events[0].isKey);
  EXPECT_TRUE(events[1].isKey);
  EXPECT_EQ(events[1].frame, 3u);
  EXPECT_EQ(events[1].keyEvent.key, Key::Space);
  EXPECT_TRUE(events[1].keyEvent.down);
  EXPECT_EQ(events[2].keyEvent.key, Key::Escape);
  EXPECT_EQ(events[3].keyEvent.key, Key::Enter) << "same frame keeps file order";
  EXPECT_FALSE(events[3].keyEvent.down);
  EXPECT_EQ(events[4].keyEvent.key, Key::F11);
}

// Key names are matched with their case, and the frame field is checked for key lines as it is for
// pointer lines.
TEST(KeyScriptTest, MalformedKeyLineNamesFileLineAndField) {
  struct Case {
    const char* line;
    const char* fragment;
  } cases[] = {
      {"5 key space", "expected \"FRAME key NAME down|up\", got 3 fields"},
      {"5 key space down now", "got 5 fields"},
      {"5 key pageup down", "unknown key \"pageup\""},
      {"5 key SPACE down", "unknown key \"SPACE\""},
      {"5 key space pressed", "key state \"pressed\""},
      {"x key space down", "frame \"x\""},
  };
  for (const Case& c : cases) {
    try {
      Parse(std::string("1 key enter down\n") + c.line + "\n");
      ADD_FAILURE() << c.line << ": accepted";
    } catch (const engine::InputScriptError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find("keys.txt:2: "), std::string::npos) << what;
      EXPECT_NE(what.find(c.fragment), std::string::npos) << c.line << " -> " << what;
    }
  }
}

TEST_F(KeyInputTest, ScriptPlaysKeysAtTheirFramesAndTheRecordingReadsBackTheSame) {
  TempDir dir;
  const std::string record = dir / "rec.txt";
  // Recording starts before the first step so that no applied event is missed.
  auto recording = engine::RecordInputTo(record);
  ASSERT_TRUE(recording);
  const std::string script = "2 key space down\n2 key space down\n4 down 0.5 0.5\n6 key space up\n7 up 0.5 0.5\n";
  engine::ScriptedInput::Play(Parse(script));
  engine::Scene scene;
  std::vector<bool> held;
  // Steps 0 to 7 are frames 1 to 8, so held[i] belongs to frame i + 1.
  for (int i = 0; i < 8; ++i) {
    scene.Step(1.0f / 60);
    held.push_back(Input::GetMouseButton());
  }
  // Space holds from frame 2 and is released at 6, the pointer holds from 4 and is released at 7.
  // They overlap, so the hold runs unbroken over frames 2 to 6.
  EXPECT_EQ(held, (std::vector<bool>{false, true, true, true, true, true, false, false}));
  ASSERT_TRUE(recording->Finish());
  const std::string text = ReadText(record);
  // The repeated press is not an event; what was applied reads back as the same events.
  auto back = Parse(text);
  auto sent = Parse(script);
  // Index 1 is the second press of Space at frame 2, which changed nothing when it was applied and
  // so was not recorded.
  sent.erase(sent.begin() + 1);
  ASSERT_EQ(back.size(), sent.size()) << text;
  for (size_t i = 0; i < sent.size(); ++i) {
    EXPECT_EQ(back[i].frame, sent[i].frame);
    EXPECT_EQ(back[i].isKey, sent[i].isKey);
    if (sent[i].isKey) {
      EXPECT_EQ(back[i].keyEvent.key, sent[i].keyEvent.key);
      EXPECT_EQ(back[i].keyEvent.down, sent[i].keyEvent.down);
    }
  }
}

// Every key has its row (script name, label, code) and a code names its key back.
TEST_F(KeyInputTest, EveryKeyHasItsNamesAndItsCodeNamesItBack) {
  for (Key k : engine::kAllKeys) {
    const engine::KeyInfo& info = engine::InfoOf(k);
    EXPECT_EQ(info.key, k) << info.scriptName;
    // A code of 0 stands for having none, so there is no way back from it to the key; the lookup
    // of 0 further down must fail for the same reason.
    if (info.code == 0) continue;
    Key back = Key::Space;
    ASSERT_TRUE(engine::KeyFromCode(info.code, back)) << info.scriptName;
    EXPECT_EQ(back, k);
  }
  EXPECT_EQ(engine::InfoOf(Key::J).code, 'J');
  EXPECT_STREQ(engine::InfoOf(Key::Digit7).scriptName, "7");
  Key none = Key::Space;
  EXPECT_FALSE(engine::KeyFromCode(0, none));
  EXPECT_FALSE(engine::KeyFromCode('j', none)) << "codes are the capitals";
}

// A chosen run key holds as Space did, and Space no longer runs (it still clicks in the
// menus); Enter always runs. A chosen pause key gives Pause; Esc stays Back.
TEST_F(KeyInputTest, AChosenRunKeyRunsAndAChosenPauseKeyPauses) {
  // The choice replaces Space as run key but leaves Enter in force, so two keys can hold the run
  // at once in the steps that follow.
  Input::SetRunKey(Key::J);
  Input::SetPauseKey(Key::P);
  Frame({{Key::Space, true}});
  EXPECT_FALSE(Game().held);
  EXPECT_TRUE(Input::GetActionDown(engine::UiAction::Activate));
  // Space is let go and J pressed in one frame. The down edge appears because the earlier Space
  // was not a hold for the game.
  Frame({{Key::Space, false}, {Key::J, true}});
  EXPECT_TRUE(Game().held && Game().down);
  Frame({{Key::Enter, true}});
  EXPECT_TRUE(Game().held);
  Frame({{Key::J, false}});
  EXPECT_TRUE(Game().held) << "Enter still holds";
  Frame({{Key::Enter, false}});
  // J went first and Enter last, so the up edge belongs to the release of Enter.
  EXPECT_TRUE(Game().up);
  Frame({{Key::P, true}});
  EXPECT_TRUE(Input::GetActionDown(engine::UiAction::Pause));
  EXPECT_FALSE(Input::GetActionDown(engine::UiAction::Back));
  Frame({{Key::P, false}, {Key::Escape, true}});
  EXPECT_TRUE(Input::GetActionDown(engine::UiAction::Back));
  EXPECT_FALSE(Input::GetActionDown(engine::UiAction::Pause));
  // J is pressed afresh here, after its earlier release, so that there is a live hold for the
  // capture to hide.
  Frame({{Key::Escape, false}, {Key::J, true}});
  Input::CaptureRunKeys();
  EXPECT_FALSE(Game().held) << "a chosen run key is captured as Space is";
  // The reset also restores the chosen keys to Space and Escape, so a choice made in one test does
  // not reach the next.
  engine::ResetEngineStatics();
  EXPECT_EQ(Input::runKey(), Key::Space);
  EXPECT_EQ(Input::pauseKey(), Key::Escape);
}
