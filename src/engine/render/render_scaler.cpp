/*
 * Gathers frame times until a window is full, moves the scale by at most one step on their slow
 * end, then starts an empty window, so one slow frame alone changes nothing.
 */
#include "engine/render/render_scaler.h"

#include <algorithm>

#include "engine/render/renderer.h"

namespace engine::render {

RenderScaler::RenderScaler(float maxScale, float minScale)
    : max_(std::clamp(maxScale, kRenderScaleMin, 1.0f)),
      min_(std::clamp(minScale, kRenderScaleMin, max_)),
      scale_(max_) {
  window_.reserve(kWindow);
}

float RenderScaler::Add(double busySeconds, double periodSeconds) {
  window_.push_back(busySeconds);
  if (window_.size() < static_cast<size_t>(kWindow)) return scale_;
  const double budget = periodSeconds > 0 ? periodSeconds : 1.0 / 60.0;
  // Index 27 of 30: at most two frames are slower.
  const auto slow = window_.begin() + kWindow * 9 / 10;
  std::nth_element(window_.begin(), slow, window_.end());
  const double p90 = *slow;
  window_.clear();
  if (p90 > budget * kOver) {
    scale_ = std::max(min_, scale_ * kStep);
  } else if (scale_ < max_) {
    const float up = std::min(max_, scale_ / kStep);
    // From 0.85 to 1 the area grows 1.38 times, so 10 ms becomes 13.8 ms; that is over 75% of a
    // 1/60 s budget (12.5 ms), and the scale stays.
    const double grown = p90 * static_cast<double>(up * up) / static_cast<double>(scale_ * scale_);
    if (grown < budget * kRoom) scale_ = up;
  }
  return scale_;
}

}  // namespace engine::render
