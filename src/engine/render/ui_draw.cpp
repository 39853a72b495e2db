#include "engine/render/ui_draw.h"

#include <algorithm>

#include "engine/runtime/scene.h"

#ifdef TOPPLE_HAVE_UI
#include "engine/ui/draw_list.h"
#include "engine/ui/graphic.h"
#endif

namespace engine::render {

#ifdef TOPPLE_HAVE_UI
namespace {

void Align(ui::TextAnchor a, HAlign& h, VAlign& v) {
  int i = static_cast<int>(a);
  h = i % 3 == 0 ? HAlign::Left : i % 3 == 1 ? HAlign::Center : HAlign::Right;
  v = i / 3 == 0 ? VAlign::Top : i / 3 == 1 ? VAlign::Middle : VAlign::Bottom;
}

}  // namespace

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
      float em = t.fontSize * item.scale / f.lineHeight();
      painter.Text(f, t.text, r.min, r.size, em, item.color, h, v, t.wrap, 0, t.lineSpacing);
      continue;
    }
    if (!item.image) continue;
    const ui::Image& img = *item.image;
    const bool whole = img.fillAmount >= 1;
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
  painter.ClearClip();
}

#else

void PaintUi(Scene&, Painter2D&, Font&, Font&, Vec2) {}

#endif

}  // namespace engine::render
