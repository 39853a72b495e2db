#include "gameplay/finish_framing.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/input.h"
#include "engine/runtime/transform.h"
#include "gameplay/domino.h"
#include "gameplay/finish_brain.h"
#include "gameplay/player_stack_controller.h"

using engine::Vec3;

Vec3 TopDownCameraFor(const std::vector<Vec3>& points, float fovY, float aspect, float bandLow, float bandHigh,
                      float widthShare, float minHeight) {
  if (points.empty()) return {0, minHeight, 0};
  Vec3 lo = points.front(), hi = lo;
  for (const Vec3& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  const float t = std::tan(glm::radians(fovY) / 2);
  // Half the visible height at distance d is d * t; the band holds (bandHigh - bandLow) of it.
  const float band = bandHigh - bandLow;
  const float forDepth = (hi.z - lo.z) / (2 * t * band);
  const float forWidth = (hi.x - lo.x) / (2 * t * std::max(aspect, 0.1f) * widthShare);
  // The distance is measured to the tops of the pieces, so tall pieces fit as well.
  const float d = std::max({forDepth, forWidth, minHeight});
  // The band's middle sits this far above the screen's centre, in half-heights.
  const float lift = (bandLow + bandHigh) - 1;
  const Vec3 mid = (lo + hi) * 0.5f;
  return {mid.x, hi.y + d, mid.z - lift * d * t};
}

void LineFraming::Start() { Update(); }

void LineFraming::Update() {
  // The finish of this level may start after this anchor; follow it once it exists.
  FinishBrain* finish = FinishBrain::Instance().get();
  if (finish == finish_.get()) return;
  if (finish_) finish_->onDominoAddForce.Remove(this, &LineFraming::Frame);
  finish_ = engine::Ref<FinishBrain>(finish);
  if (finish) finish->onDominoAddForce.Add(this, &LineFraming::Frame);
}

void LineFraming::OnDestroy() {
  if (finish_) finish_->onDominoAddForce.Remove(this, &LineFraming::Frame);
  finish_.reset();
}

void LineFraming::Frame() {
  auto stack = PlayerStackController::Instance;
  if (!stack) return;
  std::vector<Vec3> points;
  for (const auto& d : stack->falseDominos)
    if (d) points.push_back(d->transform().position());
  if (points.empty()) return;
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  transform().SetPosition(TopDownCameraFor(points, fieldOfView, aspect));
}
