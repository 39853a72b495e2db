#pragma once
// The relay from panel buttons to the shell's input events. Buttons are bound in scene data
// to the operations below; each logs on the Input channel and raises its static event.
#include "engine/runtime/component.h"
#include "shell/vortan_event_manager.h"

class VortanInputManager : public engine::Component {
 public:
  ~VortanInputManager() override = 0;
};
inline VortanInputManager::~VortanInputManager() = default;

class UIInputManager : public VortanInputManager {
 public:
  // Shared by every UIInputManager; they live for the whole run.
  static inline GameInputHandler On_PlayButton;
  static inline GameInputHandler On_PauseButton;
  static inline GameInputHandler On_ResumeButton;
  static inline GameInputHandler On_HomeButton;
  static inline GameInputHandler On_RetryButton;
  static inline GameInputHandler On_NextLevelButton;
  static inline GameInputHandler On_PreLevelButton;
  static inline GameInputHandler On_ResetLevelButton;
  static inline GameInputHandler On_RestartLevelButton;
  static inline GameInputHandler On_MusicToggle;
  static inline GameInputHandler On_SoundToggle;

  void PauseButton();
  void PlayButton();
  void HomeButton();
  void RetryButton();
  void ResumeButton();
  void NextLevelButton();
  void PreLevelButton();
  void ResetLevelButton();
  void RestartLevelButton();
  void MusicToggle();
  void SoundToggle();
};
