#include "game/keyboard_controls.h"

#include "engine/runtime/input.h"
#include "engine/runtime/scene.h"
#include "shell/game_manager.h"
#include "shell/player_options.h"
#include "shell/ui_input_manager.h"
#include "ui/casual_panels.h"
#include "ui/level_select.h"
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
}  // namespace

void KeyboardControls::Update() {
  using engine::Input;
  using engine::Key;
  if (Input::GetKeyDown(Key::F11)) player_options::SetFullscreen(!player_options::Fullscreen());
  // The lookups below walk the scene; only a key that can act pays for them.
  if (!Input::GetKeyDown(Key::Escape) && !Input::GetKeyDown(Key::Space) && !Input::GetKeyDown(Key::Enter)) return;
  UIInputManager* relay = input.get();
  if (!relay) return;
  State* state = CurrentState(scene());
  // An open screen over the menu takes the keys: Esc closes it, and nothing starts behind it.
  LevelSelect* levels = scene().FindObjectOfType<LevelSelect>();
  IVortanPanel* settings = OpenSettings(scene());
  if ((levels && levels->shown()) || settings) {
    if (Input::GetKeyDown(Key::Escape)) {
      if (levels && levels->shown()) levels->Hide();
      else settings->HidePanel();
    }
    return;
  }
  if (Input::GetKeyDown(Key::Escape)) {
    if (state && state == GamePlayState::Instance) relay->PauseButton();
    else if (state && state == PauseState::Instance) relay->ResumeButton();
  }
  // Keys down on a frame that already changed state (Esc above) do not start anything more.
  if ((Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Enter)) && state == MainMenuState::Instance &&
      CurrentState(scene()) == MainMenuState::Instance)
    relay->PlayButton();
}
