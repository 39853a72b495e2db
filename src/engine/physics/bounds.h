#pragma once
// An axis-aligned box in world space.
#include <algorithm>

#include "engine/runtime/math.h"

namespace engine {

struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};  // half the size along each axis, never negative

  Bounds() = default;
  Bounds(Vec3 c, Vec3 size) : center(c), extents(glm::abs(size) * 0.5f) {}
  static Bounds FromMinMax(Vec3 lo, Vec3 hi) { return Bounds((lo + hi) * 0.5f, hi - lo); }

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  bool Contains(Vec3 p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& o) const {
    Vec3 d = glm::abs(o.center - center);
    Vec3 r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
  }
  // Grows the box to hold `p`.
  void Encapsulate(Vec3 p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
};

}  // namespace engine
