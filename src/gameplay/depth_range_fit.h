#pragma once
// Keeps the camera's near plane in proportion to its height over the ground. The depth
// buffer's precision falls with the square of distance over the near plane, so the high
// top-down finish shot would see the track, its kerb and the grass (a few hundredths of a
// unit apart) flicker through one another with the run camera's near plane.
#include "engine/runtime/component.h"

class DepthRangeFit : public engine::Component {
 public:
  // Near plane = height over the ground × `share`, within [minNear, maxNear]; scene data.
  float share = 0.02f;
  float minNear = 0.3f;
  float maxNear = 20;
  float groundHeight = 0;

  void LateUpdate() override;
  // The near plane for a camera `height` units over the ground.
  float NearFor(float height) const;
};
