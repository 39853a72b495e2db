/*
 * Turns the UI draw list into things a test can measure: where each text's ink lands, what colours
 * lie behind its glyphs and which buttons can be tapped. ShownTexts and ShownTargets walk the list
 * in draw order and drop what they have gathered whenever a backdrop comes up, so what remains
 * belongs to the frontmost screen. The contrast check blends the shapes drawn before a text, so it
 * must get the same list the text was read from: drawIndex is a position in that list. The score
 * over the runner is a world label and is projected through the camera instead.
 */
#include "ui_probe.h"

#include <algorithm>

#include "engine/render/painter2d.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_draw.h"
#include "engine/runtime/colour_vision.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/player_base.h"

namespace ui_probe {

using engine::Color;
using engine::Vec2;
using engine::render::Font;

Fonts::Fonts() {
  regular.Load(Font::kDefaultPath);
  bold.Load(Font::kBoldPath);
}

// Builds the path from the object upwards, putting each parent in front, as in "Menu/Row/Label".
// The object's own name stays in the result, so callers can search for it as a substring.
std::string Where(const engine::GameObject& go) {
  std::string path = go.name();
  for (const engine::Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

bool Meet(const ui::Rect& a, const ui::Rect& b, float slack) {
  const ui::Rect i = a.Intersection(b);
  return i.size.x > slack && i.size.y > slack;
}

// Positive slack lets inner overhang by that many pixels on each side: with slack 1, an inner edge
// at -1 still counts as inside an outer edge at 0.
bool Inside(const ui::Rect& inner, const ui::Rect& outer, float slack) {
  return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
         inner.max().x <= outer.max().x + slack && inner.max().y <= outer.max().y + slack;
}

bool Backdrop(const ui::DrawItem& item) {
  // The viewport is the inner rectangle here and the slack is 0, so a shape even slightly short of
  // one screen edge is no backdrop.
  return item.image && item.color.a >= 0.5f && !item.clipped && Inside(ui::Canvas::Viewport(), item.rect, 0);
}

namespace {

// The glyphs' ink: their quads less the distance field's margin (`pad` pixels).
ui::Rect Bounds(const std::vector<engine::render::Painter2D::Shape>& shapes, float pad) {
  // Starts inverted, so with no shapes hi stays below lo and the result is an empty rectangle,
  // which ShownTexts skips.
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const auto& s : shapes) {
    lo = glm::min(lo, s.centre - s.half + pad);
    hi = glm::max(hi, s.centre + s.half - pad);
  }
  return hi.x < lo.x ? ui::Rect{} : ui::Rect{lo, hi - lo};
}

// Whether a wrapped text splits a word: a word wider than its box alone.
bool BreaksAWord(Font& font, const std::string& text, float boxWidth, float em) {
  std::string word;
  // Runs one step past the end so that the last word is measured too, though no space follows it.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ' ' && text[i] != '\n') {
      word += text[i];
      continue;
    }
    // Layout widths are in em, hence the factor: a word 6 em wide at 20 pixels per em needs 120
    // pixels and breaks in a box of 100.
    if (!word.empty() && font.Layout(word, engine::render::HAlign::Left).width * em > boxWidth) return true;
    word.clear();
  }
  return false;
}

}  // namespace

// The draw list built here is temporary, so drawIndex in these results only suits a list with the
// same items; use the other overload when contrast is checked as well.
std::vector<Shown> ShownTexts(engine::Scene& scene, Fonts& fonts) { return ShownTexts(ui::BuildDrawList(scene), fonts); }

std::vector<Shown> ShownTexts(const std::vector<ui::DrawItem>& items, Fonts& fonts) {
  std::vector<Shown> out;
  for (size_t index = 0; index < items.size(); ++index) {
    const ui::DrawItem& item = items[index];
    // Comes before the text checks because a backdrop is an image item and would otherwise be
    // skipped without clearing the texts beneath it.
    if (Backdrop(item)) out.clear();
    if (!item.text || item.text->text.empty() || item.color.a < 0.05f) continue;
    const std::string& objectName = item.text->gameObject().name();
    if (objectName.size() > 6 && objectName.compare(objectName.size() - 6, 6, "Shadow") == 0) continue;
    const ui::Text& t = *item.text;
    Font& f = t.fontStyle == ui::FontStyle::Bold ? fonts.bold : fonts.regular;
    // Alignment counts row by row, three columns to a row: 5 gives 5 % 3 = 2, right, and 5 / 3 =
    // 1, middle. Reordering the enum would break this.
    const int i = static_cast<int>(t.alignment);
    const auto h = i % 3 == 0 ? engine::render::HAlign::Left : i % 3 == 1 ? engine::render::HAlign::Center
                                                                          : engine::render::HAlign::Right;
    const auto v = i / 3 == 0 ? engine::render::VAlign::Top : i / 3 == 1 ? engine::render::VAlign::Middle
                                                                          : engine::render::VAlign::Bottom;
    engine::render::Painter2D painter;
    const float em = engine::render::FittedTextEm(f, t, item.rect.size, item.scale);
    painter.Text(f, t.text, item.rect.min, item.rect.size, em, item.color, h, v, t.wrap, 0, t.lineSpacing);
    Shown s;
    // The distance range is in em, so it is scaled to pixels before being taken off the pixel
    // quads.
    const float pad = f.distanceRange() * em;
    s.ink = Bounds(painter.shapes(), pad);
    // A text scrolled wholly out of its mask ends with empty ink and is left out below.
    if (item.clipped) s.ink = s.ink.Intersection(item.clip);
    if (s.ink.empty()) continue;
    s.name = "\"" + t.text + "\" at " + Where(t.gameObject());
    // Climbs from the text's own object and stops at the nearest enabled button; a disabled one is
    // passed over and the search goes on above it.
    for (const engine::Transform* p = &t.transform(); p && !s.button; p = p->parent())
      if (const auto* b = p->gameObject().GetComponent<ui::Button>(); b && b->enabled()) {
        s.button = b;
        s.buttonRect = ui::RectTransform::ScreenRectOf(p->gameObject());
      }
    s.drawIndex = index;
    s.color = item.color;
    s.emPixels = em;
    s.laidOutEm = t.fontSize * item.scale / f.lineHeight();
    s.bold = t.fontStyle == ui::FontStyle::Bold;
    s.brokenWord = t.wrap && BreaksAWord(f, t.text, item.rect.size.x, em);
    for (const auto& g : painter.shapes()) {
      // Clamped at zero, so a glyph no larger than its margin yields five samples at its centre
      // instead of inverted corners.
      const Vec2 half = glm::max(g.half - pad, Vec2(0));
      for (const Vec2 d : {Vec2(0, 0), Vec2(-1, -1), Vec2(1, -1), Vec2(-1, 1), Vec2(1, 1)}) {
        const Vec2 p = g.centre + d * half;
        if (!item.clipped || item.clip.Contains(p)) s.samples.push_back(p);
      }
    }
    out.push_back(s);
  }
  return out;
}

std::optional<Shown> ScoreLabel(Fonts& fonts) {
  PlayerBase* player = PlayerBase::Instance().get();
  engine::TextLabel* label = player ? player->scoreText.get() : nullptr;
  engine::Camera* camera = engine::Camera::main();
  if (!label || !camera || !label->isActiveAndEnabled() || label->text.empty() || label->color.a < 0.05f)
    return std::nullopt;
  // The glyph quads placed as the renderer places a world label's.
  const engine::render::TextLayout layout = fonts.regular.Layout(label->text, engine::render::HAlign::Center);
  const float em = label->size / fonts.regular.lineHeight();
  const engine::Vec3 scale = label->transform().lossyScale();
  const engine::Quat facing = label->faceCamera ? camera->transform().rotation() : label->transform().rotation();
  const engine::Vec3 right = facing * engine::Vec3(1, 0, 0) * (em * scale.x);
  const engine::Vec3 up = facing * engine::Vec3(0, 1, 0) * (em * scale.y);
  const ui::Rect view = ui::Canvas::Viewport();
  const engine::Mat4 vp = engine::render::CameraViewProjection(*camera, view.size.x / view.size.y);
  Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  // Left in em, unlike the pad in ShownTexts, because the layout's quads are in em here; right and
  // up carry the em size and the label's scale.
  const float pad = fonts.regular.distanceRange();
  for (const engine::render::GlyphQuad& q : layout.quads)
    for (float x : {q.x0 + pad, q.x1 - pad})
      for (float y : {q.y0 + pad, q.y1 - pad}) {
        const engine::Vec3 at =
            label->transform().position() + right * (x - layout.width * 0.5f) - up * (y - layout.height * 0.5f);
        const glm::vec4 c = vp * glm::vec4(at, 1);
        // A corner at or behind the camera plane has no valid projection, so the whole label
        // counts as not shown.
        if (c.w <= 0) return std::nullopt;
        // Maps clip space from -1..1 to the viewport: 0 lands in the middle, -1 on view.min.
        const Vec2 p = view.min + (Vec2(c.x, c.y) / c.w + 1.0f) * 0.5f * view.size;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
  if (hi.x < lo.x) return std::nullopt;
  // Only the name and ink are filled in. With no samples, LowestContrast would just return its
  // starting value.
  Shown s;
  s.name = "the score over the runner \"" + label->text + "\"";
  s.ink = {lo, hi - lo};
  return s;
}

std::vector<std::pair<std::string, ui::Rect>> Covers(engine::Scene& scene) {
  std::vector<std::pair<std::string, ui::Rect>> out;
  const ui::Rect view = ui::Canvas::Viewport();
  for (const ui::DrawItem& item : ui::BuildDrawList(scene)) {
    if (!item.image || item.color.a < 0.5f) continue;
    ui::Rect r = item.clipped ? item.rect.Intersection(item.clip) : item.rect;
    // Tested after clipping and with the default slack, so a dim up to one pixel short of the
    // screen edges still counts as covering it all.
    if (r.empty() || Inside(view, r)) continue;
    out.push_back({Where(item.image->gameObject()), r});
  }
  return out;
}

bool Covers(const ui::DrawItem& item, Vec2 p) {
  if (!item.image || item.image->icon != ui::Icon::None || item.color.a <= 0) return false;
  if (item.clipped && !item.clip.Contains(p)) return false;
  const ui::Image& img = *item.image;
  ui::Rect r = item.rect;
  // A partly filled image covers only its left part: 200 pixels wide at 0.25 covers the first 50.
  r.size.x *= std::clamp(img.fillAmount, 0.0f, 1.0f);
  if (!r.Contains(p)) return false;
  const Vec2 c = item.rect.center();
  switch (img.shape) {
    case ui::ImageShape::Rectangle:
      return true;
    case ui::ImageShape::Circle: {
      Vec2 radii = item.rect.size * 0.5f;
      if (img.preserveAspect) radii = Vec2(std::min(radii.x, radii.y));
      const Vec2 d = (p - c) / radii;
      return d.x * d.x + d.y * d.y <= 1;
    }
    case ui::ImageShape::RoundedRectangle: {
      // As the draw list rounds it: the radius no more than half the shorter side.
      const float rad = std::min({img.cornerRadius * item.scale, r.size.x * 0.5f, item.rect.size.y * 0.5f});
      // Measures from the inner box that the corner circles are centred on. For 100 by 40 with
      // radius 10 it reaches 40 by 10 from the centre, so a point 48, 18 away leaves 8, 8, and 128
      // > 100 puts it outside.
      const Vec2 inner = item.rect.size * 0.5f - rad;
      const Vec2 q = glm::max(glm::abs(p - c) - inner, Vec2(0));
      return glm::dot(q, q) <= rad * rad;
    }
  }
  return false;
}

namespace {
// Plain alpha blending onto an opaque colour: white at 0.25 over black gives 0.25 in each channel.
// The result is opaque, so it can serve as the next layer's background.
Color Over(Color top, Color under) {
  const float a = std::clamp(top.a, 0.0f, 1.0f);
  return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a), top.b * a + under.b * (1 - a), 1};
}
}  // namespace

Color Behind(const std::vector<ui::DrawItem>& items, size_t before, Vec2 point, Color scene) {
  Color c = scene;
  // Stops short of `before`, so the item itself never counts as its own background. The order
  // matters, since each shape is blended over the result so far.
  for (size_t i = 0; i < before && i < items.size(); ++i)
    if (Covers(items[i], point)) c = Over(items[i].color, c);
  return c;
}

float LowestContrast(const std::vector<ui::DrawItem>& items, const Shown& text) {
  // 21 is the highest ratio there is, black on white, so any sample can only lower it.
  float lowest = 21;
  for (const Color scene : {Color(0, 0, 0, 1), Color(1, 1, 1, 1)})
    for (const Vec2 p : text.samples) {
      const Color back = Behind(items, text.drawIndex, p, scene);
      // The text is blended over its background first, since a translucent text shows less
      // contrast than its own colour suggests.
      lowest = std::min(lowest, engine::colour::ContrastRatio(Over(text.color, back), back));
    }
  return lowest;
}

bool Large(const Shown& text, float dpPerPixel) {
  // For example, 40 pixels at 0.5 dp per pixel is 20 dp, which is large only when bold.
  const float dp = text.emPixels * dpPerPixel;
  return dp >= 24 || (text.bold && dp >= 18.66f);
}

std::vector<Target> ShownTargets(const std::vector<ui::DrawItem>& items) {
  std::vector<Target> out;
  for (const ui::DrawItem& item : items) {
    // Clears before the item itself is looked at, so a backdrop that is also a button stays in as
    // a target.
    if (Backdrop(item)) out.clear();
    if (!item.image || !item.image->raycastTarget) continue;
    // The button must sit on the image's own object; unlike the caption search in ShownTexts,
    // parents are not tried.
    const auto* button = item.image->gameObject().GetComponent<ui::Button>();
    if (!button || !button->enabled() || !button->interactable) continue;
    // A tile scrolled part way out of its list is still its whole size to a thumb.
    if (item.clipped && item.rect.Intersection(item.clip).empty()) continue;
    out.push_back({Where(item.image->gameObject()), button, item.rect,
                   item.clipped ? item.rect.Intersection(item.clip) : item.rect});
  }
  return out;
}

}  // namespace ui_probe
