#pragma once
// The game's own settings: the panel family, the control style, the debug switches, the
// stack colour and the sound levels. Read from the shipped defaults (assets/game_settings.json)
// and then from the player's file in the data directory, each field over the one before;
// command-line options go over both (ApplyCommandLine).
#include <string>
#include <vector>

#include "engine/runtime/math.h"
#include "ui/vortan_ui_manager.h"

namespace topple {

struct Options;

struct GameSettings {
  UI_TYPE family = UI_TYPE::Runner;
  UI_INPUTTYPE controls = UI_INPUTTYPE::TapAndHold;
  bool adminPanel = false;  // the HUD button opening the level debug panel
  bool debugLog = false;    // every debug channel line in the log
  bool unlockAllLevels = false;  // every level of the level select open
  engine::Color stackColor{0.96f, 0.96f, 0.93f, 1};
  float musicVolume = 0.5f;
  float effectsVolume = 0.9f;
  float tickVolume = 0.65f;
};

// Name of the player's file in the data directory.
inline constexpr const char* kPlayerSettingsFile = "game_settings.json";

// Reads `file` over `settings`. A missing file changes nothing (and, when `required`,
// is reported); a file that is not JSON is reported and skipped; a wrong field is reported
// with the file and the field and keeps its value from before. Returns the problems, each
// also written to the log as an error.
std::vector<std::string> ReadGameSettings(const std::string& file, GameSettings& settings, bool required);

// The shipped defaults, then the player's file in the data directory.
GameSettings LoadGameSettings(const std::string& defaultsFile);

// --ui and --debug over the files (any --debug list also shows the level debug panel and
// opens every level of the level select).
void ApplyCommandLine(const Options& options, GameSettings& settings);

// "runner", "race", "casual" (any case) to the family; false when unknown.
bool ParseFamily(const std::string& name, UI_TYPE& out);

}  // namespace topple
