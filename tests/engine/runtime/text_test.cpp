#include <gtest/gtest.h>

#include "engine/runtime/engine.h"
#include "engine/runtime/markup.h"

namespace outer::inner {
struct Thing {};
}  // namespace outer::inner

using namespace engine;

TEST(TextForms, FloatsBoolsNamesColours) {
  EXPECT_EQ(text::Float(1.0f), "1");
  EXPECT_EQ(text::Float(0.5f), "0.5");
  EXPECT_EQ(text::Float(0.1f), "0.1");
  EXPECT_EQ(text::Float(-2.25), "-2.25");
  EXPECT_EQ(text::Bool(true), "True");
  EXPECT_EQ(text::Bool(false), "False");
  EXPECT_EQ(text::QualifiedName<outer::inner::Thing>(), "outer.inner.Thing");
  EXPECT_EQ(text::ShortName<outer::inner::Thing>(), "Thing");
  EXPECT_EQ(Color(1, 0, 0.5f, 1).ToString(), "RGBA(1.000, 0.000, 0.500, 1.000)");
}

TEST(TextForms, MarkupStrippedOrRendered) {
  const std::string s = "<b>Kelvo SDK:</b>\n <color=#ff00ffff>Input Log: </color> x";
  EXPECT_EQ(markup::Strip(s), "Kelvo SDK:\n Input Log:  x");
  const std::string ansi = markup::ToAnsi(s);
  EXPECT_NE(ansi.find("\033[1m"), std::string::npos);
  EXPECT_NE(ansi.find("\033[38;2;255;0;255m"), std::string::npos);
  EXPECT_EQ(markup::Strip("a < b <unknown> c"), "a < b <unknown> c");
}

TEST(Random, SeededAndInRange) {
  Random::Seed(7);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 3));
  Random::Seed(7);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 3), first[static_cast<size_t>(i)]);
  for (int i = 0; i < 200; ++i) {
    int v = Random::Range(-2, 2);
    EXPECT_GE(v, -2);
    EXPECT_LT(v, 2);
    EXPECT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
    float f = Random::Value();
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
  }
  EXPECT_EQ(Random::Range(5, 5), 5);
}
