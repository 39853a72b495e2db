/*
 * Measures how far apart two sRGB colours look by passing them through a chain of colour spaces.
 * Difference sends both colours through Simulate, which decodes to linear light, applies a 3x3
 * matrix and encodes again, then through ToLab and finally Ciede2000. RelativeLuminance and
 * ContrastRatio form a separate, shorter path that shares only the sRGB decoding. The functions
 * keep no state, so they can be called in any order.
 */
#include "engine/runtime/colour_vision.h"

#include <algorithm>
#include <cmath>

namespace engine::colour {

namespace {

using Matrix = float[3][3];

// Machado et al. 2009, severity 1.0, for linear RGB.
constexpr Matrix kProtan = {{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f},
                            {-0.003882f, -0.048116f, 1.051998f}};
// The rows of all three matrices sum to 1 within rounding, so greys, black and white pass through
// a simulation practically unchanged.
constexpr Matrix kDeutan = {{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f},
                            {-0.011820f, 0.042940f, 0.968881f}};
constexpr Matrix kTritan = {{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f},
                            {0.004733f, 0.691367f, 0.303900f}};

float ToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float ToSrgb(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f; }

Vec3 Linear(Color c) { return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)}; }

// Null means there is nothing to apply, and Simulate then returns its input without a round trip
// through linear light.
const Matrix* MatrixOf(Vision v) {
  switch (v) {
    case Vision::Normal: return nullptr;
    case Vision::Protanopia: return &kProtan;
    case Vision::Deuteranopia: return &kDeutan;
    case Vision::Tritanopia: return &kTritan;
  }
  return nullptr;
}

float Rad(float deg) { return deg * 3.14159265358979f / 180; }
float Deg(float rad) { return rad * 180 / 3.14159265358979f; }

}  // namespace

const char* ToString(Vision v) {
  switch (v) {
    case Vision::Normal: return "normal";
    case Vision::Protanopia: return "protanopia";
    case Vision::Deuteranopia: return "deuteranopia";
    case Vision::Tritanopia: return "tritanopia";
  }
  return "normal";
}

Color Simulate(Color srgb, Vision v) {
  const Matrix* m = MatrixOf(v);
  if (!m) return srgb;
  const Vec3 l = Linear(srgb);
  float out[3];
  // The matrices have negative entries and entries above 1, so a saturated colour can leave the
  // gamut: pure green under kProtan gives red 1.052583, which is clamped to 1 before encoding.
  for (int i = 0; i < 3; ++i)
    out[i] = ToSrgb(std::clamp((*m)[i][0] * l.x + (*m)[i][1] * l.y + (*m)[i][2] * l.z, 0.0f, 1.0f));
  return {out[0], out[1], out[2], srgb.a};
}

Vec3 ToLab(Color srgb) {
  const Vec3 l = Linear(srgb);
  const float x = (0.4124564f * l.x + 0.3575761f * l.y + 0.1804375f * l.z) / 0.95047f;
  const float y = 0.2126729f * l.x + 0.7151522f * l.y + 0.0721750f * l.z;
  const float z = (0.0193339f * l.x + 0.1191920f * l.y + 0.9503041f * l.z) / 1.08883f;
  // Below the threshold a straight line replaces the cube root, whose slope grows without bound
  // near 0. Black gives 16/116 on all three axes, hence exactly the L = 0 that the 16 in the next
  // line is there for.
  auto f = [](float t) { return t > 216.0f / 24389 ? std::cbrt(t) : (24389.0f / 27 * t + 16) / 116; };
  const float fx = f(x), fy = f(y), fz = f(z);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Sharma, Wu and Dalal (2005), "The CIEDE2000 color-difference formula".
float Ciede2000(Vec3 lab1, Vec3 lab2) {
  const double L1 = lab1.x, a1 = lab1.y, b1 = lab1.z, L2 = lab2.x, a2 = lab2.y, b2 = lab2.z;
  const double cBar = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2;
  // g runs from 0.5 at zero chroma towards 0 at high chroma, so a is stretched by up to 1.5 for
  // near-greys and hardly at all for vivid colours.
  const double c7 = std::pow(cBar, 7), g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
  const double a1p = (1 + g) * a1, a2p = (1 + g) * a2;
  const double c1p = std::hypot(a1p, b1), c2p = std::hypot(a2p, b2);
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = Deg(static_cast<float>(std::atan2(b, a)));
    return h < 0 ? h + 360 : h;
  };
  const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
  const double dL = L2 - L1, dC = c2p - c1p;
  double dh = 0;
  // Hue is an angle, so the difference takes the short way round: 350 to 20 gives -330, then 30. A
  // grey has no hue, and dh stays 0.
  if (c1p * c2p != 0) {
    dh = h2p - h1p;
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  const double dH = 2 * std::sqrt(c1p * c2p) * std::sin(Rad(static_cast<float>(dh / 2)));
  const double lBar = (L1 + L2) / 2, cBarP = (c1p + c2p) / 2;
  // If either colour is grey its hue counts as 0, so the plain sum is the other's hue. Otherwise
  // it is the mean on the shorter arc: 350 and 20 give (370 - 360) / 2 = 5, not 185.
  double hBar = h1p + h2p;
  if (c1p * c2p != 0) {
    if (std::abs(h1p - h2p) <= 180) hBar = (h1p + h2p) / 2;
    else hBar = h1p + h2p < 360 ? (h1p + h2p + 360) / 2 : (h1p + h2p - 360) / 2;
  }
  auto cosd = [](double d) { return std::cos(d * 3.14159265358979 / 180); };
  const double t = 1 - 0.17 * cosd(hBar - 30) + 0.24 * cosd(2 * hBar) + 0.32 * cosd(3 * hBar + 6) -
                   0.20 * cosd(4 * hBar - 63);
  const double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
  const double cp7 = std::pow(cBarP, 7), rc = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * std::pow(lBar - 50, 2) / std::sqrt(20 + std::pow(lBar - 50, 2));
  const double sc = 1 + 0.045 * cBarP, sh = 1 + 0.015 * cBarP * t;
  // This term couples the chroma and hue differences; it is strongest for mean hues near 275
  // degrees, where dTheta peaks at 30, and fades on both sides.
  const double rt = -std::sin(2 * dTheta * 3.14159265358979 / 180) * rc;
  const double l = dL / sl, c = dC / sc, h = dH / sh;
  return static_cast<float>(std::sqrt(l * l + c * c + h * h + rt * c * h));
}

float Difference(Color a, Color b, Vision v) { return Ciede2000(ToLab(Simulate(a, v)), ToLab(Simulate(b, v))); }

float RelativeLuminance(Color srgb) {
  const Vec3 l = Linear(srgb);
  return 0.2126f * l.x + 0.7152f * l.y + 0.0722f * l.z;
}

float ContrastRatio(Color a, Color b) {
  const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
  // Black against white gives 1.05 / 0.05 = 21. The added 0.05 also keeps the divisor above zero
  // for black.
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace engine::colour
