/*
 * Spaces frames one period apart, counting from the previous deadline so that small delays do not
 * add up.
 */
#include "engine/render/frame_pacer.h"

#include <algorithm>

namespace engine::render {

void FramePacer::SetPeriod(double seconds) {
  const double p = std::max(0.0, seconds);
  if (p != period_) deadline_ = -1;
  period_ = p;
}

double FramePacer::Next(double now) {
  if (period_ <= 0) return 0;
  deadline_ = deadline_ < 0 ? now + period_ : deadline_ + period_;
  // At now = 5.000 a deadline of 4.999 stays, but 4.990 moves to 5.000.
  if (deadline_ < now - kCatchUp) deadline_ = now;
  return std::max(0.0, deadline_ - now);
}

}  // namespace engine::render
