/*
 * Binds the shared screen templates from panel_screens.h to RacePanel and passes the constructor
 * arguments in which this family differs. Each screen needs its own final class because
 * VortanUIManager registers panels, and looks them up, by exact type.
 */
#pragma once
// The Race panel family.
#include "ui/panel_screens.h"

class RaceSettingsPanel final : public SettingsScreen<RacePanel> {
 public:
  RaceSettingsPanel() : SettingsScreen("Settings panel is activated") {}
};
class RaceTutorialPanel final : public TutorialScreen<RacePanel> {
 public:
  RaceTutorialPanel() : TutorialScreen(true) {}
};
// The settings and tutorial classes are template arguments here, so both must be declared above
// this line.
class RaceMainMenu final : public MainMenuScreen<RacePanel, RaceSettingsPanel, RaceTutorialPanel> {};
class RaceGamePlay final : public GamePlayScreen<RacePanel> {};
class RacePauseMenu final : public PauseScreen<RacePanel> {
 public:
  RacePauseMenu() : PauseScreen("Pause panel is activated") {}
};
class RaceRetryPanel final : public RetryScreen<RacePanel> {};
class RaceLevelCompleted final : public LevelCompletedScreen<RacePanel> {
 public:
  RaceLevelCompleted() : LevelCompletedScreen("Level Completed is activated", "Level completed is deactivated") {}
};
class RaceLevelFailed final : public LevelFailedScreen<RacePanel> {
 public:
  RaceLevelFailed() : LevelFailedScreen(nullptr) {}
};
