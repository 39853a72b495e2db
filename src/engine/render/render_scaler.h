#pragma once
// Chooses the 3D scene's render scale from measured frame times. Every window of frames it
// looks at the slowest tenth: over budget, it steps the scale down; when even that frame,
// grown with the drawn area, would fit the budget with room to spare, it steps back up. The
// area model overstates the cost of a bigger scene (not all of a frame is per pixel), so a
// step up is cautious and the scale does not swing between two steps.
#include <vector>

namespace engine::render {

class RenderScaler {
 public:
  // Scales from `maxScale` down to `minScale` (both clamped to kRenderScaleMin..1), in
  // steps of kStep; the scale starts at `maxScale`.
  RenderScaler(float maxScale, float minScale);
  // One drawn frame's working time (seconds, before its wait) against the period it is
  // held to (0: none, then 1/60 s). Returns the scale for the next frame.
  float Add(double busySeconds, double periodSeconds);
  float scale() const { return scale_; }

  static constexpr int kWindow = 30;        // frames looked at together
  static constexpr float kStep = 0.85f;     // a step down multiplies the scale by this
  static constexpr double kOver = 0.92;     // the slowest tenth over this share of the period
  static constexpr double kRoom = 0.75;     // a step up only when it would stay under this

 private:
  float max_, min_, scale_;
  std::vector<double> window_;
};

}  // namespace engine::render
