// A pad plays as the pointer and the keys do: the same dominoes laid on the same frames
// whichever holds, the d-pad and A move and click the one focus as the arrows and Enter do,
// Start pauses and resumes, B goes back in the menus and runs in play. Every line goes
// through the input script's reader, as a --input file's would.
#include <set>
#include <sstream>

#include "engine/io/scripted_input.h"
#include "game_test_support.h"
#include "gameplay/finish_brain.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "shell/game_states.h"
#include "ui/focus_navigator.h"

namespace {

State* StateOf(const GameWorld& w) { return w.shell.gameManager->stateMachine().currentState(); }

// Pushes one script line ("pad a down", "key space up", "down 0.5 0.65") for the next frame.
void Send(const std::string& line) {
  std::istringstream in("0 " + line + "\n");
  for (const engine::ScriptedPointerEvent& e : engine::ParseInputScript(in, "test")) {
    if (e.isPad) engine::Input::Push(e.padEvent);
    else if (e.isKey) engine::Input::Push(e.keyEvent);
    else engine::Input::Push({e.action, engine::ScriptToPixels(e.x, e.y, engine::Screen::width(), engine::Screen::height())});
  }
}

int Laid() { return static_cast<int>(PlayerStackController::Instance->falseDominos.size()); }

struct Trace {
  std::vector<int> laid;  // dominoes laid after each frame
  engine::Vec3 stoppedAt;
  std::string outcome;
};

// Level 1 from Play with one holder: held 500 frames, let go 60, held to the finish, a tap.
Trace PlayLevel(GameWorld& w, const std::string& down, const std::string& up) {
  Trace t;
  EXPECT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  auto run = [&](int frames, const std::function<bool()>& until = {}) {
    for (int i = 0; i < frames && !(until && until()); ++i) {
      w.scene->RunFrames(1);
      t.laid.push_back(Laid());
    }
  };
  Send(down);
  run(500);
  Send(up);
  run(60);
  t.stoppedAt = PlayerMoveController::Instance()->transform().position();
  Send(down);
  run(60 * 60, [] { return FinishBrain::Instance() && FinishBrain::Instance()->waitingForTap(); });
  Send(up);
  run(1);
  Send(down);
  run(1);
  Send(up);
  run(60 * 30, [&] { return StateOf(w) == LevelSuccessState::Instance || StateOf(w) == LevelFailedState::Instance; });
  t.outcome = StateOf(w) == LevelSuccessState::Instance ? "completed" : "not completed";
  return t;
}

}  // namespace

TEST(Gamepad, EveryFaceButtonAndTriggerRunsExactlyAsAHeldPointer) {
  GameWorld pw;
  const Trace pointer = PlayLevel(pw, "down 0.5 0.65", "up 0.5 0.65");
  ASSERT_EQ(pointer.outcome, "completed");
  ASSERT_GT(pointer.laid[499], 5);
  const struct {
    const char* down;
    const char* up;
  } holders[] = {{"key space down", "key space up"}, {"pad a down", "pad a up"},
                 {"pad b down", "pad b up"},         {"pad x down", "pad x up"},
                 {"pad y down", "pad y up"},         {"pad left_trigger down", "pad left_trigger up"},
                 {"pad right_trigger down", "pad right_trigger up"}};
  for (const auto& h : holders) {
    SCOPED_TRACE(h.down);
    GameWorld w;
    const Trace t = PlayLevel(w, h.down, h.up);
    EXPECT_EQ(t.laid, pointer.laid) << "the same dominoes on the same frames";
    EXPECT_EQ(t.stoppedAt, pointer.stoppedAt);
    EXPECT_EQ(t.outcome, "completed") << "a press at the finish topples the line";
  }
}

// The other buttons do not run; with two run buttons held, letting one go keeps running.
TEST(Gamepad, OnlyTheRunButtonsRunAndTheLastOneLetGoStops) {
  for (const char* button : {"dpad_down", "left_bumper", "right_thumb", "guide"}) {
    SCOPED_TRACE(button);
    GameWorld w;
    ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
    Send(std::string("pad ") + button + " down");
    w.scene->RunFrames(120);
    EXPECT_EQ(Laid(), 0);
    EXPECT_EQ(StateOf(w), GamePlayState::Instance);
  }
  GameWorld w;
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  Send("pad a down");
  Send("pad right_trigger down");
  w.scene->RunFrames(10);
  Send("pad a up");
  w.scene->RunFrames(10);
  EXPECT_EQ(PlayerMoveController::Instance()->pathFollower->speed, 20) << "the trigger still holds";
  Send("pad right_trigger up");
  w.scene->RunFrames(10);
  EXPECT_EQ(PlayerMoveController::Instance()->pathFollower->speed, 0);
}

namespace {

// The focus, the state and the screen on top after each word, played by keys or by the pad.
std::vector<std::string> Walk(const std::vector<std::string>& lines) {
  GameWorld w(UI_TYPE::Runner, 1, [](topple::GameSettings& s) { s.unlockAllLevels = true; });
  auto* nav = w.scene->FindObjectOfType<FocusNavigator>();
  std::vector<std::string> seen;
  for (const std::string& line : lines) {
    Send(line + " down");
    w.scene->RunFrames(1);
    Send(line + " up");
    w.scene->RunFrames(3);
    std::string s = nav->focused() && nav->visible() ? nav->focused()->gameObject().name() : "-";
    for (const char* screen : {"LevelSelectScreen", "SettingsPanel", "GameOptionsScreen"})
      if (w.scene->Find(screen)) s += std::string(" over ") + screen;
    const std::pair<State*, const char*> states[] = {{MainMenuState::Instance, "menu"},
                                                     {GamePlayState::Instance, "play"},
                                                     {PauseState::Instance, "pause"}};
    for (const auto& [state, name] : states)
      if (StateOf(w) == state) s += std::string(" in ") + name;
    seen.push_back(s);
  }
  return seen;
}

}  // namespace

// The d-pad moves the one focus as the arrows do, A clicks as Enter does, and B (or Back)
// closes a screen as Esc does.
TEST(Gamepad, TheDpadAButtonAndBDriveTheMenuFocusAsTheKeysDo) {
  const struct {
    const char* key;
    const char* pad;
  } words[] = {{"arrowdown", "dpad_down"}, {"arrowright", "dpad_right"}, {"enter", "a"}, {"arrowdown", "dpad_down"},
               {"escape", "b"}, {"arrowleft", "dpad_left"}, {"arrowup", "dpad_up"}, {"enter", "a"},
               {"escape", "back"}, {"arrowup", "dpad_up"}, {"enter", "a"}, {"enter", "a"}};
  std::vector<std::string> keys, pad;
  for (const auto& w : words) {
    keys.push_back(std::string("key ") + w.key);
    pad.push_back(std::string("pad ") + w.pad);
  }
  const std::vector<std::string> byKeys = Walk(keys), byPad = Walk(pad);
  EXPECT_EQ(byPad, byKeys);
  const std::set<std::string> distinct(byPad.begin(), byPad.end());
  EXPECT_GE(distinct.size(), 4u) << "the walk moved the focus and opened screens";
  bool opened = false;
  for (const std::string& s : byPad) opened = opened || s.find(" over ") != std::string::npos;
  EXPECT_TRUE(opened);
  std::string walk;
  for (const std::string& s : byPad) walk += "\n  " + s;
  EXPECT_NE(byPad.back().find(" in play"), std::string::npos) << "A on a level tile starts it:" << walk;
}

// Start pauses and resumes; B resumes from the pause screen and the B held does not then run;
// in play B runs and never pauses; Back pauses as Esc does.
TEST(Gamepad, StartPausesAndResumesAndBIsBackOnlyOutsidePlay) {
  GameWorld w;
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  auto tap = [&](const std::string& button) {
    Send("pad " + button + " down");
    w.scene->RunFrames(1);
    Send("pad " + button + " up");
    w.scene->RunFrames(2);
  };
  tap("start");
  EXPECT_EQ(StateOf(w), PauseState::Instance);
  tap("start");
  EXPECT_EQ(StateOf(w), GamePlayState::Instance);
  tap("back");
  EXPECT_EQ(StateOf(w), PauseState::Instance);
  Send("pad b down");
  w.scene->RunFrames(20);
  EXPECT_EQ(StateOf(w), GamePlayState::Instance) << "B on the pause screen resumes";
  EXPECT_EQ(PlayerMoveController::Instance()->pathFollower->speed, 0) << "the B that resumed does not run";
  Send("pad b up");
  w.scene->RunFrames(1);
  Send("pad b down");
  w.scene->RunFrames(20);
  EXPECT_EQ(StateOf(w), GamePlayState::Instance) << "B in play is a run button";
  EXPECT_EQ(PlayerMoveController::Instance()->pathFollower->speed, 20);
}
