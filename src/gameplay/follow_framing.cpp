#include "gameplay/follow_framing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/time.h"
#include "engine/physics/physics.h"
#include "engine/scene/renderers.h"
#include "gameplay/domino.h"
#include "gameplay/player_stack_controller.h"

using engine::Vec3;

namespace {
void SetAlpha(Domino& d, float a) {
  if (auto* r = d.gameObject().GetComponent<engine::MeshRenderer>()) r->material().color.a = a;
}
}  // namespace

void FollowFraming::Start() {
  if (engine::Transform* parent = transform().parent()) follows_ = engine::Ref<engine::Transform>(parent);
}

float FollowFraming::AlphaAt(float distance) const {
  if (distance >= fadeDistance) return 1;
  const float t = std::clamp((distance - nearDistance) / std::max(fadeDistance - nearDistance, 0.01f), 0.0f, 1.0f);
  return nearAlpha + (1 - nearAlpha) * t;
}

void FollowFraming::LateUpdate() {
  if (done_) return;
  auto stack = PlayerStackController::Instance;
  if (!stack) return;
  if (!follows_ || transform().parent() != follows_.get()) {
    // Under the finish anchor the line keeps fading near the lens until the tap sets it
    // falling; from then on it is drawn whole.
    const bool falling = std::any_of(stack->falseDominos.begin(), stack->falseDominos.end(),
                                     [](const engine::Ref<Domino>& d) { return d && d->rigid && !d->rigid->isKinematic(); });
    if (falling) {
      done_ = true;
      RestoreLine();
    } else {
      FadeNearLens(*stack);
    }
    return;
  }
  float height = 0;
  if (!stack->activeDominos.empty() && stack->activeDominos.back())
    height = stack->activeDominos.back()->transform().position().y - follows_->position().y;
  // Eased, so a gate that doubles the stack swings the view over a moment, not in a frame.
  const float target = std::max(0.0f, height - restHeight);
  extra_ += (target - extra_) * std::min(1.0f, engine::Time::deltaTime() * 3);
  // Up steeply rather than back: from high over the stack the line of sight to the track
  // ahead clears its top.
  const Vec3 at = restAt + Vec3{0, 2.2f, -0.3f} * extra_;
  const Vec3 looksAt = restLooksAt + Vec3{0, 0, 1.2f} * extra_;
  const Vec3 view = looksAt - at;
  transform().SetLocalPosition(at);
  transform().SetLocalEulerAngles(
      {glm::degrees(std::atan2(-view.y, std::hypot(view.x, view.z))), glm::degrees(std::atan2(view.x, view.z)), 0});
  FadeNearLens(*stack);
}

void FollowFraming::FadeNearLens(PlayerStackController& stack) {
  // Only the newest dominoes can be near the lens: it rides behind and above the runner, and
  // the finish anchors stand by the line's end. Walking the whole line every frame made a
  // long level's run cost grow with everything laid so far.
  constexpr size_t kNewest = 32;
  const Vec3 lens = transform().position();
  std::vector<engine::Ref<Domino>> faded;
  const auto& line = stack.falseDominos;
  for (size_t i = line.size() > kNewest ? line.size() - kNewest : 0; i < line.size(); ++i) {
    Domino* d = line[i].get();
    if (!d) continue;
    const float a = AlphaAt(glm::distance(lens, d->transform().position() + Vec3{0, 1.5f, 0}));
    if (a >= 1) continue;
    SetAlpha(*d, a);
    faded.emplace_back(d);
  }
  // Those faded last frame and not now (moved away, or out of the newest few) get their
  // colour back.
  for (auto& f : faded_)
    if (f && std::none_of(faded.begin(), faded.end(), [&f](const engine::Ref<Domino>& n) { return n == f; }))
      SetAlpha(*f, 1);
  faded_ = std::move(faded);
}

void FollowFraming::RestoreLine() {
  faded_.clear();
  if (auto stack = PlayerStackController::Instance)
    for (auto& d : stack->falseDominos)
      if (d) SetAlpha(*d, 1);
}
