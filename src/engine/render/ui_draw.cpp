/*
 * Walks the scene's UI draw list in order and passes each visible item to the 2D painter as text,
 * as a distance-drawn shape or as plain triangles, under that item's own clip. Text is sized by
 * FittedTextEm, which applies the shared text scale only as far as the box allows and caches what
 * it finds. Without TOPPLE_HAVE_UI, painting does nothing and the fitted size is 0.
 */
#include "engine/render/ui_draw.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"

#ifdef TOPPLE_HAVE_UI
#include "engine/ui/draw_list.h"
#include "engine/ui/graphic.h"
#endif

namespace engine::render {

namespace {
// The first call also registers the reset to 1; `reset` is static so that this happens once.
float& TextScaleStatic() {
  static float scale = 1;
  static const bool reset = OnResetStatics([] { scale = 1; });
  (void)reset;
  return scale;
}
}  // namespace

float UiTextScale() { return TextScaleStatic(); }
// A scale of 5 is stored as 3. Values under 1 are stored too, but FittedTextEm then returns the
// unscaled size.
void SetUiTextScale(float scale) { TextScaleStatic() = std::clamp(scale, 0.5f, 3.0f); }

#ifdef TOPPLE_HAVE_UI
namespace {

// Whether `box` holds the text at `em` with a little to spare: ink may stand past the
// advances and the line height (accents over capitals, overhangs).
bool Holds(Font& f, const ui::Text& t, Vec2 box, float em) {
  box *= 0.92f;
  if (t.wrap) {
    std::string word;
    // Runs one step past the end so the last word is measured without a separator after it.
    for (size_t i = 0; i <= t.text.size(); ++i) {
      if (i < t.text.size() && t.text[i] != ' ' && t.text[i] != '\n') {
        word += t.text[i];
        continue;
      }
      if (!word.empty() && f.Layout(word, HAlign::Left).width * em > box.x) return false;
      word.clear();
    }
  }
  // Layout works in ems: the box width is divided by em going in, and the results are multiplied
  // by em coming out.
  const TextLayout layout = f.Layout(t.text, HAlign::Left, t.wrap ? box.x / em : 0, t.lineSpacing);
  return layout.height * em <= box.y + 0.5f && (t.wrap || layout.width * em <= box.x + 0.5f);
}

// Fitting lays the text out several times: remembered for the frames that draw it again.
struct FitCache {
  std::unordered_map<std::string, float> em;
  // Covers each input that Holds depends on; alignment is absent because measuring uses Left
  // throughout.
  std::string Key(const Font& f, const ui::Text& t, Vec2 box, float base, float wanted) const {
    std::string k = f.path();
    k += '#' + std::to_string(f.generation()) + '|';
    k += t.text;
    for (float v : {box.x, box.y, base, wanted, t.lineSpacing, t.wrap ? 1.0f : 0.0f}) k += '|' + std::to_string(v);
    return k;
  }
};

// Relies on the anchors being numbered row by row: 5 gives 5 % 3 = 2, Right, and 5 / 3 = 1,
// Middle.
void Align(ui::TextAnchor a, HAlign& h, VAlign& v) {
  int i = static_cast<int>(a);
  h = i % 3 == 0 ? HAlign::Left : i % 3 == 1 ? HAlign::Center : HAlign::Right;
  v = i / 3 == 0 ? VAlign::Top : i / 3 == 1 ? VAlign::Middle : VAlign::Bottom;
}

}  // namespace

float FittedTextEm(Font& f, const ui::Text& t, Vec2 box, float unitScale) {
  // For fontSize 24, unitScale 2 and a line height of 1.2 em, base is 40 pixels.
  const float base = t.fontSize * unitScale / f.lineHeight();
  const float wanted = base * UiTextScale();
  if (wanted <= base || !f.loaded() || t.text.empty()) return base;
  static FitCache cache;
  const std::string key = cache.Key(f, t, box, base, wanted);
  if (auto it = cache.em.find(key); it != cache.em.end()) return it->second;
  float em = base;
  if (Holds(f, t, box, wanted)) {
    em = wanted;
  } else {
    float lo = base, hi = wanted;  // lo holds (or is the floor), hi does not
    // Ten halvings narrow the gap to 1/1024 of its start.
    for (int i = 0; i < 10; ++i) {
      const float mid = (lo + hi) * 0.5f;
      (Holds(f, t, box, mid) ? lo : hi) = mid;
    }
    em = lo;
  }
  // Changing texts keep adding keys, so the cache is emptied once it passes 4096 entries.
  if (cache.em.size() > 4096) cache.em.clear();
  cache.em.emplace(key, em);
  return em;
}

void PaintUi(Scene& scene, Painter2D& painter, Font& font, Font& bold, Vec2 /*viewSize*/) {
  std::vector<ui::UiVertex> tris;
  for (const ui::DrawItem& item : ui::BuildDrawList(scene)) {
    if (item.color.a <= 0) continue;
    const ui::Rect& r = item.rect;
    if (item.clipped) {
      if (item.clip.Intersection(r).empty() && !item.text) continue;  // text may overflow its box
      painter.SetClip(item.clip.min, item.clip.size);
    } else {
      painter.ClearClip();
    }
    if (item.text) {
      const ui::Text& t = *item.text;
      Font& f = t.fontStyle == ui::FontStyle::Bold && bold.loaded() ? bold : font;
      if (!f.loaded() || t.text.empty()) continue;
      HAlign h;
      VAlign v;
      Align(t.alignment, h, v);
      // fontSize is the line height in canvas units.
      const float em = FittedTextEm(f, t, r.size, item.scale);
      painter.Text(f, t.text, r.min, r.size, em, item.color, h, v, t.wrap, 0, t.lineSpacing);
      continue;
    }
    if (!item.image) continue;
    const ui::Image& img = *item.image;
    const bool whole = img.fillAmount >= 1;
    // Icons and partly filled images fall through to the triangles below. Each `continue` in the
    // switch moves on to the next item.
    if (img.icon == ui::Icon::None && whole && r.size.x > 0 && r.size.y > 0) {
      // Whole shapes are drawn from distances so their edges stay smooth at any scale.
      switch (img.shape) {
        case ui::ImageShape::Rectangle: painter.Rect(r.min, r.size, item.color); continue;
        case ui::ImageShape::RoundedRectangle:
          painter.Rect(r.min, r.size, item.color, std::max(0.0f, img.cornerRadius * item.scale));
          continue;
        case ui::ImageShape::Circle: {
          Vec2 half = r.size * 0.5f;
          if (img.preserveAspect) half = Vec2(std::min(half.x, half.y));
          Painter2D::Shape s;
          s.centre = r.center();
          s.half = half;
          s.color = item.color;
          s.kind = Painter2D::Shape::Ellipse;
          painter.Add(s);
          continue;
        }
      }
    }
    tris.clear();
    ui::AppendTriangles(item, tris);
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
      painter.Polygon(tris[i].position, tris[i + 1].position, tris[i + 2].position, tris[i].color);
  }
  // Keeps the last item's clip from cutting whatever is painted next.
  painter.ClearClip();
}

#else

void PaintUi(Scene&, Painter2D&, Font&, Font&, Vec2) {}
float FittedTextEm(Font&, const ui::Text&, Vec2, float) { return 0; }

#endif

}  // namespace engine::render
