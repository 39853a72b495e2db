#include "engine/render/ribbon_ground.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::render {

namespace {
bool Finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
// Keeps a pathological line (one segment across a continent) from filling memory.
constexpr int64_t kMaxCellsPerSegment = 1 << 16;
}  // namespace

int32_t RibbonGround::CellOf(float v) const {
  // Clamped before the conversion: out-of-range float to int is undefined.
  const double c = std::floor(static_cast<double>(v) / cell_);
  return static_cast<int32_t>(std::clamp(c, -2.0e9, 2.0e9));
}

void RibbonGround::Build(const std::vector<Vec3>& points, float halfWidth) {
  points_.clear();
  cells_.clear();
  lowest_ = std::numeric_limits<float>::infinity();
  halfWidth_ = std::isfinite(halfWidth) ? std::max(0.0f, halfWidth) : 0.0f;
  for (const Vec3& p : points)
    if (Finite(p)) points_.push_back(p);
  for (const Vec3& p : points_) lowest_ = std::min(lowest_, p.y);
  if (points_.size() < 2) return;
  // Cells about the strip's width: a segment (a few units long) lands in a handful of cells
  // and a cell holds a handful of segments.
  cell_ = std::max(2.0f * halfWidth_, 2.0f);
  for (uint32_t i = 0; i + 1 < points_.size(); ++i) {
    const Vec3 a = points_[i], b = points_[i + 1];
    const int32_t x0 = CellOf(std::min(a.x, b.x) - halfWidth_), x1 = CellOf(std::max(a.x, b.x) + halfWidth_);
    const int32_t z0 = CellOf(std::min(a.z, b.z) - halfWidth_), z1 = CellOf(std::max(a.z, b.z) + halfWidth_);
    if ((int64_t(x1) - x0 + 1) * (int64_t(z1) - z0 + 1) > kMaxCellsPerSegment) continue;
    for (int32_t cx = x0; cx <= x1; ++cx)
      for (int32_t cz = z0; cz <= z1; ++cz) cells_[Key(cx, cz)].push_back(i);
  }
}

bool RibbonGround::HeightAt(float x, float z, float& y) const {
  if (!std::isfinite(x) || !std::isfinite(z)) return false;
  auto it = cells_.find(Key(CellOf(x), CellOf(z)));
  if (it == cells_.end()) return false;
  // Every segment within halfWidth of the point is in its cell, so the nearest one found
  // here is the nearest of the whole line whenever it counts.
  float best = std::numeric_limits<float>::infinity();
  const Vec2 p{x, z};
  for (uint32_t i : it->second) {
    const Vec3& a3 = points_[i];
    const Vec3& b3 = points_[i + 1];
    const Vec2 a{a3.x, a3.z}, ab = Vec2{b3.x, b3.z} - a;
    const float len2 = glm::dot(ab, ab);
    const float s = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const float d = glm::length(p - (a + ab * s));
    if (d < best) {
      best = d;
      y = a3.y + (b3.y - a3.y) * s;
    }
  }
  return best <= halfWidth_;
}

}  // namespace engine::render
