#pragma once
// An authored path: a centripetal Catmull-Rom curve through control points (open or
// closed), sampled into an arc-length table. Every query takes a distance along the curve
// from its first control point, in the units of the points.
//
// Rotation convention: forward (+z) is the tangent; up (+y) is the horizontal normal on the
// right-hand side of the tangent, normalize(cross(world up, tangent)). A walker that reads the
// rotation as Euler angles (x, y, z) and sets (x, y, z + 90) therefore stands upright on a
// flat path, facing along it; on a slope it leans with the slope. Where the tangent is
// vertical the normal carries over from the neighbouring samples.
#include <vector>

#include "engine/runtime/math.h"

namespace engine {

// What distances beyond either end of the path mean.
enum class EndOfPathInstruction {
  Loop,     // wrap around to the other end
  Reverse,  // bounce back and forth between the ends
  Stop,     // clamp to the nearest end
};

class Path {
 public:
  Path() = default;
  // Consecutive duplicate points are merged; fewer than two distinct points give an empty
  // path (length 0; every point query answers the one point, or the origin).
  explicit Path(std::vector<Vec3> controlPoints, bool closed = false, float spacing = kDefaultSpacing);

  static constexpr float kDefaultSpacing = 0.1f;  // target distance between table samples

  const std::vector<Vec3>& controlPoints() const { return controlPoints_; }
  bool closed() const { return closed_; }
  bool empty() const { return length_ <= 0; }
  float length() const { return length_; }

  // A distance with the end-of-path instruction applied, in [0, length].
  float MapDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Vec3 GetPointAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  // Unit tangent (the direction of increasing distance).
  Vec3 GetDirectionAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  // The rotation's up (see the convention above).
  Vec3 GetNormalAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  Quat GetRotationAtDistance(float distance, EndOfPathInstruction end = EndOfPathInstruction::Loop) const;
  // The distance of the point of the path nearest to `point` (the first, on a tie).
  float GetClosestDistanceAlongPath(Vec3 point) const;
  Vec3 GetClosestPointOnPath(Vec3 point) const;

  // The sample table: vertices along the curve and their distances from the start (a closed
  // path repeats its first vertex at the end).
  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<float>& distances() const { return cumulative_; }

 private:
  void Build(float spacing);
  // The table segment holding `d` (already mapped) and the fraction along it.
  void Locate(float d, size_t& i, float& f) const;

  std::vector<Vec3> controlPoints_;
  bool closed_ = false;
  float length_ = 0;
  std::vector<Vec3> vertices_;
  std::vector<float> cumulative_;
  std::vector<Vec3> tangents_;
  std::vector<Vec3> normals_;
  std::vector<Quat> rotations_;
};

}  // namespace engine
