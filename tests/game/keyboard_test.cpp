// The keyboard plays the game: Space held runs the runner exactly as a held pointer, a key
// tap topples the line at the finish, Esc pauses and resumes, Space on the menu starts.
#include "engine/render/app.h"
#include "game_test_support.h"
#include "gameplay/finish_brain.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "shell/game_states.h"
#include "shell/player_options.h"
#include "shell/vortan_level_manager.h"
#include "gameplay/path_walker.h"

namespace {

// Compares by pointer: a state is current when the shell's state machine holds that state's own
// Instance.
bool InState(const GameWorld& w, State* s) { return w.shell.gameManager->stateMachine().currentState() == s; }

// A key pressed on one frame and released on the next.
void Key(GameWorld& w, engine::Key k) {
  engine::Input::Push(engine::KeyEvent{k, true});
  w.scene->RunFrames(1);
  engine::Input::Push(engine::KeyEvent{k, false});
  w.scene->RunFrames(1);
}

// What two runs are compared by. The first two fields are read mid-run, just after the long hold
// ends, the last one once the level is over.
struct Outcome {
  int laid;
  engine::Vec3 at;
  std::string outcome;
};

// Plays level 1 with one way of holding: 500 frames held, release, then a tap at the finish.
Outcome Play(GameWorld& w, bool keyboard, engine::Key key = engine::Key::Space) {
  // Play is tapped with the pointer in both modes, so the runs differ only in how the hold is
  // sent.
  EXPECT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  auto hold = [&](bool down) {
    if (keyboard) engine::Input::Push(engine::KeyEvent{key, down});
    else down ? w.Down() : w.Up();
  };
  hold(true);
  w.scene->RunFrames(500);
  hold(false);
  // The release gets a frame to take effect before the readings are taken.
  w.scene->RunFrames(1);
  Outcome r{static_cast<int>(PlayerStackController::Instance->falseDominos.size()),
        PlayerMoveController::Instance()->transform().position(), ""};
  hold(true);
  // The hold carries the runner on to the finish. Instance() is tested before it is used, and the
  // wait gives up after 60 * 60 = 3600 frames.
  EXPECT_TRUE(w.scene->RunUntil([] { return FinishBrain::Instance() && FinishBrain::Instance()->waitingForTap(); },
                                60 * 60));
  // The key or pointer is still down from the run, so it has to come up for a frame first;
  // otherwise the next hold(true) would be no new press.
  hold(false);
  w.scene->RunFrames(1);
  hold(true);
  w.scene->RunFrames(1);
  hold(false);
  w.scene->RunUntil([&] { return InState(w, LevelSuccessState::Instance) || InState(w, LevelFailedState::Instance); },
                    60 * 30);
  // A run that reaches neither end state within 1800 frames also reads as "not completed", the
  // same as a failed level.
  r.outcome = InState(w, LevelSuccessState::Instance) ? "completed" : "not completed";
  return r;
}

}  // namespace

TEST(Keyboard, SpaceOrEnterHeldRunsExactlyAsAHeldPointer) {
  GameWorld pw;
  const Outcome pointer = Play(pw, false);
  // Guards the comparison below: two runs that laid nothing would also match.
  ASSERT_GT(pointer.laid, 5);
  for (engine::Key key : {engine::Key::Space, engine::Key::Enter}) {
    GameWorld kw;
    const Outcome keys = Play(kw, true, key);
    EXPECT_EQ(keys.laid, pointer.laid);
    // Exact equality, with no tolerance: the same input on the same frames must give the same
    // position.
    EXPECT_EQ(keys.at, pointer.at);
    EXPECT_EQ(keys.outcome, pointer.outcome);
  }
  EXPECT_EQ(pointer.outcome, "completed") << "a key tap at the finish topples the line as a tap does";
}

// A keyboard-only player goes on from the completed card: Enter is Next, then Enter on the
// menu plays level 2, and the Enter that clicked does not also run the runner.
TEST(Keyboard, EnterOnTheCompletedCardGoesOnToTheNextLevel) {
  GameWorld w;
  ASSERT_EQ(Play(w, true, engine::Key::Space).outcome, "completed");
  w.scene->RunFrames(120);  // the card arrives
  Key(w, engine::Key::Enter);
  EXPECT_TRUE(InState(w, MainMenuState::Instance));
  EXPECT_EQ(VortanLevelManager::Instance()->currentLevel->levelId, 2);
  // Pushed without a release, so the key stays down across the change from menu to game.
  engine::Input::Push(engine::KeyEvent{engine::Key::Enter, true});
  w.scene->RunFrames(30);
  EXPECT_TRUE(InState(w, GamePlayState::Instance));
  EXPECT_EQ(PlayerMoveController::Instance()->pathFollower->speed, 0) << "the Enter held since the click does not run";
  engine::Input::Push(engine::KeyEvent{engine::Key::Enter, false});
  w.scene->RunFrames(1);
  engine::Input::Push(engine::KeyEvent{engine::Key::Enter, true});
  w.scene->RunFrames(10);
  EXPECT_EQ(PlayerMoveController::Instance()->pathFollower->speed, 20) << "a new press runs";
}

TEST(Keyboard, EscPausesAndResumesAndSpaceStartsFromTheMenu) {
  GameWorld w;
  auto key = [&](engine::Key k) { Key(w, k); };
  key(engine::Key::Escape);
  EXPECT_TRUE(InState(w, MainMenuState::Instance)) << "Esc on the menu does nothing";
  key(engine::Key::Space);
  EXPECT_TRUE(InState(w, GamePlayState::Instance));
  key(engine::Key::Escape);
  EXPECT_TRUE(InState(w, PauseState::Instance));
  EXPECT_EQ(engine::Time::timeScale(), 0);
  // Time scale is 0 here, yet the key must still be handled, so input cannot depend on scaled
  // time.
  key(engine::Key::Escape);
  EXPECT_TRUE(InState(w, GamePlayState::Instance));
  EXPECT_EQ(engine::Time::timeScale(), 1);
  key(engine::Key::Escape);
  key(engine::Key::Space);
  EXPECT_TRUE(InState(w, GamePlayState::Instance)) << "Space on the pause panel is its Resume";
}

TEST(Keyboard, F11SwitchesFullscreenAndKeepsTheChoice) {
  GameWorld w;
  EXPECT_FALSE(player_options::Fullscreen());
  engine::Input::Push(engine::KeyEvent{engine::Key::F11, true});
  w.scene->RunFrames(2);
  EXPECT_TRUE(player_options::Fullscreen());
  EXPECT_TRUE(engine::render::Application::fullscreenRequested());
  // F11 is still down from the first press, so it is released before it is pressed again. Both
  // events fall in one frame, and the switch must still happen: looking only at the key's state at
  // the end of the frame would miss it.
  engine::Input::Push(engine::KeyEvent{engine::Key::F11, false});
  engine::Input::Push(engine::KeyEvent{engine::Key::F11, true});
  w.scene->RunFrames(1);
  EXPECT_FALSE(player_options::Fullscreen());
  EXPECT_FALSE(engine::render::Application::fullscreenRequested());
}

TEST(Keyboard, AnOpenScreenOnTheMenuTakesTheKeysAndEscClosesIt) {
  GameWorld w;
  auto key = [&](engine::Key k) { Key(w, k); };
  for (const char* opener : {"LevelsButton", shell_buttons::kSettings}) {
    SCOPED_TRACE(opener);
    ASSERT_TRUE(w.shell.Tap(opener));
    const char* screen = opener[0] == 'L' ? "LevelSelectScreen" : "SettingsPanel";
    ASSERT_TRUE(w.scene->Find(screen));
    key(engine::Key::Escape);
    EXPECT_FALSE(w.scene->Find(screen));
  }
  // With both screens closed the menu has the keys back, so Enter starts the level again.
  key(engine::Key::Enter);
  EXPECT_TRUE(InState(w, GamePlayState::Instance));
}
