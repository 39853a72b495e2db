#pragma once
// Assembles the shell the way the game scene does: the six managers and the game manager
// that references them, a UI canvas with the chosen panel family (a plain default layout
// whose buttons are bound to UIInputManager), two mixers with a few sounds, and a list of
// level templates. Tests and tools drive it through button taps and frame ticks.
#include <functional>
#include <string>
#include <vector>

#include "audio/vortan_audio_manager.h"
#include "engine/runtime/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "shell/game_manager.h"
#include "shell/object_manager.h"
#include "shell/player_prefs.h"
#include "shell/vortan_level_manager.h"
#include "shell/ui_input_manager.h"
#include "shell/vortan_debug_manager.h"
#include "shell/vortan_level_manager.h"
#include "ui/vortan_ui_manager.h"

struct ShellSceneOptions {
  UI_TYPE family = UI_TYPE::Runner;
  UI_INPUTTYPE input = UI_INPUTTYPE::TapAndHold;
  // Level templates; when empty, `levelCount` trivial levels ("Level1", ...) are made.
  std::vector<engine::Template> levels;
  // Per entry of `levels`: why it only stands in for a level (Level::standIn); "" or absent: a real level.
  std::vector<std::string> levelStandIns;
  // Per entry of `levels`, when given: its kind and its star thresholds.
  std::vector<LevelType> levelTypes;
  std::vector<game_progress::StarRule> levelStars;
  int levelCount = 3;
  // Debug switches: every type on by default, so tests see every channel line.
  bool debugOn = true;
  // The HUD's button that opens the level debug panel (AdminPanel); the panel exists either way.
  bool adminButton = true;
  // Sounds; when unset, a looping "Music" on the music mixer that plays at start and a
  // "Click" on the sound mixer.
  std::vector<Sound> sounds;
  bool defaultSounds = true;
  // Builds the sounds once the two mixers exist (sound mixer, music mixer); wins over `sounds`.
  std::function<std::vector<Sound>(const engine::AudioMixerPtr&, const engine::AudioMixerPtr&)> makeSounds;
  std::vector<ObjectManager::Pool> pools;
  bool objectManagerActive = true;
  // More content built in the same scene load, after the shell (gameplay singletons...).
  std::function<void(engine::Scene&)> extra;
  // Replaces the default panel templates of the chosen family when set.
  std::function<std::vector<engine::Template>(engine::Ref<UIInputManager>)> panels;
  // Builds with Scene::Construct only: the caller wakes the scene (Scene::WakeConstructed)
  // later, a start spread over frames doing it in the next.
  bool wakeLater = false;
};

struct ShellScene {
  engine::Scene* scene = nullptr;
  engine::Ref<GameManager> gameManager;
  engine::Ref<VortanUIManager> uiManager;
  engine::Ref<VortanLevelManager> levelManager;
  engine::Ref<VortanAudioManager> audioManager;
  engine::Ref<VortanDebugManager> debugManager;
  engine::Ref<PlayerPrefsManager> prefsManager;
  engine::Ref<ObjectManager> objectManager;
  engine::Ref<UIInputManager> input;
  engine::Ref<engine::ui::Canvas> canvas;
  engine::AudioMixerPtr audioMixer;
  engine::AudioMixerPtr musicMixer;

  // The active button whose object has this name ("PlayButton", "PauseButton", ...), or nullptr.
  engine::ui::Button* FindButton(const std::string& name) const;
  // A press and release at the button's centre over two frames; the click runs on the
  // second. Returns false (and taps nothing) when no such button is active.
  bool Tap(const std::string& buttonName) const;
  // A press and release at a screen point over two frames.
  void TapAt(engine::Vec2 screenPoint) const;
};

// Builds the shell into `scene` with Scene::Load (so the game manager is constructed before
// anything wakes). The settings store is the one installed in engine::Settings. The shell's
// statics (input events, state slots, singleton caches) must be fresh: build into a new
// scene after engine::ResetEngineStatics().
ShellScene BuildShellScene(engine::Scene& scene, const ShellSceneOptions& options = {});

// The default panel templates of a family, bound to `input`; `adminButton` puts the button
// that opens the level debug panel in the HUD.
std::vector<engine::Template> DefaultPanelTemplates(UI_TYPE family, engine::Ref<UIInputManager> input,
                                                    bool adminButton = true);

// Names of the default layout's buttons, by the input they raise.
namespace shell_buttons {
inline constexpr const char* kPlay = "PlayButton";
inline constexpr const char* kSettings = "SettingsButton";
inline constexpr const char* kSettingsClose = "SettingsCloseButton";
inline constexpr const char* kSound = "SoundToggleButton";
inline constexpr const char* kMusic = "MusicToggleButton";
inline constexpr const char* kPause = "PauseButton";
inline constexpr const char* kResume = "ResumeButton";
inline constexpr const char* kHome = "HomeButton";
inline constexpr const char* kRetry = "RetryButton";
inline constexpr const char* kNextLevel = "NextLevelButton";
inline constexpr const char* kPreLevel = "PreLevelButton";
inline constexpr const char* kResetLevels = "ResetLevelButton";
inline constexpr const char* kRestartLevel = "RestartLevelButton";
inline constexpr const char* kAdmin = "AdminButton";
inline constexpr const char* kAdminClose = "AdminCloseButton";
inline constexpr const char* kReplay = "ReplayButton";
}  // namespace shell_buttons

// Names of the default layout's widgets the game fills in.
namespace shell_widgets {
inline constexpr const char* kLevelLabel = "HudLevel";          // Text: the level number in the HUD
inline constexpr const char* kProgressTrack = "ProgressTrack";  // Image behind the fill
inline constexpr const char* kProgressFill = "ProgressFill";    // Image: fillAmount start -> finish
inline constexpr const char* kToppled = "ToppledText";          // Text: "toppled N / M"
inline constexpr const char* kStars = "Stars";                  // holder of Star0..Star2
inline constexpr const char* kStar = "Star";                    // Image, lit or unlit
inline constexpr const char* kBonus = "BonusText";              // Text: the stack bonus
inline constexpr const char* kBest = "BestText";                // Text: the level's best result
inline constexpr const char* kStarsNeed = "StarsNeedText";      // Text: what two and three stars take
inline constexpr const char* kTimer = "RunTimer";               // Text: time on the run (Race HUD)
}  // namespace shell_widgets
