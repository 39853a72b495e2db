#include "gameplay/finish_framing.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/input.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "gameplay/camera_brain.h"
#include "gameplay/domino.h"
#include "gameplay/finish_brain.h"
#include "gameplay/player_stack_controller.h"
#include "shell/player_options.h"

using engine::Vec3;

namespace {
// The finish hands the camera to this anchor 1 s of game time after the tap.
constexpr float kCameraArrives = 1.0f;
}  // namespace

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

// The finish is only declared in the header: the connection is made and ended here.
WaveFraming::WaveFraming() : finishLink_(&FinishBrain::onDominoAddForce) {}
WaveFraming::~WaveFraming() = default;

void WaveFraming::Start() { Update(); }

void WaveFraming::Update() {
  // The finish of this level may start after this anchor; follow it once it exists.
  finishLink_.Connect(FinishBrain::Instance().get(), this, &WaveFraming::Frame);
  if (riding_) Follow();
}

void WaveFraming::OnDestroy() {
  finishLink_.Disconnect();
}

void WaveFraming::Frame() {
  auto stack = PlayerStackController::Instance;
  if (!stack || stack->falseDominos.empty()) return;
  riding_ = true;
  lineDown_ = false;
  front_ = static_cast<int>(stack->falseDominos.size()) - 1;
  tapTime_ = engine::Time::time();
  const auto& pushed = stack->falseDominos.back();
  if (pushed) transform().SetPosition(pushed->transform().position() + Vec3{0, rideHeight + approachLift, 0});
  target_ = transform().position();
}

Vec3 WaveFraming::WholeLine() const {
  std::vector<Vec3> points;
  if (auto stack = PlayerStackController::Instance)
    for (const auto& d : stack->falseDominos)
      if (d) points.push_back(d->transform().position());
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  return TopDownCameraFor(points, fieldOfView, aspect);
}

void WaveFraming::Follow() {
  auto stack = PlayerStackController::Instance;
  if (!stack) return;
  const auto& line = stack->falseDominos;
  // The wave runs from the newest domino to the first laid, one after another: the front is
  // the newest one still standing. Each domino is looked at once it is the front.
  front_ = std::min(front_, static_cast<int>(line.size()) - 1);
  while (front_ >= 0 && (!line[static_cast<size_t>(front_)] || line[static_cast<size_t>(front_)]->TippedNow())) --front_;
  if (front_ < 0) {
    if (!lineDown_) target_ = WholeLine();
    lineDown_ = true;
  } else {
    // Higher while the camera is on its way here (from 1 s to 4 s after the tap), so the
    // swing round from the finish camera keeps much of the line in view; then down close.
    const float t = static_cast<float>(engine::Time::time() - tapTime_);
    const float height = rideHeight + approachLift * std::clamp((4 - t) / 3, 0.0f, 1.0f);
    target_ = line[static_cast<size_t>(front_)]->transform().position() + Vec3{0, height, 0};
  }
  const float sinceTap = static_cast<float>(engine::Time::time() - tapTime_);
  if (sinceTap < kCameraArrives && !lineDown_) {
    // Until the camera is handed over, wait where it is: it then leaves from here gently,
    // with this anchor, rather than swinging through the air to catch up with it.
    if (auto brain = CameraBrain::Instance)
      if (auto rig = brain->mainCamera) transform().SetPosition(rig->position());
    return;
  }
  const Vec3 at = transform().position();
  if (player_options::ReducedMotion()) {
    // No glide: a cut whenever the view has fallen behind.
    if (glm::distance(at, target_) > (lineDown_ ? 0.5f : cutDistance)) transform().SetPosition(target_);
    return;
  }
  // Gently while the camera swings round to look straight down, then close behind the front.
  const float rate = sinceTap < kCameraArrives + 3 ? followRate / 3 : followRate;
  const float k = 1 - std::exp(-rate * engine::Time::deltaTime());
  transform().SetPosition(at + (target_ - at) * k);
}
