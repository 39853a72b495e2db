#include "game/keyboard_controls.h"

#include "engine/runtime/input.h"
#include "engine/runtime/scene.h"
#include "shell/game_manager.h"
#include "shell/player_options.h"
#include "shell/ui_input_manager.h"
#include "ui/casual_panels.h"
#include "ui/game_options_panel.h"
#include "ui/key_binding_row.h"
#include "ui/level_select.h"
#include "ui/panel_screens.h"
#include "ui/race_panels.h"
#include "ui/runner_panels.h"

namespace {
State* CurrentState(engine::Scene& scene) {
  auto* gm = scene.FindObjectOfType<GameManager>();
  return gm ? gm->stateMachine().currentState() : nullptr;
}

// The main menu's settings panel while it is open, whichever family built it.
IVortanPanel* OpenSettings(engine::Scene& scene) {
  engine::GameObject* go = scene.Find("SettingsPanel");
  if (!go) return nullptr;
  if (auto* p = go->GetComponent<SettingsPanel>()) return p;
  if (auto* p = go->GetComponent<RaceSettingsPanel>()) return p;
  return go->GetComponent<CasualSettingsPanel>();
}

// Closes the screen on top of the menu or the HUD; false when none is open.
bool CloseTopScreen(engine::Scene& scene) {
  if (auto* levels = scene.FindObjectOfType<LevelSelect>(); levels && levels->shown()) {
    levels->Hide();
    return true;
  }
  if (auto* options = scene.FindObjectOfType<GameOptionsPanel>(); options && options->shown()) {
    options->Hide();
    return true;
  }
  if (IVortanPanel* settings = OpenSettings(scene)) {
    settings->HidePanel();
    return true;
  }
  if (auto* admin = scene.FindObjectOfType<AdminPanel>()) {
    admin->HidePanel();
    return true;
  }
  return false;
}
}  // namespace

void KeyboardControls::Update() {
  using engine::Input;
  using engine::UiAction;
  // A row taking a new key has the keys to itself (Esc stops it there).
  if (KeyBindingRow::TakesKeys()) return;
  if (Input::GetKeyDown(engine::Key::F11)) player_options::SetFullscreen(!player_options::Fullscreen());
  // The lookups below walk the scene; only an action that can act pays for them.
  const bool back = Input::GetActionDown(UiAction::Back), pause = Input::GetActionDown(UiAction::Pause);
  // A pad's B is a run button in play and the menus' Back everywhere else.
  const bool padBack = Input::GetPadDown(engine::PadButton::B);
  if (!back && !pause && !padBack) return;
  UIInputManager* relay = input.get();
  if (!relay) return;
  if ((back || padBack) && CloseTopScreen(scene())) {
    Input::CaptureRunKeys();  // the B held does not also run once the screen is gone
    return;
  }
  State* state = CurrentState(scene());
  if (!back && !pause && state == GamePlayState::Instance) return;
  if (state && state == GamePlayState::Instance) {
    relay->PauseButton();
  } else if (state && state == PauseState::Instance) {
    relay->ResumeButton();
    Input::CaptureRunKeys();
  }
}
