#include "gameplay/tap_pulse.h"

#include <cmath>

#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "shell/player_options.h"

void TapPulse::OnEnable() {
  phase_ = 0;
  transform().SetLocalScale({1, 1, 1});
}

void TapPulse::Update() {
  // Real time: the finish runs the game at double speed, and the pulse should not hurry.
  if (player_options::ReducedMotion()) {
    transform().SetLocalScale({1, 1, 1});
    return;
  }
  phase_ += engine::Time::unscaledDeltaTime() / seconds;
  const float s = 1 + (peak - 1) * 0.5f * (1 - std::cos(phase_ * 3.14159265f));
  transform().SetLocalScale({s, s, 1});
}

void TapPulse::OnDisable() { transform().SetLocalScale({1, 1, 1}); }
