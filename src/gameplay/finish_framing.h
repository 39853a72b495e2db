#pragma once
// Places the top-down finish anchor over the line actually laid, at the finish tap, so the
// straight-down view the camera settles into shows the whole line between the completed
// screen's banner and its buttons.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"

class FinishBrain;

// Where a camera looking straight down (yaw 0: screen up is world +z) must stand so that
// every point lies inside the screen band [bandLow, bandHigh] of its height (0 bottom,
// 1 top) and the middle `widthShare` of its width. `fovY` in degrees.
engine::Vec3 TopDownCameraFor(const std::vector<engine::Vec3>& points, float fovY, float aspect, float bandLow = 0.25f,
                              float bandHigh = 0.80f, float widthShare = 0.88f, float minHeight = 30);

class LineFraming : public engine::Component {
 public:
  // The camera whose field of view the view is fitted to; scene data.
  float fieldOfView = 60;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Moves this anchor over the laid line of the stack (nothing when no domino was laid).
  void Frame();

 private:
  engine::Ref<FinishBrain> finish_;
};
