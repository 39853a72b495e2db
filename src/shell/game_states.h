#pragma once
// The game's flow: a small machine of game states. Each state announces its entry, exit and
// ticks through its own events, reached through the state's static Instance, and sets the
// global time scale on entry where it needs to. The game manager decides the transitions.
#include <memory>
#include <vector>

#include "engine/runtime/ref.h"
#include "shell/vortan_event_manager.h"

// An engine Object, so what a state subscribes (GamePlayState's level-start handler) goes
// with it.
class State : public engine::Object {
 public:
  virtual void Enter() = 0;
  virtual void FixedExecute() = 0;
  virtual void Execute() = 0;
  virtual void LateExecute() = 0;
  virtual void Exit() = 0;
};

// Each state class keeps the first object constructed in its static Instance; the slot is
// cleared when that object goes (the game manager that owns it was destroyed) or on a
// statics reset.
template <class Derived>
class StateSlot : public State {
 public:
  static inline Derived* Instance = nullptr;

 protected:
  // `self` is the state under construction (passed down, so no cast of a half-built object).
  explicit StateSlot(Derived* self) {
    if (!Instance) {
      Instance = self;
      claimed_ = this;
    }
    (void)kRegistered;
  }
  ~StateSlot() override {
    if (claimed_ == this) {
      Instance = nullptr;
      claimed_ = nullptr;
    }
  }

 private:
  static inline const State* claimed_ = nullptr;
  static const bool kRegistered;
};
bool RegisterStateSlotReset(void (*reset)());
template <class Derived>
const bool StateSlot<Derived>::kRegistered = RegisterStateSlotReset([] {
  StateSlot<Derived>::Instance = nullptr;
  StateSlot<Derived>::claimed_ = nullptr;
});

class MainMenuState final : public StateSlot<MainMenuState> {
 public:
  MainMenuState() : StateSlot(this) {}
  GameStateHandler MainMenu_OnEntered;
  GameStateHandler MainMenu_OnExited;
  GameStateHandler MainMenu_OnFixedExecuted;
  GameStateHandler MainMenu_OnLateExecuted;
  GameStateHandler MainMenu_OnExecuted;
  void Enter() override;
  void FixedExecute() override;
  void Execute() override;
  void LateExecute() override;
  void Exit() override;
};

class GamePlayState final : public StateSlot<GamePlayState> {
 public:
  GamePlayState();
  GameStateHandler Gameplay_OnEntered;
  GameStateHandler Gameplay_OnExited;
  GameStateHandler Gameplay_OnFixedExecuted;
  GameStateHandler Gameplay_OnExecuted;
  GameStateHandler Gameplay_OnLateExecuted;
  // Set by every level start; the next gameplay frame tick runs Enter again and clears it.
  bool isLevelStarted = false;
  void Enter() override;
  void FixedExecute() override;
  void Execute() override;
  void LateExecute() override;
  void Exit() override;

 private:
  void levelStarted();
};

class PauseState final : public StateSlot<PauseState> {
 public:
  PauseState() : StateSlot(this) {}
  GameStateHandler PauseState_OnEntered;
  GameStateHandler PauseState_OnExited;
  GameStateHandler PauseState_OnFixedExecuted;
  GameStateHandler PauseState_OnExecuted;
  GameStateHandler PauseState_OnLateExecuted;
  void Enter() override;
  void FixedExecute() override;
  void Execute() override;
  void LateExecute() override;
  void Exit() override;
};

class RetryState final : public StateSlot<RetryState> {
 public:
  RetryState() : StateSlot(this) {}
  GameStateHandler Retry_OnEntered;
  GameStateHandler Retry_OnExited;
  GameStateHandler Retry_OnFixedExecuted;
  GameStateHandler Retry_OnExecuted;
  GameStateHandler Retry_OnLateExecuted;
  void Enter() override;
  void FixedExecute() override;
  void Execute() override;
  void LateExecute() override;
  void Exit() override;
};

class LevelFailedState final : public StateSlot<LevelFailedState> {
 public:
  LevelFailedState() : StateSlot(this) {}
  GameStateHandler LevelFailedState_OnEntered;
  GameStateHandler LevelFailedState_OnExited;
  GameStateHandler LevelFailedState_OnFixedExecuted;
  GameStateHandler LevelFailedState_OnExecuted;
  GameStateHandler LevelFailedState_OnLateExecuted;
  void Enter() override;
  void FixedExecute() override;
  void Execute() override;
  void LateExecute() override;
  void Exit() override;
};

class LevelSuccessState final : public StateSlot<LevelSuccessState> {
 public:
  LevelSuccessState() : StateSlot(this) {}
  GameStateHandler LevelSuccessState_OnEntered;
  GameStateHandler LevelSuccessState_OnExited;
  GameStateHandler LevelSuccessState_OnFixedExecuted;
  GameStateHandler LevelSuccessState_OnExecuted;
  GameStateHandler LevelSuccessState_OnLateExecuted;
  void Enter() override;
  void FixedExecute() override;
  void Execute() override;
  void LateExecute() override;
  void Exit() override;
};

// Provided for completeness: the machine never creates one, so its Instance stays empty.
class SettingState final : public StateSlot<SettingState> {
 public:
  SettingState() : StateSlot(this) {}
  GameStateHandler SettingsState_OnEntered;
  GameStateHandler SettingsState_OnExited;
  void Enter() override;
  void FixedExecute() override {}
  void Execute() override {}
  void LateExecute() override {}
  void Exit() override;
};

class StateMachine {
 public:
  // Creates the six game states (filling their Instance slots).
  StateMachine();
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  // Leaves the current state (even when it is newState) and enters newState.
  void SetState(State* newState);
  // Runs Enter of the current state again.
  void EnterState();
  void UpdateState();
  void FixedUpdateState();
  void LateUpdateState();
  // Runs Exit of the current state and makes the previous one current, without entering it.
  void ExitState();

  State* currentState() const { return _currentState; }
  State* previousState() const { return _previousState; }

  GameStateHandler On_StateChanged;

 private:
  void InitiliazeStates();
  State* _previousState = nullptr;
  State* _currentState = nullptr;
  std::vector<std::unique_ptr<State>> _states;
};

// Subscribes target->*Method to `event` of `state` (a state class's Instance); nothing when
// the slot is empty (a scene without a game manager):
//   SubscribeToState<&Panel::OnEntered>(MainMenuState::Instance, &MainMenuState::MainMenu_OnEntered, this);
template <auto Method, class S, class C>
void SubscribeToState(S* state, GameStateHandler S::*event, C* target) {
  if (state) (state->*event).template Add<Method>(target);
}
// Removes the last such subscription; nothing when the slot is empty (the state went first).
template <auto Method, class S, class C>
void UnsubscribeFromState(S* state, GameStateHandler S::*event, C* target) {
  if (state) (state->*event).Remove(target, static_cast<void (C::*)()>(Method));
}
