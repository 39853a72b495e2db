/*
 * Ties the screens of each family to the game's states. At wake-up a state screen subscribes to
 * the entered and exited events of its state, and those handlers show or hide the panel and write
 * a debug line. The main menu also wakes its settings and tutorial sub-panels: the first follows
 * the sound and music toggles, the second watches for a press while the main menu state runs. The
 * code is templated on the family base, and the instantiations at the end create it for each
 * family.
 */
#include "ui/panel_screens.h"

#include <string>

#include "audio/vortan_audio_manager.h"
#include "engine/runtime/input.h"
#include "engine/runtime/log.h"
#include "engine/runtime/text.h"
#include "shell/game_progress.h"
#include "shell/game_states.h"
#include "shell/player_prefs.h"
#include "shell/ui_input_manager.h"
#include "shell/vortan_debug_manager.h"
#include "shell/vortan_level_manager.h"
#include "ui/casual_panels.h"
#include "ui/input_raycast_utils.h"
#include "ui/race_panels.h"
#include "ui/runner_panels.h"

namespace {
void UiLine(const char* line) { PrintDebugLine(line, DebugType::UI); }

// A switch image left unset in the template is reported and skipped, so the toggle's later
// subscribers (the audio manager) still run.
void Show(const engine::Ref<engine::GameObject>& image, bool on, const char* owner, const char* field) {
  if (image)
    image->SetActive(on);
  else
    engine::Log::Error(std::string(owner) + ": " + field + " is not set");
}

template <class P>
std::string Owner(const P& panel) {
  // typeid on a reference to a polymorphic object gives its actual class, so an error names the
  // family's own panel and not the shared template.
  return engine::text::ShortName(typeid(panel));
}
}  // namespace

void AdminPanel::ShowPanel() {
  UiLine("Admin panel is activated");
  gameObject().SetActive(true);
}
void AdminPanel::HidePanel() {
  UiLine("Admin panel is deactivated");
  gameObject().SetActive(false);
}

// --- settings ---------------------------------------------------------------------------

template <class Base>
void SettingsScreen<Base>::VortanPanelAwake() {
  // These subscriptions must be made before the audio manager's. If its handler ran first, the
  // flags would already be flipped when the handlers here read them, and the images would show the
  // opposite state.
  UIInputManager::On_SoundToggle.Add<&SettingsScreen::SoundToggleChanged>(this);
  UIInputManager::On_MusicToggle.Add<&SettingsScreen::MusicToggleChanged>(this);
  // The toggles only report changes, so the images need this one pass to show the state at the
  // start.
  GetPlayerPrefSettings();
}

template <class Base>
void SettingsScreen<Base>::ShowPanel() {
  // The text is held as a bare pointer from the constructor, as in the other screens that take
  // one, so it must live as long as the panel; a string literal does.
  UiLine(showLine_);
  // `this->` is needed because the base is a template parameter: without it the compiler would not
  // look for gameObject in the base.
  this->gameObject().SetActive(true);
}

template <class Base>
void SettingsScreen<Base>::HidePanel() {
  UiLine("Settings panel is deactivated");
  this->gameObject().SetActive(false);
}

template <class Base>
void SettingsScreen<Base>::GetPlayerPrefSettings() {
  auto audio = VortanAudioManager::Instance();
  auto prefs = PlayerPrefsManager::Instance();
  const std::string owner = Owner(*this);
  // Sound shows as on when the manager says so or when no choice has been stored. On a first run
  // the key is missing, so the switch shows on even if the flag is still false; with the key
  // present the flag alone decides. Only the key's presence is tested here, not its value. Music
  // follows the same rule below.
  const bool soundOn = (audio && audio->isAudioPlaying) || !(prefs && prefs->HasKey("isAudioPlaying"));
  Show(AudioImageOn, soundOn, owner.c_str(), "AudioImageOn");
  Show(AudioImageOff, !soundOn, owner.c_str(), "AudioImageOff");
  const bool musicOn = (audio && audio->isMusicPlaying) || !(prefs && prefs->HasKey("isMusicPlaying"));
  Show(MusicImageOff, !musicOn, owner.c_str(), "MusicImageOff");
  Show(MusicImageOn, musicOn, owner.c_str(), "MusicImageOn");
}

// The audio manager flips the flag after this handler, so the images show the state the
// switch is about to take.
template <class Base>
void SettingsScreen<Base>::SoundToggleChanged() {
  auto audio = VortanAudioManager::Instance();
  const bool wasOn = audio && audio->isAudioPlaying;
  const std::string owner = Owner(*this);
  // The images take the reverse of the flag: if sound was on, the "on" image is hidden and the
  // "off" image appears.
  Show(AudioImageOn, !wasOn, owner.c_str(), "AudioImageOn");
  Show(AudioImageOff, wasOn, owner.c_str(), "AudioImageOff");
}

template <class Base>
void SettingsScreen<Base>::MusicToggleChanged() {
  // The pair changes together or not at all: with either image unset both stay as they are.
  // Nothing is logged here, as GetPlayerPrefSettings has already reported the gap at wake-up.
  if (!MusicImageOff || !MusicImageOn) return;
  auto audio = VortanAudioManager::Instance();
  const bool wasOn = audio && audio->isMusicPlaying;
  MusicImageOff->SetActive(wasOn);
  MusicImageOn->SetActive(!wasOn);
}

// --- tutorial ---------------------------------------------------------------------------

template <class Base>
void TutorialScreen<Base>::VortanPanelAwake() {
  SubscribeToState<&TutorialScreen::OnMainMenuExecuted>(
      MainMenuState::Instance, &MainMenuState::MainMenu_OnExecuted, this);
  // The control style is copied once, before InputSwich picks the hint from it, so a later change
  // in the manager does not reach this panel. Without a manager the DragToMove default stays.
  if (auto ui = VortanUIManager::Instance()) _input = ui->_input;
  InputSwich();
}

template <class Base>
void TutorialScreen<Base>::InputSwich() {
  // A pointer to the reference keeps two cases apart: a null pointer means no case matched the
  // style, while a reference that is itself empty means the template lacks that hint, which is
  // logged by name.
  const engine::Ref<engine::GameObject>* hint = nullptr;
  const char* missing = nullptr;
  switch (_input) {
    case UI_INPUTTYPE::DragToMove: hint = &DragToMove; missing = "DragToMove Tutorial Panel is null"; break;
    case UI_INPUTTYPE::TapAndHold: hint = &TapAndHold; missing = "TapAndHold Tutorial Panel is null"; break;
    case UI_INPUTTYPE::Swipe: hint = &Swipe; missing = "Swipe Tutorial Panel is null"; break;
    case UI_INPUTTYPE::Swerve: hint = &Swerve; missing = "Swerve Tutorial Panel is null"; break;
    case UI_INPUTTYPE::TapToStart: hint = &TapToStart; missing = "TapToStart Tutorial Panel is null"; break;
    case UI_INPUTTYPE::Sling: hint = &Sling; missing = "Sling Tutorial Panel is null"; break;
  }
  if (!hint) return;
  if (!*hint)
    UiLine(missing);
  else
    (*hint)->SetActive(true);
}

template <class Base>
void TutorialScreen<Base>::OnMainMenuExecuted() {
  // The press test comes first so the raycast runs only on the frame a press begins. Every
  // press counts here, also one a menu button captured: this panel is UI itself.
  if (!engine::Input::PointerPressed()) return;
  // A press on UI belongs to whatever lies under it and must not start the game as well, so it
  // ends here.
  if (InputRaycastUtils::IsPointerOverUIElement()) {
    if (reportsMenuHits_) engine::Log::Info("Object");
    return;
  }
  if (!On_MainMenuStart.empty()) On_MainMenuStart.Invoke();
}

// --- state screens ----------------------------------------------------------------------

template <class Base, class SettingsT, class TutorialT>
void MainMenuScreen<Base, SettingsT, TutorialT>::VortanPanelAwake() {
  SubscribeToState<&MainMenuScreen::On_MainMenuEntered>(
      MainMenuState::Instance, &MainMenuState::MainMenu_OnEntered, this);
  SubscribeToState<&MainMenuScreen::On_MainMenuExited>(
      MainMenuState::Instance, &MainMenuState::MainMenu_OnExited, this);
  // A template without its sub-panels is reported instead of ending the family's build.
  const std::string owner = Owner(*this);
  // The sub-panels get their subscriptions from these calls. Each is checked by itself, so a
  // missing settings panel does not keep the tutorial from waking.
  if (settingsPanel)
    settingsPanel->VortanPanelAwake();
  else
    engine::Log::Error(owner + ": settingsPanel is not set");
  if (tutorialPanel)
    tutorialPanel->VortanPanelAwake();
  else
    engine::Log::Error(owner + ": tutorialPanel is not set");
}

template <class Base, class SettingsT, class TutorialT>
void MainMenuScreen<Base, SettingsT, TutorialT>::On_MainMenuEntered() {
  UiLine("Main Menu panel is activated");
  // The number a player sees keeps counting when the level list starts over.
  if (dinamicLevelText) dinamicLevelText->text = levelCaption + std::to_string(game_progress::CurrentLevelNumber());
  // Shown only after the caption is written, so the panel does not open with the number of an
  // earlier visit. A levelCaption of "Level " and the number 12 read "Level 12".
  this->ShowPanel();
}

template <class Base, class SettingsT, class TutorialT>
void MainMenuScreen<Base, SettingsT, TutorialT>::On_MainMenuExited() {
  UiLine("Main Menu panel is deactivated");
  this->HidePanel();
}

template <class Base>
void GamePlayScreen<Base>::VortanPanelAwake() {
  // Both events are needed: without the exit handler the panel would stay up after its state has
  // ended.
  SubscribeToState<&GamePlayScreen::On_GameplayEntered>(
      GamePlayState::Instance, &GamePlayState::Gameplay_OnEntered, this);
  SubscribeToState<&GamePlayScreen::On_GameplayExited>(
      GamePlayState::Instance, &GamePlayState::Gameplay_OnExited, this);
}
template <class Base>
void GamePlayScreen<Base>::On_GameplayEntered() {
  UiLine("Gameplay panel is activated");
  this->ShowPanel();
}
template <class Base>
void GamePlayScreen<Base>::On_GameplayExited() {
  UiLine("Gameplay panel is deactivated");
  this->HidePanel();
}

template <class Base>
void PauseScreen<Base>::VortanPanelAwake() {
  SubscribeToState<&PauseScreen::On_PauseStateEntered>(PauseState::Instance, &PauseState::PauseState_OnEntered, this);
  SubscribeToState<&PauseScreen::On_PauseStateExited>(PauseState::Instance, &PauseState::PauseState_OnExited, this);
}
template <class Base>
void PauseScreen<Base>::On_PauseStateEntered() {
  this->ShowPanel();
  // Here the line follows the call, so finding it in the log means ShowPanel has returned. The
  // retry screen does the same, while the main menu, gameplay and level-end screens log first.
  UiLine(enterLine_);
}
template <class Base>
void PauseScreen<Base>::On_PauseStateExited() {
  this->HidePanel();
  UiLine("Pause panel is deactivated");
}

template <class Base>
void RetryScreen<Base>::VortanPanelAwake() {
  // This override does not call the base's wake-up and does not touch the panel's visibility,
  // which changes only once a state event arrives.
  SubscribeToState<&RetryScreen::On_RetryStateEntered>(RetryState::Instance, &RetryState::Retry_OnEntered, this);
  SubscribeToState<&RetryScreen::On_RetryStateExited>(RetryState::Instance, &RetryState::Retry_OnExited, this);
}
template <class Base>
void RetryScreen<Base>::On_RetryStateEntered() {
  this->ShowPanel();
  UiLine("Retry panel is activated");
}
template <class Base>
void RetryScreen<Base>::On_RetryStateExited() {
  this->HidePanel();
  UiLine("Retry panel is deactivated");
}

template <class Base>
void LevelCompletedScreen<Base>::VortanPanelAwake() {
  // The screen follows LevelSuccessState, whose name differs from its own. Its entry and exit
  // lines both come from the constructor, so a family can log its own words.
  SubscribeToState<&LevelCompletedScreen::On_LevelCompletedEntered>(
      LevelSuccessState::Instance, &LevelSuccessState::LevelSuccessState_OnEntered, this);
  SubscribeToState<&LevelCompletedScreen::On_LevelCompletedExited>(
      LevelSuccessState::Instance, &LevelSuccessState::LevelSuccessState_OnExited, this);
}
template <class Base>
void LevelCompletedScreen<Base>::On_LevelCompletedEntered() {
  UiLine(enterLine_);
  this->ShowPanel();
}
template <class Base>
void LevelCompletedScreen<Base>::On_LevelCompletedExited() {
  UiLine(exitLine_);
  this->HidePanel();
}

template <class Base>
void LevelFailedScreen<Base>::VortanPanelAwake() {
  SubscribeToState<&LevelFailedScreen::On_LevelFailedEntered>(
      LevelFailedState::Instance, &LevelFailedState::LevelFailedState_OnEntered, this);
  SubscribeToState<&LevelFailedScreen::On_LevelFailedExited>(
      LevelFailedState::Instance, &LevelFailedState::LevelFailedState_OnExited, this);
}
template <class Base>
void LevelFailedScreen<Base>::On_LevelFailedEntered() {
  UiLine("Level failed panel is activated");
  // This goes straight to the engine log, past PrintDebugLine and its UI type. A family that
  // passes nullptr gets only the line above.
  if (directLine_) engine::Log::Info(directLine_);
  this->ShowPanel();
}
template <class Base>
void LevelFailedScreen<Base>::On_LevelFailedExited() {
  UiLine("Level failed panel is deactivated");
  this->HidePanel();
}

// The member bodies are visible only in this source file, so a family needs its line below or its
// panels will not link. A new screen template over the base alone belongs in this list too.
#define TOPPLE_FAMILY_SCREENS(Base)          \
  template class SettingsScreen<Base>;       \
  template class TutorialScreen<Base>;       \
  template class GamePlayScreen<Base>;       \
  template class PauseScreen<Base>;          \
  template class RetryScreen<Base>;          \
  template class LevelCompletedScreen<Base>; \
  template class LevelFailedScreen<Base>;
TOPPLE_FAMILY_SCREENS(RunnerPanel)
TOPPLE_FAMILY_SCREENS(RacePanel)
TOPPLE_FAMILY_SCREENS(CasualPanel)
#undef TOPPLE_FAMILY_SCREENS
template class MainMenuScreen<RunnerPanel, SettingsPanel, RunnerTutorialPanel>;
// The main menu takes three types, which the one-argument macro cannot supply, so it is written
// out per family. The settings and tutorial classes named here must match those the family's main
// menu panel derives with.
template class MainMenuScreen<RacePanel, RaceSettingsPanel, RaceTutorialPanel>;
template class MainMenuScreen<CasualPanel, CasualSettingsPanel, CasualTutorialPanel>;
