/*
 * Carries out the states' entry, tick and exit steps and the machine that switches between them.
 * SetState exits the old state, moves the pointers, enters the new state and then raises
 * On_StateChanged; the three update calls forward to the matching step of the current state. The
 * steps themselves do little beyond logging and raising an event, so the game's work hangs on the
 * subscribers. Level starts reach the gameplay state through a flag that its next frame tick picks
 * up. The time scale is global and is set on entry only; no Exit here restores it.
 */
#include "shell/game_states.h"

#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "engine/runtime/time.h"
#include "shell/vortan_debug_manager.h"
#include "shell/vortan_level_manager.h"

// Keeps the statics include out of the header that holds the StateSlot template. The bool result
// exists so that kRegistered has an initializer, which makes the registration run once per state
// class.
bool RegisterStateSlotReset(void (*reset)()) { return engine::OnResetStatics(reset); }

namespace {
void Line(const char* text) { PrintDebugLine(text, DebugType::State); }
}  // namespace

// Every operation: its line, its event, then (on entry) the time scale, so entry
// subscribers of the pausing states still run under the old scale.

void MainMenuState::Enter() {
  Line("MainMenuState entered");
  Raise(MainMenu_OnEntered);
  // Needed after PauseState or RetryState, which set the scale to 0 and leave it there on exit.
  engine::Time::SetTimeScale(1);
}
void MainMenuState::FixedExecute() {
  Line("MainMenuState fixed executed");
  Raise(MainMenu_OnFixedExecuted);
}
// Raises its event without a log line, unlike the other steps; the Execute of the states below
// does the same.
void MainMenuState::Execute() { Raise(MainMenu_OnExecuted); }
void MainMenuState::LateExecute() {
  Line("MainMenuState late executed");
  Raise(MainMenu_OnLateExecuted);
}
void MainMenuState::Exit() {
  Line("MainMenuState exited");
  Raise(MainMenu_OnExited);
}

GamePlayState::GamePlayState() : StateSlot(this) {
  // The handler is bound to this object, not to Instance, so a second GamePlayState would receive
  // level starts too.
  VortanLevelManager::On_LevelStarted.Add<&GamePlayState::levelStarted>(this);
}
// Only records the start, whatever state is current. The flag waits until GamePlayState next gets
// a frame tick, so a start announced while another state is current is not lost.
void GamePlayState::levelStarted() { isLevelStarted = true; }
void GamePlayState::Enter() {
  Line("Gameplay state Entered");
  Raise(Gameplay_OnEntered);
  engine::Time::SetTimeScale(1);
}
void GamePlayState::FixedExecute() {
  Line("Gameplay state fixed executed");
  Raise(Gameplay_OnFixedExecuted);
}
void GamePlayState::Execute() {
  // Objects of a level started meanwhile get their entry before this tick's work.
  if (isLevelStarted) {
    // Raises Gameplay_OnEntered again with no Gameplay_OnExited in between. A level started just
    // before SetState makes this state current gives two entries, one from SetState and one here,
    // so entry subscribers must cope with repeats.
    Enter();
    // Cleared after Enter returns, so a level start raised from inside an entry subscriber does
    // not bring another entry on the next tick.
    isLevelStarted = false;
  }
  Raise(Gameplay_OnExecuted);
}
void GamePlayState::LateExecute() {
  Line("Gameplay state late executed");
  Raise(Gameplay_OnLateExecuted);
}
void GamePlayState::Exit() {
  Line("Gameplay state Exited");
  Raise(Gameplay_OnExited);
}

void PauseState::Enter() {
  Line("PauseState entered");
  Raise(PauseState_OnEntered);
  engine::Time::SetTimeScale(0);
}
void PauseState::FixedExecute() {
  Line("PauseState fixed executed");
  Raise(PauseState_OnFixedExecuted);
}
void PauseState::Execute() { Raise(PauseState_OnExecuted); }
void PauseState::LateExecute() {
  Line("PauseState late executed");
  Raise(PauseState_OnLateExecuted);
}
void PauseState::Exit() {
  Line("PauseState exited");
  Raise(PauseState_OnExited);
}

void RetryState::Enter() {
  Line("RetryState entered");
  Raise(Retry_OnEntered);
  engine::Time::SetTimeScale(0);
}
void RetryState::FixedExecute() {
  Line("RetryState fixed executed");
  Raise(Retry_OnFixedExecuted);
}
void RetryState::Execute() { Raise(Retry_OnExecuted); }
void RetryState::LateExecute() {
  Line("RetryState late executed");
  Raise(Retry_OnLateExecuted);
}
void RetryState::Exit() {
  Line("RetryState exited");
  Raise(Retry_OnExited);
}

// Sets no time scale, as LevelSuccessState does not either: entered from gameplay it keeps the
// running scale, entered from PauseState it would stay at 0.
void LevelFailedState::Enter() {
  Line("Level Failed state Entered");
  Raise(LevelFailedState_OnEntered);
}
void LevelFailedState::FixedExecute() {
  Line("Level Failed fixed executed");
  Raise(LevelFailedState_OnFixedExecuted);
}
void LevelFailedState::Execute() { Raise(LevelFailedState_OnExecuted); }
void LevelFailedState::LateExecute() {
  Line("Level Failed late executed");
  Raise(LevelFailedState_OnLateExecuted);
}
void LevelFailedState::Exit() {
  Line("Level failed state Exited");
  Raise(LevelFailedState_OnExited);
}

void LevelSuccessState::Enter() {
  Line("LevelSuccessState Entered");
  Raise(LevelSuccessState_OnEntered);
}
void LevelSuccessState::FixedExecute() {
  Line("LevelSuccessState fixed executed");
  Raise(LevelSuccessState_OnFixedExecuted);
}
void LevelSuccessState::Execute() { Raise(LevelSuccessState_OnExecuted); }
void LevelSuccessState::LateExecute() {
  Line("LevelSuccessState late executed");
  Raise(LevelSuccessState_OnLateExecuted);
}
void LevelSuccessState::Exit() {
  Line("LevelSuccessState exited");
  Raise(LevelSuccessState_OnExited);
}

void SettingState::Enter() {
  Line("SettingsState entered");
  Raise(SettingsState_OnEntered);
}
void SettingState::Exit() {
  Line("SettingState exited");
  Raise(SettingsState_OnExited);
}

StateMachine::StateMachine() { InitiliazeStates(); }

// The vector owns the states, while Instance, _currentState and _previousState are plain pointers
// to them, valid only as long as the machine lives. No state is current afterwards, so the update
// calls do nothing until the first SetState.
void StateMachine::InitiliazeStates() {
  _states.push_back(std::make_unique<MainMenuState>());
  _states.push_back(std::make_unique<GamePlayState>());
  _states.push_back(std::make_unique<PauseState>());
  _states.push_back(std::make_unique<LevelFailedState>());
  _states.push_back(std::make_unique<LevelSuccessState>());
  _states.push_back(std::make_unique<RetryState>());
}

void StateMachine::SetState(State* newState) {
  if (!newState) {
    // Only reachable when a state slot was never filled; entering nothing would leave the
    // game without a current state.
    engine::Log::Error("StateMachine.SetState: no state given; the current state stays");
    return;
  }
  if (_currentState) _currentState->Exit();
  Line("Current state is settings up");
  // Setting the current state again makes both pointers equal, and ExitState would then stay in
  // that same state.
  _previousState = _currentState;
  _currentState = newState;
  // Comes after both pointers have moved, so entry subscribers that ask for currentState() get the
  // new state.
  newState->Enter();
  Raise(On_StateChanged);
}

void StateMachine::EnterState() {
  if (_currentState) _currentState->Enter();
}
void StateMachine::UpdateState() {
  if (_currentState) _currentState->Execute();
}
void StateMachine::FixedUpdateState() {
  if (_currentState) _currentState->FixedExecute();
}
void StateMachine::LateUpdateState() {
  if (_currentState) _currentState->LateExecute();
}
// With gameplay and then pause set, this exits pause and makes gameplay current, but the time
// scale stays 0 and On_StateChanged is not raised; EnterState would bring the scale back to 1.
// After a single SetState there is no previous state, so the machine ends up with none and its
// ticks do nothing.
void StateMachine::ExitState() {
  if (!_currentState) return;
  _currentState->Exit();
  _currentState = _previousState;
}
