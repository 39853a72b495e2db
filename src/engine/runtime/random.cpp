/*
 * Draws every value from one shared engine, so the same seed and the same order of calls repeat
 * the same results.
 */
#include "engine/runtime/random.h"

namespace engine {

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 rng(0x70991e);
  return rng;
}

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

int Random::Range(int lo, int hi) {
  // An empty range returns without advancing the engine.
  if (hi <= lo) return lo;
  return std::uniform_int_distribution<int>(lo, hi - 1)(Engine());
}

float Random::Range(float lo, float hi) {
  if (hi <= lo) return lo;
  return lo + (hi - lo) * Value();
}

float Random::Value() {
  // 24 random bits give every float step in [0, 1], both ends included.
  return static_cast<float>(Engine()() >> 40) / static_cast<float>((1u << 24) - 1);
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
    // Points in the cube but outside the sphere are redrawn, so the number of draws varies.
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace engine
