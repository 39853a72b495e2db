#pragma once
// Seedable random numbers for gameplay (deterministic under --seed).
#include <cstdint>
#include <random>

#include "engine/runtime/math.h"

namespace engine {

class Random {
 public:
  static void Seed(uint64_t seed);
  // Integer in [minInclusive, maxExclusive); min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [min, max].
  static float Range(float min, float max);
  // Float in [0, 1].
  static float Value();
  // A point inside the unit sphere (uniform in volume).
  static Vec3 InsideUnitSphere();

 private:
  static std::mt19937_64& Engine();
};

}  // namespace engine
