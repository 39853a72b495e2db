/*
 * Drives the whole shell through its buttons and level events and checks the order in which the
 * parts react. A button reaches the game manager and the level manager through the input object;
 * the game manager exits the current state and enters the next, which switches the panels, while
 * the level manager builds and reports levels. The tests compare the log lines left since ClearLog
 * with an exact sequence, along with the current state, time scale and stored level. The first
 * state is entered in the first frame, so RunFrames(1) must come between Build and the first tap.
 */
#include "shell/game_manager.h"

#include <algorithm>

#include "shell/level_changer.h"

#include "engine/io/settings_store.h"
#include "ui/shell_scene_builder.h"
#include "shell_test_support.h"

namespace {

namespace b = shell_buttons;

class GameManagerTest : public ShellTest {
 protected:
  ShellScene Build(ShellSceneOptions options = {}) {
    ShellScene s = BuildShellScene(*scene_, options);
    return s;
  }
  // The flow lines: state, input, game manager, UI and direct lines, without the per-tick
  // fixed and late lines and the singleton lookups.
  std::vector<std::string> Flow() const {
    std::vector<std::string> out;
    for (const std::string& l : LinesWithoutTicks()) {
      // rfind with position 0 matches at the start of the line only, so a line that merely
      // contains one of these words is kept.
      if (l.rfind("Singleton: ", 0) == 0 || l.rfind("Audio: ", 0) == 0) continue;
      out.push_back(l);
    }
    return out;
  }
  static size_t Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
  // Null between Build and the first frame. States are compared by address with their static
  // Instance.
  State* Current(const ShellScene& s) { return s.gameManager->stateMachine().currentState(); }
};

TEST_F(GameManagerTest, StartEntersTheMainMenuWithTheStoredLevelBuilt) {
  // Must be stored before Build, because the level is already built while the scene loads.
  engine::Settings::Current().SetInt("level", 2);
  ShellScene s = Build();
  // Woken at load: the stored level exists, no level start was raised, nothing is current.
  ASSERT_TRUE(s.levelManager->currentLevelObject);
  EXPECT_EQ(s.levelManager->currentLevelObject->name(), "Level2(Clone)");
  EXPECT_EQ(Current(s), nullptr);
  EXPECT_EQ(Flow(), (std::vector<std::string>{"analytics started 2", "TESSARO Level start :2"}));
  ClearLog();
  scene_->RunFrames(1);
  EXPECT_EQ(Current(s), MainMenuState::Instance);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Flow(), (std::vector<std::string>{"GameManager: Starting", "State: Current state is settings up",
                                              "State: MainMenuState entered", "UI: Main Menu panel is activated"}));
}

TEST_F(GameManagerTest, PlayPauseResumeRunsTheGameplayEntryTwiceOnResume) {
  ShellScene s = Build();
  scene_->RunFrames(1);
  ClearLog();
  ASSERT_TRUE(s.Tap(b::kPlay));
  EXPECT_EQ(Current(s), GamePlayState::Instance);
  // No level start happened since start-up, so the first play enters once.
  EXPECT_EQ(Flow(), (std::vector<std::string>{"Input: Play button clicked", "GameManager: Game is starting",
                                              "State: MainMenuState exited", "UI: Main Menu panel is deactivated",
                                              "State: Current state is settings up", "State: Gameplay state Entered",
                                              "UI: Gameplay panel is activated"}));
  ASSERT_TRUE(s.Tap(b::kPause));
  EXPECT_EQ(Current(s), PauseState::Instance);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  ClearLog();
  // The time scale is 0 here, yet the tap still works: frames and input go on while the game is
  // paused.
  ASSERT_TRUE(s.Tap(b::kResume));
  // One exit from the pause but two entries into gameplay, both within the tap itself. After a
  // restart the second entry waits for the next tick instead. Whatever the entry does must
  // therefore bear being run twice in a row.
  EXPECT_EQ(Flow(), (std::vector<std::string>{
                        "Input: Resume button clicked", "Resume button clicked", "GameManager: Game is resumed",
                        "State: PauseState exited", "UI: Pause panel is deactivated",
                        "State: Current state is settings up", "State: Gameplay state Entered",
                        "UI: Gameplay panel is activated", "State: Gameplay state Entered",
                        "UI: Gameplay panel is activated"}));
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(GameManagerTest, HomeFromPauseRecreatesTheLevelBeforeTheMainMenu) {
  ShellScene s = Build();
  scene_->RunFrames(1);
  s.Tap(b::kPlay);
  s.Tap(b::kPause);
  // The reference turns false once its object is destroyed, which tells the old level from the one
  // built in its place.
  engine::Ref<engine::GameObject> before = s.levelManager->currentLevelObject;
  ClearLog();
  ASSERT_TRUE(s.Tap(b::kHome));
  // The new level is started before the pause state is left, so the main menu opens over a level
  // that already exists.
  EXPECT_EQ(Flow(), (std::vector<std::string>{
                        "Input: Home button clicked", "GameManager: Going back to home page!", "analytics started 1",
                        "TESSARO Level start :1", "State: PauseState exited", "UI: Pause panel is deactivated",
                        "State: Current state is settings up", "State: MainMenuState entered",
                        "UI: Main Menu panel is activated"}));
  EXPECT_EQ(Current(s), MainMenuState::Instance);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(before);  // destroyed at the end of the tap's frame
  EXPECT_TRUE(s.levelManager->currentLevelObject);
  // Home left the gameplay state marked: the next play enters, and its first tick enters again.
  ClearLog();
  // The log is not cleared between the two counts, so the second one includes the first: 1 entry
  // from the tap, then 2 in total.
  s.Tap(b::kPlay);
  EXPECT_EQ(Count(Flow(), "State: Gameplay state Entered"), 1u);
  scene_->RunFrames(1);
  EXPECT_EQ(Count(Flow(), "State: Gameplay state Entered"), 2u);
}

TEST_F(GameManagerTest, RetryPausesAndRestartReentersGameplayOnTheNextTick) {
  ShellScene s = Build();
  scene_->RunFrames(1);
  s.Tap(b::kPlay);
  s.Tap(b::kPause);
  ASSERT_TRUE(s.Tap(b::kRetry));
  EXPECT_EQ(Current(s), RetryState::Instance);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  ClearLog();
  // Click() acts at once and runs no frame, which keeps the effects of the click apart from those
  // of the tick that follows.
  ASSERT_TRUE(s.FindButton(b::kRestartLevel)->Click());
  // The level is recreated first, then gameplay is entered at once.
  EXPECT_EQ(Flow(), (std::vector<std::string>{
                        "Input: Restart Level button clicked", "analytics started 1", "TESSARO Level start :1",
                        "GameManager: Game is starting", "State: RetryState exited", "UI: Retry panel is deactivated",
                        "State: Current state is settings up", "State: Gameplay state Entered",
                        "UI: Gameplay panel is activated"}));
  ClearLog();
  scene_->RunFrames(1);
  EXPECT_EQ(Flow(), (std::vector<std::string>{"State: Gameplay state Entered", "UI: Gameplay panel is activated"}));
}

TEST_F(GameManagerTest, SuccessThenNextLevelAndFailThenRestart) {
  ShellScene s = Build();
  scene_->RunFrames(1);
  s.Tap(b::kPlay);
  ClearLog();
  // Called on the level manager directly, as the level's own content would do when it is won.
  s.levelManager->Success();
  // The state changes inside the raise, before the report of the same call.
  EXPECT_EQ(Flow(), (std::vector<std::string>{"GameManager: Level is completed", "State: Gameplay state Exited",
                                              "UI: Gameplay panel is deactivated",
                                              "State: Current state is settings up", "State: LevelSuccessState Entered",
                                              "UI: Level completed panel is activated", "analytics completed 1",
                                              "TESSARO Level completed :1"}));
  ClearLog();
  // This button leads to the main menu, although the game manager logs the line of a game start.
  // Play has to be pressed again before level 2 can be won or lost.
  ASSERT_TRUE(s.Tap(b::kNextLevel));
  EXPECT_EQ(Current(s), MainMenuState::Instance);
  EXPECT_EQ(engine::Settings::Current().GetInt("level"), 2);
  EXPECT_EQ(Flow(), (std::vector<std::string>{"Input: Next Level button clicked", "analytics started 2",
                                              "TESSARO Level start :2", "GameManager: Game is starting",
                                              "State: LevelSuccessState exited",
                                              "UI: Level completed panel is deactivated",
                                              "State: Current state is settings up", "State: MainMenuState entered",
                                              "UI: Main Menu panel is activated"}));
  s.Tap(b::kPlay);
  s.levelManager->Fail();
  // The second call must change nothing: the attempt has already failed, and the report below is
  // expected once.
  s.levelManager->Fail();
  EXPECT_EQ(Current(s), LevelFailedState::Instance);
  EXPECT_EQ(Count(Lines(), "TESSARO Level failed :2"), 1u);
  ClearLog();
  ASSERT_TRUE(s.Tap(b::kRestartLevel));
  EXPECT_EQ(Current(s), GamePlayState::Instance);
  // Restarting gives a fresh attempt with the flag cleared; with the flag still set, a later
  // failure would be ignored like the repeated one above.
  EXPECT_FALSE(s.levelManager->currentLevel->IsLevelFailed);
}

TEST_F(GameManagerTest, PlayAfterCompletionReplaysTheCompletedAttempt) {
  ShellScene s = Build();
  scene_->RunFrames(1);
  s.Tap(b::kPlay);
  s.levelManager->Success();
  s.input->PlayButton();  // bound nowhere in the default layout, but any trigger works from any state
  EXPECT_EQ(Current(s), GamePlayState::Instance);
  ClearLog();
  // Play returned to gameplay without building a new level, so the attempt still counts as
  // completed. A second success is then ignored: no state change and no report.
  s.levelManager->Success();
  EXPECT_EQ(Current(s), GamePlayState::Instance);
  EXPECT_TRUE(Lines("TESSARO").empty());
}

TEST_F(GameManagerTest, PreviousLevelStartsTheSameLevelTwice) {
  ShellScene s = Build();
  scene_->RunFrames(1);
  s.Tap(b::kPlay);
  ASSERT_TRUE(s.Tap(b::kAdmin));
  ClearLog();
  // From level 1 the step back wraps around to 3.
  ASSERT_TRUE(s.Tap(b::kPreLevel));
  // Level 3 is started once by the button and again after the main menu is entered. The first copy
  // is thus built and dropped within one tap, and analytics counts two starts.
  EXPECT_EQ(Flow(), (std::vector<std::string>{
                        "Input: Pre Level button clicked", "analytics started 3", "TESSARO Level start :3",
                        "GameManager: Pre level setted", "State: Gameplay state Exited",
                        "UI: Gameplay panel is deactivated", "State: Current state is settings up",
                        "State: MainMenuState entered", "UI: Main Menu panel is activated", "analytics started 3",
                        "TESSARO Level start :3"}));
  EXPECT_EQ(Current(s), MainMenuState::Instance);
  // Only one level's content outlives the frame.
  EXPECT_EQ(scene_->FindObjectsOfType<KelvoStandardUtils::Scripts::Core::LevelChanger>().size(), 1u);
}

TEST_F(GameManagerTest, ResetDuringGameplayKeepsTheStateAndReentersOnTheNextTick) {
  // Starting at 3 makes the reset visible, both in the stored number and in the level that is
  // started.
  engine::Settings::Current().SetInt("level", 3);
  ShellScene s = Build();
  scene_->RunFrames(1);
  s.Tap(b::kPlay);
  s.Tap(b::kAdmin);
  ClearLog();
  ASSERT_TRUE(s.Tap(b::kResetLevels));
  // The reset replaces the level under a running game: gameplay is neither left nor entered during
  // the tap, as the lines below show.
  EXPECT_EQ(Current(s), GamePlayState::Instance);
  EXPECT_EQ(engine::Settings::Current().GetInt("level"), 1);
  // The tap ran over two frames: the first tick after the click re-enters gameplay.
  EXPECT_EQ(Flow(), (std::vector<std::string>{"Input: Reset Levels button clicked", "analytics started 1",
                                              "TESSARO Level start :1"}));
  ClearLog();
  scene_->RunFrames(1);
  EXPECT_EQ(Flow(), (std::vector<std::string>{"State: Gameplay state Entered", "UI: Gameplay panel is activated"}));
}

TEST_F(GameManagerTest, MissingManagerReferencesAreReportedNotFatal) {
  ShellSceneOptions o;
  // This hook runs while the scene is being put together, so the references are already empty when
  // the game manager starts.
  o.extra = [](engine::Scene& sc) {
    auto* gm = sc.FindObjectOfType<GameManager>(true);
    gm->_vortanUIManager.reset();
    gm->_vortanObjectManager.reset();
  };
  ShellScene s = Build(o);
  scene_->RunFrames(2);
  EXPECT_EQ(Current(s), MainMenuState::Instance);
  // Each missing reference is reported once, although two frames run and several steps are skipped
  // for it.
  EXPECT_EQ(Lines("E: "), (std::vector<std::string>{"E: GameManager: _vortanUIManager is not set; its steps are skipped",
                                                    "E: GameManager: _vortanObjectManager is not set; its steps are skipped"}));
}

TEST_F(GameManagerTest, DestroyedShellObjectsAreNotCalledThroughStaticEvents) {
  ShellScene s = Build();
  scene_->RunFrames(1);
  s.Tap(b::kPlay);
  // The canvas with every panel, then the game manager with its states, go mid-run.
  scene_->Destroy(&s.canvas->gameObject());
  scene_->RunFrames(1);
  s.input->PauseButton();
  scene_->Destroy(&s.gameManager->gameObject());
  scene_->Destroy(&s.audioManager->gameObject());
  scene_->RunFrames(1);
  // The static pointer must be cleared along with its state, or it would point at freed memory and
  // carry over into the next scene.
  EXPECT_EQ(GamePlayState::Instance, nullptr);
  ClearLog();
  // The input object is on neither the canvas nor a destroyed manager, so its events are still
  // raised and would reach any subscription left behind.
  for (auto op : {&UIInputManager::PlayButton, &UIInputManager::ResumeButton, &UIInputManager::SoundToggle,
                  &UIInputManager::NextLevelButton})
    (s.input.get()->*op)();
  s.levelManager->Fail();
  scene_->RunFrames(2);
  // Only the level manager is left listening: the next level was built and failed.
  EXPECT_EQ(Lines("TESSARO"), (std::vector<std::string>{"TESSARO Level start :2", "TESSARO Level failed :2"}));
}

TEST_F(GameManagerTest, ManagersInactiveAtLoadAreNotCalledOnceDestroyed) {
  // The game manager wakes them by direct calls; the engine never woke them, so no destruction
  // hook of theirs runs: their button subscriptions must still go with them.
  ShellSceneOptions o;
  o.extra = [](engine::Scene& sc) {
    sc.FindObjectOfType<VortanLevelManager>(true)->gameObject().SetActive(false);
    sc.FindObjectOfType<VortanAudioManager>(true)->gameObject().SetActive(false);
  };
  ShellScene s = Build(o);
  scene_->RunFrames(1);
  ASSERT_TRUE(s.levelManager->currentLevel);  // woken by the game manager all the same
  // The level manager loses only its component and the audio manager its whole object; either way
  // of going must end the subscriptions.
  scene_->Destroy(s.levelManager.get());
  scene_->Destroy(&s.audioManager->gameObject());
  scene_->RunFrames(1);
  // An empty reference proves that the component is really gone before the buttons are pressed.
  ASSERT_FALSE(s.levelManager);
  // Moves to gameplay first, so that the main menu found at the end can only come from the next
  // level button.
  s.input->PlayButton();
  ClearLog();
  s.input->NextLevelButton();  // SetNextLevel of the freed level manager
  s.input->SoundToggle();      // AudioToggle of the freed audio manager
  scene_->RunFrames(1);
  EXPECT_TRUE(Lines("TESSARO").empty());
  EXPECT_EQ(Current(s), MainMenuState::Instance);  // the game manager still heard the button
}

}  // namespace
