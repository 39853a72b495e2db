#include "ui/screen_fade.h"

#include <algorithm>

#include "engine/runtime/scene.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "shell/game_states.h"
#include "shell/player_options.h"

void ScreenFade::Awake() {
  // Its own canvas over every panel; it never takes a tap.
  engine::GameObject& canvasGo = scene().CreateGameObject("FadeCanvas", &transform());
  canvasGo.AddComponent<engine::ui::Canvas>().sortingOrder = 1000;
  engine::GameObject& veilGo = scene().CreateGameObject("FadeVeil", &canvasGo.transform());
  veilGo.AddComponent<engine::ui::RectTransform>().Fill();
  auto& veil = veilGo.AddComponent<engine::ui::Image>();
  veil.color = engine::Color(0, 0, 0, 0);
  veil.raycastTarget = false;
  veil_ = engine::Ref<engine::ui::Image>(&veil);
  // Tied to this component's lifetime.
  SubscribeToState<&ScreenFade::MenuEntered>(MainMenuState::Instance, &MainMenuState::MainMenu_OnEntered, this);
  SubscribeToState<&ScreenFade::PlayEntered>(GamePlayState::Instance, &GamePlayState::Gameplay_OnEntered, this);
  SubscribeToState<&ScreenFade::PlayEntered>(PauseState::Instance, &PauseState::PauseState_OnEntered, this);
  SubscribeToState<&ScreenFade::ResultEntered>(LevelSuccessState::Instance,
                                               &LevelSuccessState::LevelSuccessState_OnEntered, this);
  SubscribeToState<&ScreenFade::ResultEntered>(LevelFailedState::Instance,
                                               &LevelFailedState::LevelFailedState_OnEntered, this);
}

void ScreenFade::Enter(Screen screen) {
  const Screen before = screen_;
  screen_ = screen;
  // The first screen of the run, and re-entries of the same one, do not fade.
  if (before == Screen::None || before == screen || player_options::ReducedMotion()) return;
  from_ = screen == Screen::Result ? toResult : toPlay;
  elapsed_ = 0;
  if (veil_) veil_->color.a = from_;
}

float ScreenFade::opacity() const { return veil_ ? veil_->color.a : 0; }

void ScreenFade::Update() {
  if (!veil_ || veil_->color.a <= 0) return;
  // Real time: the fade runs on while the game is paused or fast.
  elapsed_ += engine::Time::unscaledDeltaTime();
  veil_->color.a = player_options::ReducedMotion() ? 0 : from_ * std::max(0.0f, 1 - elapsed_ / duration);
}
