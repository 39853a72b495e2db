#pragma once
// The ground a ribbon (a track strip) offers to what stands on it: its centre line's segments
// bucketed in a grid of square cells, so the height under a point costs one cell's segments
// instead of the whole line. GL-free.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/runtime/math.h"

namespace engine::render {

class RibbonGround {
 public:
  // Indexes a strip of `halfWidth` either side of `points` (world space). Non-finite points
  // are left out.
  void Build(const std::vector<Vec3>& points, float halfWidth);
  // Height of the centre line at the segment nearest to (x, z) in the ground plane, the way a
  // linear search over every segment would find it; false when no segment is within
  // halfWidth.
  bool HeightAt(float x, float z, float& y) const;
  // Lowest point of the line (+infinity when empty).
  float lowest() const { return lowest_; }
  size_t segmentCount() const { return points_.size() < 2 ? 0 : points_.size() - 1; }

 private:
  uint64_t Key(int32_t cx, int32_t cz) const {
    return (static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32) | static_cast<uint32_t>(cz);
  }
  int32_t CellOf(float v) const;
  std::vector<Vec3> points_;
  float halfWidth_ = 0;
  float cell_ = 1;
  float lowest_ = 0;
  std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
};

}  // namespace engine::render
