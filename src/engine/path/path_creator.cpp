/*
 * Carries each query between world space and the curve's local space: world points pass through
 * the inverse transform before the lookup, local results through the transform after it.
 */
#include "engine/path/path_creator.h"

#include "engine/runtime/transform.h"

namespace engine {

void PathCreator::SetControlPoints(std::vector<Vec3> localPoints, bool closed, float spacing) {
  SetPath(Path(std::move(localPoints), closed, spacing));
}

void PathCreator::SetPath(Path path) {
  path_ = std::move(path);
  // Raised only after the assignment, so a listener querying this object already gets the new
  // curve.
  NotifyPathModified();
}

Vec3 PathCreator::GetPointAtDistance(float d, EndOfPathInstruction end) const {
  return transform().TransformPoint(path_.GetPointAtDistance(d, end));
}

Vec3 PathCreator::GetDirectionAtDistance(float d, EndOfPathInstruction end) const {
  return transform().TransformDirection(path_.GetDirectionAtDistance(d, end));
}

Quat PathCreator::GetRotationAtDistance(float d, EndOfPathInstruction end) const {
  return transform().rotation() * path_.GetRotationAtDistance(d, end);
}

float PathCreator::GetClosestDistanceAlongPath(Vec3 worldPoint) const {
  // The result stays in local units: at scale 2, 10 world units along a straight path gives 5.
  return path_.GetClosestDistanceAlongPath(transform().InverseTransformPoint(worldPoint));
}

Vec3 PathCreator::GetClosestPointOnPath(Vec3 worldPoint) const {
  return transform().TransformPoint(path_.GetClosestPointOnPath(transform().InverseTransformPoint(worldPoint)));
}

}  // namespace engine
