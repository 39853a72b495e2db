/*
 * Drives a state machine by hand and checks the order of log lines and events on transitions,
 * ticks and level starts. The states are reached through static Instance slots, which are filled
 * only while a machine is alive, so the fixture's machine has to exist before a slot is used.
 * Recorders write event raises into the same log as the state lines, so one list comparison proves
 * the order across both.
 */
#include "shell/game_states.h"
#include "shell/vortan_level_manager.h"
#include "shell_test_support.h"

namespace {

class StateMachineTest : public ShellTest {
 protected:
  StateMachineTest() {
    auto& d = scene_->CreateGameObject("Debug").AddComponent<VortanDebugManager>();
    d.StateDebug = true;
    (void)VortanDebugManager::Instance();
  }
  // Records each raise of `event` as `name` in Lines(), in order with the log.
  void Record(GameStateHandler& event, const std::string& name) {
    // `name` is captured by value because the callback runs after this call has returned.
    event.Add(&event, [name] { engine::Log::Info("event " + name); });
  }
  // Reads the Instance slots without a null check, so it needs a live machine. Tests follow it
  // with ClearLog to compare just what happens afterwards.
  void RecordAll() {
    auto* m = MainMenuState::Instance;
    Record(m->MainMenu_OnEntered, "MainMenu entered");
    Record(m->MainMenu_OnExited, "MainMenu exited");
    Record(m->MainMenu_OnFixedExecuted, "MainMenu fixed");
    Record(m->MainMenu_OnExecuted, "MainMenu executed");
    Record(m->MainMenu_OnLateExecuted, "MainMenu late");
    auto* g = GamePlayState::Instance;
    Record(g->Gameplay_OnEntered, "Gameplay entered");
    Record(g->Gameplay_OnExited, "Gameplay exited");
    Record(g->Gameplay_OnExecuted, "Gameplay executed");
    auto* p = PauseState::Instance;
    Record(p->PauseState_OnEntered, "Pause entered");
    Record(p->PauseState_OnExited, "Pause exited");
    Record(machine.On_StateChanged, "changed");
  }
  // Must stay declared before `machine`: members are initialised in this order and the reference
  // binds to the object made here. After owned.reset() the reference may no longer be used.
  std::unique_ptr<StateMachine> owned = std::make_unique<StateMachine>();
  StateMachine& machine = *owned;
};

TEST_F(StateMachineTest, TransitionsRunExitThenEntryThenChange) {
  RecordAll();
  ClearLog();
  machine.SetState(MainMenuState::Instance);
  EXPECT_EQ(machine.previousState(), nullptr);
  machine.SetState(PauseState::Instance);
  EXPECT_EQ(machine.previousState(), MainMenuState::Instance);
  // The first SetState has no state to leave and gives four entries; the second adds the two exit
  // entries and gives six.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "State: Current state is settings up", "State: MainMenuState entered", "event MainMenu entered",
                         "event changed", "State: MainMenuState exited", "event MainMenu exited",
                         "State: Current state is settings up", "State: PauseState entered", "event Pause entered",
                         "event changed"}));
}

TEST_F(StateMachineTest, TicksRaiseTheCurrentStatesEventsAndOnlyFixedAndLateLog) {
  machine.UpdateState();  // no current state: nothing
  machine.SetState(MainMenuState::Instance);
  RecordAll();
  ClearLog();
  machine.FixedUpdateState();
  machine.UpdateState();
  machine.LateUpdateState();
  // Three ticks give five entries: fixed and late bring a state line and an event each, the plain
  // update its event alone.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"State: MainMenuState fixed executed", "event MainMenu fixed",
                                               "event MainMenu executed", "State: MainMenuState late executed",
                                               "event MainMenu late"}));
}

TEST_F(StateMachineTest, EntrySetsTheTimeScaleAfterItsEvent) {
  struct Case {
    State* state;
    float expected;  // < 0: unchanged
  };
  const Case cases[] = {{MainMenuState::Instance, 1}, {GamePlayState::Instance, 1}, {PauseState::Instance, 0},
                        {RetryState::Instance, 0},    {LevelFailedState::Instance, -1},
                        {LevelSuccessState::Instance, -1}};
  for (const Case& c : cases) {
    // 0.5 is a scale that no row expects, so a state that leaves the scale alone can be told from
    // one that sets it to 0 or 1.
    engine::Time::SetTimeScale(0.5f);
    machine.SetState(c.state);
    EXPECT_EQ(engine::Time::timeScale(), c.expected < 0 ? 0.5f : c.expected);
  }
  // Entry subscribers of a pausing state still run under the old scale.
  float seen = -1;
  PauseState::Instance->PauseState_OnEntered.Add(&seen, [&] { seen = engine::Time::timeScale(); });
  engine::Time::SetTimeScale(1);
  machine.SetState(PauseState::Instance);
  // `seen` would still be -1 if the callback had not run, so this proves both the call and its
  // place before the change to 0.
  EXPECT_EQ(seen, 1);
}

TEST_F(StateMachineTest, SettingTheCurrentStateAgainExitsAndEnters) {
  machine.SetState(PauseState::Instance);
  ClearLog();
  machine.SetState(PauseState::Instance);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"State: PauseState exited", "State: Current state is settings up",
                                               "State: PauseState entered"}));
  // The state being left is recorded as the previous one even when it is the same object.
  EXPECT_EQ(machine.previousState(), machine.currentState());
}

TEST_F(StateMachineTest, ExitStateReturnsToThePreviousWithoutEnteringIt) {
  machine.SetState(MainMenuState::Instance);
  machine.SetState(RetryState::Instance);
  ClearLog();
  machine.ExitState();
  EXPECT_EQ(machine.currentState(), MainMenuState::Instance);
  // The way back is silent: neither a "settings up" line nor an entry line appears for the main
  // menu.
  EXPECT_EQ(Lines(), std::vector<std::string>{"State: RetryState exited"});
}

TEST_F(StateMachineTest, LevelStartRepeatsTheGameplayEntryOnTheNextTick) {
  machine.SetState(GamePlayState::Instance);
  RecordAll();
  ClearLog();
  VortanLevelManager::On_LevelStarted.Invoke();
  machine.UpdateState();
  machine.UpdateState();
  // The entry is repeated ahead of the first tick's executed event, and the second tick shows that
  // the mark has been used up.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"State: Gameplay state Entered", "event Gameplay entered",
                                               "event Gameplay executed", "event Gameplay executed"}));

  // A start raised in another state stays marked until the first gameplay tick after entry.
  machine.SetState(MainMenuState::Instance);
  VortanLevelManager::On_LevelStarted.Invoke();
  machine.SetState(GamePlayState::Instance);
  // Drops the lines of the normal entry made by SetState, so the entry found below is a second
  // one, caused by the mark.
  ClearLog();
  machine.UpdateState();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"State: Gameplay state Entered", "event Gameplay entered",
                                               "event Gameplay executed"}));
}

TEST_F(StateMachineTest, InstanceSlotsKeepTheFirstAndClearWhenItGoes) {
  // This slot is empty although a machine is alive, so the machine does not fill it.
  EXPECT_EQ(SettingState::Instance, nullptr);
  State* first = MainMenuState::Instance;
  // Its states find the slots taken and leave them alone. When the first machine goes, the slots
  // become null and do not pass to this one.
  auto second = std::make_unique<StateMachine>();
  EXPECT_EQ(MainMenuState::Instance, first);
  owned.reset();
  // The slots never point at a destroyed state, and no destroyed state listens.
  EXPECT_EQ(MainMenuState::Instance, nullptr);
  EXPECT_EQ(GamePlayState::Instance, nullptr);
  // The one listener left belongs to the second machine, which is still alive.
  EXPECT_EQ(VortanLevelManager::On_LevelStarted.Count(), 1u);
}

}  // namespace
