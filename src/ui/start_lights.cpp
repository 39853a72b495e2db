#include "ui/start_lights.h"

#include <cmath>

#include "engine/runtime/time.h"
#include "engine/ui/graphic.h"
#include "shell/player_options.h"

void StartLights::Update() {
  if (lights.empty() || step <= 0) return;
  time_ += engine::Time::deltaTime();
  const int count = static_cast<int>(lights.size());
  // The reds, the green, and one dark beat: count + 2 beats a round.
  // Reduced motion holds the whole row lit, still.
  const int beat = player_options::ReducedMotion() ? count : static_cast<int>(std::floor(time_ / step)) % (count + 2);
  for (int i = 0; i < count; ++i) {
    auto light = lights[static_cast<size_t>(i)];
    if (!light) continue;
    const bool go = i == count - 1;
    if (go)
      light->color = beat == count ? green : off;
    else
      light->color = beat > i && beat < count + 1 ? red : off;
  }
}
