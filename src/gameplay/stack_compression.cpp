#include "gameplay/stack_compression.h"

#include <cmath>

#include "engine/runtime/transform.h"
#include "gameplay/domino.h"
#include "gameplay/player_stack_controller.h"

float StackCompression::SqueezeFor(float height) const {
  if (height <= maxHeight) return 1;
  // Rounded up to the next step of 1.1 times, so the drawn height stays at or under the cap.
  const float steps = std::ceil(std::log(height / maxHeight) / std::log(1.1f));
  return std::pow(1.1f, -steps);
}

void StackCompression::LateUpdate() {
  auto* stack = gameObject().GetComponent<PlayerStackController>();
  if (!stack) return;
  float height = 0;
  const auto& pile = stack->activeDominos;
  if (!pile.empty() && pile.back()) height = pile.back()->transform().localPosition().y - (pile.front() ? pile.front()->transform().localPosition().y : 0);
  const float squeeze = SqueezeFor(height);
  // Only on a change: a new scale rebuilds every stacked domino's collider.
  if (squeeze == squeeze_) return;
  squeeze_ = squeeze;
  transform().SetLocalScale({1, squeeze, 1});
}
