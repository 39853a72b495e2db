#pragma once
// The player's own options beyond the shell's sound and music switches, each under a key of
// its own in the settings store: display, motion, colour assist, vibration, panel family,
// language, and the window's place. Read where they act, so a change takes effect at once.
#include <string>

namespace player_options {

inline constexpr const char* kFullscreen = "fullscreen";                // 0 or 1
inline constexpr const char* kReducedMotion = "reducedMotion";          // 0 or 1
inline constexpr const char* kColourAssist = "colourBlindAssist";       // 0 or 1
inline constexpr const char* kVibration = "vibration";                  // 0 or 1; absent: on
inline constexpr const char* kHoldFree = "holdFree";                    // 0 or 1: a tap runs, the next stops
inline constexpr const char* kAssist = "assist";                        // 0 or 1: slower moving hazards
inline constexpr const char* kTextSize = "textSize";                    // percent: 100, 125 or 150
inline constexpr const char* kPanelFamily = "panelFamily";              // UI_TYPE value; absent: the game settings file
inline constexpr const char* kLanguage = "language";                    // Language value; absent: the system's
inline constexpr const char* kWindowX = "windowX";                      // screen coordinates
inline constexpr const char* kWindowY = "windowY";
inline constexpr const char* kWindowWidth = "windowWidth";
inline constexpr const char* kWindowHeight = "windowHeight";

// A stored switch reads as on only when it holds exactly 1 (as the shell's own switches do).
bool Fullscreen();
bool ReducedMotion();
bool ColourAssist();
bool Vibration();
// Running without holding: a tap starts the run and the next tap stops it.
bool HoldFree();
void SetFullscreen(bool on);  // also asks the window to follow
void SetReducedMotion(bool on);
void SetColourAssist(bool on);
void SetVibration(bool on);
void SetHoldFree(bool on);
// Obstacles and sliding gate rows slowed (from the next level built).
bool Assist();
void SetAssist(bool on);

// The UI's text size in percent of the laid-out size: 100 (absent or any other value), 125
// or 150. Setting it applies it to every text at once.
inline constexpr int kTextSizes[] = {100, 125, 150};
int TextSize();
void SetTextSize(int percent);
// Hands the stored text size to the renderer (at start).
void ApplyTextSize();

// The stored panel family (a UI_TYPE value; the reader checks a family has it), or -1 when
// none is stored or the value is negative.
int PanelFamily();
void SetPanelFamily(int family);

}  // namespace player_options
