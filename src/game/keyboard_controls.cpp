#include "game/keyboard_controls.h"

#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/render/app.h"
#include "shell/game_manager.h"
#include "shell/player_options.h"
#include "shell/ui_input_manager.h"

namespace {
State* CurrentState(engine::Scene& scene) {
  auto* gm = scene.FindObjectOfType<GameManager>();
  return gm ? gm->stateMachine().currentState() : nullptr;
}
}  // namespace

void SetFullscreenOption(bool on) {
  player_options::SetFullscreen(on);
  engine::render::Application::RequestFullscreen(on);
}

void KeyboardControls::Update() {
  using engine::Input;
  using engine::Key;
  if (Input::GetKeyDown(Key::F11)) SetFullscreenOption(!player_options::Fullscreen());
  UIInputManager* relay = input.get();
  if (!relay) return;
  State* state = CurrentState(scene());
  if (Input::GetKeyDown(Key::Escape)) {
    if (state && state == GamePlayState::Instance) relay->PauseButton();
    else if (state && state == PauseState::Instance) relay->ResumeButton();
  }
  // Keys down on a frame that already changed state (Esc above) do not start anything more.
  if ((Input::GetKeyDown(Key::Space) || Input::GetKeyDown(Key::Enter)) && state == MainMenuState::Instance &&
      CurrentState(scene()) == MainMenuState::Instance)
    relay->PlayButton();
}
