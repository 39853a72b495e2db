/*
 * Binds the shared screen templates to CasualPanel, giving the Casual family its concrete screens.
 * The behaviour comes from the templates; the classes here add at most constructor arguments.
 */
#pragma once
// The Casual panel family.
#include "ui/panel_screens.h"

class CasualSettingsPanel final : public SettingsScreen<CasualPanel> {
 public:
  CasualSettingsPanel() : SettingsScreen("SettingsPanel panel is activated") {}
};
class CasualTutorialPanel final : public TutorialScreen<CasualPanel> {
 public:
  CasualTutorialPanel() : TutorialScreen(false) {}
};
// Takes the settings and tutorial classes as template arguments, so both are declared above it.
class CasualMainMenu final : public MainMenuScreen<CasualPanel, CasualSettingsPanel, CasualTutorialPanel> {};
class CasualGamePlay final : public GamePlayScreen<CasualPanel> {};
class CasualPausePanel final : public PauseScreen<CasualPanel> {
 public:
  CasualPausePanel() : PauseScreen("Pause panel is activated") {}
};
class CasualRetryPanel final : public RetryScreen<CasualPanel> {};
class CasualLevelCompleted final : public LevelCompletedScreen<CasualPanel> {
 public:
  // Passes two messages, one for activation and one for deactivation, where the settings, pause
  // and failed screens pass one.
  CasualLevelCompleted()
      : LevelCompletedScreen("Level completed panel is activated", "Level completed panel is deactivated") {}
};
class CasualLevelFailed final : public LevelFailedScreen<CasualPanel> {
 public:
  CasualLevelFailed() : LevelFailedScreen("Level failed is activated") {}
};
