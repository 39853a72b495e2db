#pragma once
#include "engine/runtime/math.h"

namespace engine {

// A material instance: each renderer owns its own, so changing one changes no other.
struct Material {
  Color color = Color::White();
  // Drawn in the transparent pass (sorted back to front) when true or when color.a < 1.
  bool transparent = false;
  bool IsTransparent() const { return transparent || color.a < 0.999f; }
};

}  // namespace engine
