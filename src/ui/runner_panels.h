/*
 * Binds the same screen templates to RunnerPanel, with this family's own texts and tutorial flag.
 * The classes are not interchangeable with their Race counterparts: GetPanel compares the exact
 * type, so asking for a class of the family that was not built gives nullptr.
 */
#pragma once
// The Runner panel family.
#include "ui/panel_screens.h"

class SettingsPanel final : public SettingsScreen<RunnerPanel> {
 public:
  SettingsPanel() : SettingsScreen("SettingsPanel panel is activated") {}
};
class RunnerTutorialPanel final : public TutorialScreen<RunnerPanel> {
 public:
  RunnerTutorialPanel() : TutorialScreen(false) {}
};
// Takes this family's settings and tutorial types, which therefore have to be declared first.
class MainMenuPanel final : public MainMenuScreen<RunnerPanel, SettingsPanel, RunnerTutorialPanel> {};
class GamePlayPanel final : public GamePlayScreen<RunnerPanel> {};
class PausePanel final : public PauseScreen<RunnerPanel> {
 public:
  PausePanel() : PauseScreen("Pause panel ise activated") {}
};
class RetryPanel final : public RetryScreen<RunnerPanel> {};
class LevelCompletedPanel final : public LevelCompletedScreen<RunnerPanel> {
 public:
  LevelCompletedPanel()
      : LevelCompletedScreen("Level completed panel is activated", "Level completed panel is deactivated") {}
};
class LevelFailedPanel final : public LevelFailedScreen<RunnerPanel> {
 public:
  LevelFailedPanel() : LevelFailedScreen(nullptr) {}
};
