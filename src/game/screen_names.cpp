/*
 * Maps the state machine's current state to a short screen name and passes it to the application
 * through a hook taking the renderer. The manager and the two panels are looked up once and
 * captured in the hook, which then reads the state anew on each call; an open panel's name
 * replaces the state's.
 */
#include "game/screen_names.h"

#include <string>

#include "engine/render/app.h"
#include "engine/runtime/scene.h"
#include "shell/game_manager.h"
#include "shell/game_states.h"
#include "ui/game_options_panel.h"
#include "ui/level_select.h"
#include "ui/shell_scene_builder.h"

namespace topple {

namespace {

constexpr int kMenuFps = 30;

const char* StateName(const State* s) {
  // A missing manager and a state machine without a current state both arrive here as null.
  if (!s) return "start";
  if (s == MainMenuState::Instance) return "menu";
  if (s == GamePlayState::Instance) return "play";
  if (s == PauseState::Instance) return "pause";
  if (s == RetryState::Instance) return "retry";
  if (s == LevelFailedState::Instance) return "failed";
  if (s == LevelSuccessState::Instance) return "completed";
  return "other";
}

}  // namespace

std::function<void(engine::render::Renderer&)> NameScreens(const ShellScene& shell) {
  engine::Ref<GameManager> manager = shell.gameManager;
  engine::Ref<GameOptionsPanel> options(shell.scene ? shell.scene->FindObjectOfType<GameOptionsPanel>(true) : nullptr);
  engine::Ref<LevelSelect> levels(shell.scene ? shell.scene->FindObjectOfType<LevelSelect>(true) : nullptr);
  return [manager, options, levels](engine::render::Renderer&) {
    const State* state = manager ? manager->stateMachine().currentState() : nullptr;
    std::string name = StateName(state);
    if (options && options->shown())
      name = "options";
    else if (levels && levels->shown())
      name = "levels";
    // Compared after the panels had their say, so options open over the menu pass 0, not 30.
    engine::render::Application::SetScreen(name, name == "menu" ? kMenuFps : 0);
  };
}

}  // namespace topple
