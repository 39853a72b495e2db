#pragma once
// A path placed in the scene. Its control points are in this object's local space; the
// queries below answer in world space (distances are the path's own, so keep the object's
// scale at 1). Level data builds one per level; walkers hold a Ref to it.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/multicast.h"
#include "engine/path/path.h"

namespace engine {

class PathCreator : public Component {
 public:
  // Replaces the curve and raises pathUpdated.
  void SetControlPoints(std::vector<Vec3> localPoints, bool closed = false, float spacing = Path::kDefaultSpacing);
  void SetPath(Path path);
  // The curve in this object's local space.
  const Path& path() const { return path_; }
  float length() const { return path_.length(); }

  Vec3 GetPointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Vec3 GetDirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Quat GetRotationAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  float GetClosestDistanceAlongPath(Vec3 worldPoint) const;
  Vec3 GetClosestPointOnPath(Vec3 worldPoint) const;

  // Raised after the curve changed (listeners re-read their distance).
  Multicast<> pathUpdated;
  // Raises pathUpdated, e.g. after this object was moved.
  void NotifyPathModified() { pathUpdated.Invoke(); }

 private:
  Path path_;
};

}  // namespace engine
