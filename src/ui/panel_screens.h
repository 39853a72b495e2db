#pragma once
// The screens every panel family has, written once over the family base. The concrete
// panels of each family (runner_panels.h, race_panels.h, casual_panels.h) derive from these
// with their own texts, so each has its own class for the UI manager's map.
#include <string>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scene_event.h"
#include "ui/vortan_ui_manager.h"

// The debug panel; it keeps the base wake-up, which switches it off.
class AdminPanel final : public RunnerPanel {
 public:
  bool isActive = false;  // scene data; nothing reads it
  void ShowPanel() override;
  void HidePanel() override;
};

// Sound and music switches shown as pairs of on/off images that follow the toggle inputs.
template <class Base>
class SettingsScreen : public Base {
 public:
  engine::Ref<engine::GameObject> AudioImageOn;
  engine::Ref<engine::GameObject> AudioImageOff;
  engine::Ref<engine::GameObject> MusicImageOn;
  engine::Ref<engine::GameObject> MusicImageOff;

  // Called by the main menu panel's wake-up; subscribes before the audio manager does.
  void VortanPanelAwake() override;
  void ShowPanel() override;
  void HidePanel() override;

 protected:
  explicit SettingsScreen(const char* showLine) : showLine_(showLine) {}

 private:
  void GetPlayerPrefSettings();
  void SoundToggleChanged();
  void MusicToggleChanged();
  const char* showLine_;
};

// Shows the hint of the game's control style and turns a tap outside the menu UI, while the
// main menu is current, into On_MainMenuStart.
template <class Base>
class TutorialScreen : public Base {
 public:
  engine::ui::SceneEvent On_MainMenuStart;  // scene-bound callbacks
  engine::Ref<engine::GameObject> DragToMove;
  engine::Ref<engine::GameObject> TapAndHold;
  engine::Ref<engine::GameObject> Swipe;
  engine::Ref<engine::GameObject> Swerve;
  engine::Ref<engine::GameObject> TapToStart;
  engine::Ref<engine::GameObject> Sling;

  void VortanPanelAwake() override;

 protected:
  // `reportsMenuHits`: a tap on menu UI writes "Object" to the log (the Race family).
  explicit TutorialScreen(bool reportsMenuHits) : reportsMenuHits_(reportsMenuHits) {}

 private:
  void InputSwich();
  void OnMainMenuExecuted();
  UI_INPUTTYPE _input = UI_INPUTTYPE::DragToMove;
  bool reportsMenuHits_;
};

template <class Base, class SettingsT, class TutorialT>
class MainMenuScreen : public Base {
 public:
  engine::Ref<engine::ui::Text> dinamicLevelText;  // shows levelCaption and the level number on each entry when set
  std::string levelCaption = "Level ";
  engine::Ref<SettingsT> settingsPanel;
  engine::Ref<TutorialT> tutorialPanel;
  // Subscribes to the main menu state, then wakes the settings and tutorial sub-panels.
  void VortanPanelAwake() override;

 private:
  void On_MainMenuEntered();
  void On_MainMenuExited();
};

template <class Base>
class GamePlayScreen : public Base {
 public:
  engine::Ref<AdminPanel> adminPanel;  // no operation uses it
  void VortanPanelAwake() override;

 private:
  void On_GameplayEntered();
  void On_GameplayExited();
};

template <class Base>
class PauseScreen : public Base {
 public:
  void VortanPanelAwake() override;

 protected:
  explicit PauseScreen(const char* enterLine) : enterLine_(enterLine) {}

 private:
  void On_PauseStateEntered();
  void On_PauseStateExited();
  const char* enterLine_;
};

template <class Base>
class RetryScreen : public Base {
 public:
  void VortanPanelAwake() override;

 private:
  void On_RetryStateEntered();
  void On_RetryStateExited();
};

template <class Base>
class LevelCompletedScreen : public Base {
 public:
  void VortanPanelAwake() override;

 protected:
  LevelCompletedScreen(const char* enterLine, const char* exitLine) : enterLine_(enterLine), exitLine_(exitLine) {}

 private:
  void On_LevelCompletedEntered();
  void On_LevelCompletedExited();
  const char* enterLine_;
  const char* exitLine_;
};

template <class Base>
class LevelFailedScreen : public Base {
 public:
  void VortanPanelAwake() override;

 protected:
  // `directLine`: also written straight to the engine log on entry (nullptr: none).
  explicit LevelFailedScreen(const char* directLine) : directLine_(directLine) {}

 private:
  void On_LevelFailedEntered();
  void On_LevelFailedExited();
  const char* directLine_;
};
