#pragma once
// Starts and drives the shell: owns the state machine, wakes the managers in a fixed order,
// turns input and level events into state changes and forwards the engine ticks.
#include <memory>

#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "shell/game_states.h"

class VortanUIManager;
class VortanLevelManager;
class VortanAudioManager;
class VortanDebugManager;
class PlayerPrefsManager;
class ObjectManager;

class GameManager : public engine::Component {
 public:
  // Builds the state machine, and so the six states' Instance slots, before any wake hook.
  GameManager();
  ~GameManager() override;

  // Scene data.
  engine::Ref<VortanUIManager> _vortanUIManager;
  engine::Ref<VortanLevelManager> _vortanLevelManager;
  engine::Ref<VortanAudioManager> _vortanAudioManager;
  engine::Ref<VortanDebugManager> _vortanDebugManager;
  engine::Ref<PlayerPrefsManager> _vortanPlayerPrefsManager;
  engine::Ref<ObjectManager> _vortanObjectManager;

  StateMachine& stateMachine() { return *_stateMachine; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void AddListeners();
  void On_Play();
  void On_Paused();
  void On_Resumed();
  void On_Homed();
  void On_Retryed();
  void On_NextLevel();
  void On_PreLevel();
  void On_LevelCompleted();
  void On_LevelFailed();
  void Line(const char* text);
  // Logs an error naming the field when a manager reference is not set.
  bool Has(bool set, const char* field);

  std::unique_ptr<StateMachine> _stateMachine;
};
