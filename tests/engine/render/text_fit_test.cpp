// The player's text size: a UI text grows by the chosen scale where its box holds it, and
// only as far as its box holds whole words and all its lines, never under its own size.
#include <gtest/gtest.h>

#include "engine/render/font.h"
#include "engine/render/ui_draw.h"
#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "engine/ui/graphic.h"

namespace {

using engine::Vec2;
using engine::render::Font;

struct TextFit : testing::Test {
  void SetUp() override { ASSERT_TRUE(font.Load(Font::kBoldPath)); }
  void TearDown() override { engine::ResetEngineStatics(); }
  float Em(const std::string& s, Vec2 box, float fontSize = 50, bool wrap = true) {
    text.text = s;
    text.fontSize = fontSize;
    text.wrap = wrap;
    return engine::render::FittedTextEm(font, text, box, 1);
  }
  Font font;
  engine::ui::Text text;
};

TEST_F(TextFit, GrowsByTheScaleWhereTheBoxHoldsItAndNoFurtherThanItHolds) {
  const float base = 50 / font.lineHeight();
  struct Case {
    const char* what;
    std::string text;
    Vec2 box;
    bool wrap;
    float scale, low, high;  // the drawn em within [low, high] times base
  };
  const Case cases[] = {
      {"as laid out", "Close", {600, 60}, true, 1, 1, 1},
      {"room to spare", "Close", {600, 200}, true, 1.5f, 1.5f, 1.5f},
      {"a box one line high", "Close", {600, 60}, true, 1.5f, 1.0f, (60 * 0.92f + 0.5f) / 50},
      {"a word as wide as the box", "Fullscreen", {300, 400}, true, 1.5f, 1.0f, 1.45f},
      {"more lines fit where fewer did", "Style changes at the next start", {500, 420}, true, 1.5f, 1.5f, 1.5f},
      {"an unwrapped line keeps to the width", "0:00.0", {200, 200}, false, 1.5f, 1.0f, 1.49f},
      {"never under its own size", "Colour-blind assist", {100, 20}, true, 1.5f, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::render::SetUiTextScale(c.scale);
    const float em = Em(c.text, c.box, 50, c.wrap) / base;
    EXPECT_GE(em, c.low - 1e-3f);
    EXPECT_LE(em, c.high + 1e-3f);
    if (c.scale > 1 && c.low < c.high) {
      // Held back by the box: asking for more gives no more, a slightly larger box gives more.
      engine::render::SetUiTextScale(2);
      EXPECT_NEAR(Em(c.text, c.box, 50, c.wrap) / base, em, 2e-3f);
      EXPECT_GT(Em(c.text, c.box * 1.05f, 50, c.wrap) / base, em + 1e-3f);
    }
  }
}

TEST_F(TextFit, TheScaleIsResetWithTheEngineStatics) {
  engine::render::SetUiTextScale(1.5f);
  EXPECT_EQ(engine::render::UiTextScale(), 1.5f);
  engine::ResetEngineStatics();
  EXPECT_EQ(engine::render::UiTextScale(), 1);
}

}  // namespace

// The browser's fonts start with the first language's characters and are reloaded from
// fuller copies later: characters that were missing get their own glyphs, baked ones keep
// their cells, and a file that does not load leaves the font as it was. (The bold face
// lacks the mathematical sans-serif letters the regular one has.)
TEST(FontReload, MissingCharactersComeWithTheFullerCopyAndBakedOnesStay) {
  engine::ScopedLogCapture log;
  Font font;
  ASSERT_TRUE(font.Load(Font::kBoldPath));
  constexpr char32_t kLate = 0x1D5A0;
  const std::string text = "A\U0001D5A0?";
  ASSERT_FALSE(font.HasGlyph(kLate));
  const engine::render::TextLayout before = font.Layout(text);
  ASSERT_EQ(before.quads.size(), 3u);
  EXPECT_EQ(before.quads[1].u0, before.quads[2].u0) << "a missing character stands in as '?'";
  const uint64_t generation = font.generation();

  ASSERT_TRUE(font.Reload(Font::kDefaultPath));
  EXPECT_TRUE(font.HasGlyph(kLate));
  EXPECT_GT(font.generation(), generation);
  const engine::render::TextLayout after = font.Layout(text);
  ASSERT_EQ(after.quads.size(), 3u);
  EXPECT_EQ(after.quads[0].u0, before.quads[0].u0);
  EXPECT_EQ(after.quads[0].v0, before.quads[0].v0) << "a baked glyph keeps its cell";
  EXPECT_NE(after.quads[1].u0, after.quads[2].u0) << "the new character has a glyph of its own";
  EXPECT_TRUE(log->Texts(engine::LogLevel::Error).empty());

  EXPECT_FALSE(font.Reload("/nonexistent/topple-font.ttf"));
  EXPECT_TRUE(log->Contains("/nonexistent/topple-font.ttf"));
  EXPECT_TRUE(font.loaded());
  EXPECT_TRUE(font.HasGlyph(kLate));
  EXPECT_EQ(font.Layout(text).quads.size(), 3u);
}
