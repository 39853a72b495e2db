/*
 * Connects the shell's managers to its state machine. Awake checks the scene references, wakes the
 * managers and then subscribes to button and level events; Start enters the main menu. From then
 * on each event handler logs a line and sets a state, while the engine ticks are passed to the
 * current state. A missing manager costs only its own steps, because each use of a reference is
 * guarded.
 */
#include "shell/game_manager.h"

#include <string>

#include "engine/runtime/log.h"
#include "shell/object_manager.h"
#include "shell/player_prefs.h"
#include "shell/shell_part.h"
#include "shell/ui_input_manager.h"
#include "shell/vortan_debug_manager.h"
#include "shell/vortan_level_manager.h"

GameManager::GameManager() : _stateMachine(std::make_unique<StateMachine>()) {}
GameManager::~GameManager() = default;

// Returns `set` unchanged so that a check can both report and guard in one condition. Only Awake
// calls it; Start and Update test the references silently, so a missing manager is logged once per
// wake and not every frame.
bool GameManager::Has(bool set, const char* field) {
  if (!set) engine::Log::Error("GameManager: " + std::string(field) + " is not set; its steps are skipped");
  return set;
}

// The wake order is the order of subscribers on shared input events: panels, audio
// manager, level manager, game manager.
void GameManager::Awake() {
  if (Has(bool(_vortanPlayerPrefsManager), "_vortanPlayerPrefsManager"))
    _vortanPlayerPrefsManager->AwakePlayerPrefsManager();
  if (Has(bool(_vortanUIManager), "_vortanUIManager")) AsShellPart(_vortanUIManager)->AwakePart();
  if (Has(bool(_vortanAudioManager), "_vortanAudioManager")) AsShellPart(_vortanAudioManager)->AwakePart();
  if (Has(bool(_vortanLevelManager), "_vortanLevelManager")) _vortanLevelManager->AwakeVortanLevelManager();
  if (Has(bool(_vortanObjectManager), "_vortanObjectManager")) _vortanObjectManager->AwakeObjectManager();
  // The result is dropped on purpose: the debug manager has no wake step here, and this call only
  // reports that it is missing.
  Has(bool(_vortanDebugManager), "_vortanDebugManager");
  AddListeners();
}

void GameManager::AddListeners() {
  UIInputManager::On_PlayButton.Add<&GameManager::On_Play>(this);
  UIInputManager::On_PauseButton.Add<&GameManager::On_Paused>(this);
  UIInputManager::On_ResumeButton.Add<&GameManager::On_Resumed>(this);
  UIInputManager::On_HomeButton.Add<&GameManager::On_Homed>(this);
  UIInputManager::On_RetryButton.Add<&GameManager::On_Retryed>(this);
  UIInputManager::On_NextLevelButton.Add<&GameManager::On_NextLevel>(this);
  UIInputManager::On_PreLevelButton.Add<&GameManager::On_PreLevel>(this);
  // Restart shares the Play handler, so both buttons lead to GamePlayState and log the same line.
  UIInputManager::On_RestartLevelButton.Add<&GameManager::On_Play>(this);
  VortanLevelManager::On_LevelCompleted.Add<&GameManager::On_LevelCompleted>(this);
  VortanLevelManager::On_LevelFailed.Add<&GameManager::On_LevelFailed>(this);
}

void GameManager::Start() {
  Line("Starting");
  _stateMachine->SetState(MainMenuState::Instance);
  // The main menu state is already set when the audio and object managers start.
  if (_vortanAudioManager) AsShellPart(_vortanAudioManager)->StartPart();
  if (_vortanObjectManager) _vortanObjectManager->StartObjectManager();
}

void GameManager::Update() {
  _stateMachine->UpdateState();
  // Runs after the state's update, so the UI part sees any change the state made in this frame.
  if (_vortanUIManager) AsShellPart(_vortanUIManager)->UpdatePart();
}
void GameManager::FixedUpdate() { _stateMachine->FixedUpdateState(); }
void GameManager::LateUpdate() { _stateMachine->LateUpdateState(); }

void GameManager::Line(const char* text) {
  if (_vortanDebugManager) _vortanDebugManager->PrintDebug(text, DebugType::GameManager);
}

void GameManager::On_Play() {
  Line("Game is starting");
  _stateMachine->SetState(GamePlayState::Instance);
}
void GameManager::On_Paused() {
  Line("Game is paused");
  _stateMachine->SetState(PauseState::Instance);
}
void GameManager::On_Resumed() {
  Line("Game is resumed");
  _stateMachine->SetState(GamePlayState::Instance);
  // Resume is the one handler that also calls EnterState itself; On_Play sets the same state
  // without it.
  _stateMachine->EnterState();
}
void GameManager::On_Homed() {
  Line("Going back to home page!");
  // Goes through Instance() and not the scene reference; with no level manager the restart is
  // skipped and the menu is still shown. The restart comes before the state change here, but after
  // it in On_PreLevel.
  if (auto levels = VortanLevelManager::Instance()) levels->RestartLevel();
  _stateMachine->SetState(MainMenuState::Instance);
}
void GameManager::On_Retryed() {
  Line("Retry level setted");
  _stateMachine->SetState(RetryState::Instance);
}
void GameManager::On_NextLevel() {
  Line("Game is starting");
  _stateMachine->SetState(MainMenuState::Instance);
}
void GameManager::On_PreLevel() {
  Line("Pre level setted");
  _stateMachine->SetState(MainMenuState::Instance);
  if (auto levels = VortanLevelManager::Instance()) levels->RestartLevel();
}
void GameManager::On_LevelCompleted() {
  Line("Level is completed");
  _stateMachine->SetState(LevelSuccessState::Instance);
}
void GameManager::On_LevelFailed() {
  Line("Level is failed");
  _stateMachine->SetState(LevelFailedState::Instance);
}
