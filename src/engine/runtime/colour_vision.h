#pragma once
// How far apart two colours look, to people with full colour vision and to those with one
// of the three dichromacies: CIEDE2000 differences in CIELAB (D65), after the Machado, Oliveira
// and Fernandes (2009) simulation at full severity, applied to linear RGB. Also the WCAG
// contrast ratio. Colours are sRGB; alpha is ignored.
#include <iterator>

#include "engine/runtime/math.h"

namespace engine::colour {

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr Vision kAllVisions[] = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                         Vision::Tritanopia};
inline constexpr size_t kVisionCount = std::size(kAllVisions);
const char* ToString(Vision v);

// The colour as seen with `v` (Normal: unchanged).
Color Simulate(Color srgb, Vision v);
// CIELAB (L, a, b) under D65.
Vec3 ToLab(Color srgb);
// The CIEDE2000 difference between two CIELAB colours (kL = kC = kH = 1).
float Ciede2000(Vec3 lab1, Vec3 lab2);
// The CIEDE2000 difference of two colours as seen with `v`.
float Difference(Color a, Color b, Vision v);

// WCAG 2 relative luminance (0 black .. 1 white) and the contrast ratio of two colours
// (1 .. 21, whichever is lighter).
float RelativeLuminance(Color srgb);
float ContrastRatio(Color a, Color b);

}  // namespace engine::colour
