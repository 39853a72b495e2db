// Colour differences as people with and without a dichromacy see them, and contrast ratios.
#include "engine/runtime/colour_vision.h"

#include <gtest/gtest.h>

namespace ec = engine::colour;
using engine::Color;
using engine::Vec3;

// Pairs from Sharma, Wu and Dalal's CIEDE2000 test data (the hue wrap, the grey axis, large
// and small differences, the dark end).
TEST(ColourVision, Ciede2000MatchesThePublishedTestData) {
  const struct {
    Vec3 a, b;
    float expected;
  } rows[] = {{{50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}, 2.0425f},
              {{50, 0, 0}, {50, -1, 2}, 2.3669f},
              {{50, 2.5f, 0}, {73, 25, -18}, 27.1492f},
              {{50, 2.5f, 0}, {61, -5, 29}, 22.8977f},
              {{50, 2.5f, 0}, {56, -27, -3}, 31.9030f},
              {{50, 2.5f, 0}, {58, 24, 15}, 19.4535f},
              {{60.2574f, -34.0099f, 36.2677f}, {60.4626f, -34.1751f, 39.4387f}, 1.2644f},
              {{2.0776f, 0.0795f, -1.1350f}, {0.9033f, -0.0636f, -0.5514f}, 0.9082f}};
  for (const auto& r : rows) {
    EXPECT_NEAR(ec::Ciede2000(r.a, r.b), r.expected, 1e-3f) << r.expected;
    EXPECT_NEAR(ec::Ciede2000(r.b, r.a), r.expected, 1e-3f) << "symmetric";
  }
  const Vec3 white = ec::ToLab(Color::White());
  EXPECT_NEAR(white.x, 100, 0.01f);
  EXPECT_NEAR(white.y, 0, 0.01f);
  EXPECT_NEAR(white.z, 0, 0.01f);
}

// Greys look the same to everyone; red and green, far apart to most, collapse for the two
// red-green dichromacies and stay apart for tritanopia; blue and yellow the other way round.
TEST(ColourVision, TheSimulationsKeepGreysAndCollapseTheirOwnAxis) {
  for (ec::Vision v : ec::kAllVisions)
    for (float g : {0.0f, 0.2f, 0.5f, 1.0f}) {
      const Color s = ec::Simulate({g, g, g, 1}, v);
      EXPECT_NEAR(s.r, g, 2e-3f) << ec::ToString(v);
      EXPECT_NEAR(s.g, g, 2e-3f) << ec::ToString(v);
      EXPECT_NEAR(s.b, g, 2e-3f) << ec::ToString(v);
    }
  const Color red{0.8f, 0.35f, 0.25f, 1}, green{0.5f, 0.52f, 0.2f, 1};
  EXPECT_GT(ec::Difference(red, green, ec::Vision::Normal), 25);
  EXPECT_LT(ec::Difference(red, green, ec::Vision::Protanopia), 12);
  EXPECT_LT(ec::Difference(red, green, ec::Vision::Deuteranopia), 12);
  EXPECT_GT(ec::Difference(red, green, ec::Vision::Tritanopia), 20);
}

TEST(ColourVision, ContrastRatiosAreWcags) {
  EXPECT_NEAR(ec::ContrastRatio(Color::White(), {0, 0, 0, 1}), 21, 1e-3f);
  EXPECT_NEAR(ec::ContrastRatio({0, 0, 0, 1}, Color::White()), 21, 1e-3f);
  const float g = 118.0f / 255;  // #767676, the lightest grey at 4.5:1 on white
  EXPECT_NEAR(ec::ContrastRatio({g, g, g, 1}, Color::White()), 4.54f, 0.01f);
  EXPECT_NEAR(ec::ContrastRatio({0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}), 1, 1e-6f);
}
