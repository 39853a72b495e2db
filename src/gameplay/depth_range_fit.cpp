/*
 * Each LateUpdate derives the near plane from the camera's current height; with the defaults, 100
 * units up gives 2.
 */
#include "gameplay/depth_range_fit.h"

#include <algorithm>

#include "engine/runtime/game_object.h"
#include "engine/scene/camera.h"

float DepthRangeFit::NearFor(float height) const { return std::clamp(height * share, minNear, maxNear); }

void DepthRangeFit::LateUpdate() {
  if (auto* camera = gameObject().GetComponent<engine::Camera>())
    camera->nearClipPlane = NearFor(transform().position().y - groundHeight);
}
