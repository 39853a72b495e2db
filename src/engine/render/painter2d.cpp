/*
 * Collects 2D drawing calls as a list of Shape records. The drawing methods fill in a centre, half
 * extents, a rotation in degrees and a kind, while Polygon stores its corners directly. They hand
 * the record to Add, which narrows its clip rectangle and appends it, so shapes keep call order.
 * Text gets its quads from Font::Layout and turns them into glyph shapes, and Icon composes its
 * symbols from the other primitives. Coordinates have y pointing up, unlike the font layout.
 */
#include "engine/render/painter2d.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;
// Counter-clockwise with y up: (1, 0) turned by 90 degrees becomes (0, 1).
Vec2 Rotated(Vec2 v, float degrees) {
  float c = std::cos(degrees * kDeg), s = std::sin(degrees * kDeg);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void Painter2D::Add(const Shape& s) {
  shapes_.push_back(s);
  Vec4& c = shapes_.back().clip;
  // Intersects the shape's own clip with the painter's; x and y hold the minimum, z and w the
  // maximum. (0, 0, 100, 100) with (20, 10, 150, 60) gives (20, 10, 100, 60). Later changes to
  // clip_ do not affect shapes already added.
  c = {std::max(c.x, clip_.x), std::max(c.y, clip_.y), std::min(c.z, clip_.z), std::min(c.w, clip_.w)};
}

void Painter2D::Rect(Vec2 min, Vec2 size, Color c, float cornerRadius, float stroke) {
  Shape s;
  s.centre = min + size * 0.5f;
  s.half = size * 0.5f;
  s.color = c;
  s.kind = Shape::RoundRect;
  s.radius = cornerRadius;
  s.stroke = stroke;
  Add(s);
}

void Painter2D::Circle(Vec2 centre, float radius, Color c, float stroke) {
  Shape s;
  s.centre = centre;
  s.half = {radius, radius};
  s.color = c;
  s.kind = Shape::Ellipse;
  s.stroke = stroke;
  Add(s);
}

void Painter2D::Triangle(Vec2 centre, Vec2 size, float rotation, Color c) {
  Shape s;
  s.centre = centre;
  s.half = size * 0.5f;
  s.rotation = rotation;
  s.color = c;
  s.kind = Shape::Triangle;
  Add(s);
}

void Painter2D::Arc(Vec2 centre, float radius, float width, float rotation, float halfAngle, Color c) {
  Shape s;
  s.centre = centre;
  s.half = {radius, radius};
  s.rotation = rotation;
  s.color = c;
  s.kind = Shape::Arc;
  // The band's thickness travels in stroke. Note the mixed units: arc is stored in radians,
  // rotation in degrees.
  s.stroke = width;
  s.arc = halfAngle * kDeg;
  Add(s);
}

void Painter2D::Polygon(Vec2 a, Vec2 b, Vec2 c, Color col) {
  Shape s;
  s.kind = Shape::Polygon;
  s.color = col;
  s.corners[0] = a;
  s.corners[1] = b;
  s.corners[2] = c;
  Add(s);
}

void Painter2D::Line(Vec2 a, Vec2 b, float width, Color c) {
  Vec2 d = b - a;
  float len = glm::length(d);
  // Coincident ends have no direction, so nothing is added, not even a dot.
  if (len <= 0) return;
  Shape s;
  s.centre = (a + b) * 0.5f;
  // The box reaches half a width past each end, leaving room for round caps. From (0, 0) to (10,
  // 0) at width 2, half is (6, 1) and radius 1.
  s.half = {len * 0.5f + width * 0.5f, width * 0.5f};
  s.rotation = std::atan2(d.y, d.x) / kDeg;
  s.color = c;
  s.radius = width * 0.5f;
  Add(s);
}

float Painter2D::Text(Font& font, std::string_view text, Vec2 min, Vec2 size, float fontPx, Color c, HAlign h,
                      VAlign v, bool wrap, float rotation, float lineSpacing) {
  if (!font.loaded() || fontPx <= 0 || text.empty()) return 0;
  // Layout works in em, so the pixel width is divided by the font size: 300 px at 20 px is 15 em.
  // Zero turns wrapping off.
  TextLayout layout = font.Layout(text, h, wrap ? size.x / fontPx : 0, lineSpacing);
  float blockW = layout.width * fontPx, blockH = layout.height * fontPx;
  // Block top-left in pixels (y up); lines are aligned inside the block by the layout.
  float left = h == HAlign::Left ? min.x : h == HAlign::Center ? min.x + (size.x - blockW) * 0.5f
                                                               : min.x + size.x - blockW;
  // Top edge of the block. In a box from y = 100 with height 60, a 20 px block has its top at 160
  // for Top, 140 for Middle and 120 otherwise.
  float top = v == VAlign::Top ? min.y + size.y : v == VAlign::Middle ? min.y + (size.y + blockH) * 0.5f
                                                                      : min.y + blockH;
  Vec2 pivot = min + size * 0.5f;
  for (const GlyphQuad& q : layout.quads) {
    Shape s;
    // Layout y grows downwards, so it is subtracted from top, and the quad's lower edge y1 becomes
    // the minimum here.
    Vec2 lo{left + q.x0 * fontPx, top - q.y1 * fontPx};
    Vec2 hi{left + q.x1 * fontPx, top - q.y0 * fontPx};
    s.centre = (lo + hi) * 0.5f;
    // Each glyph's centre orbits the middle of the text box and the glyph turns by the same angle,
    // so the block rotates as one piece. The returned height ignores the rotation.
    if (rotation != 0) s.centre = pivot + Rotated(s.centre - pivot, rotation);
    s.half = (hi - lo) * 0.5f;
    s.rotation = rotation;
    s.color = c;
    s.kind = Shape::Glyph;
    // Texture rows run top-down in the atlas; flip v so the glyph stands upright.
    s.uv = {q.u0, q.v1, q.u1, q.v0};
    Add(s);
  }
  return blockH;
}

// Returns false and adds nothing for an unknown name, so the caller can tell that no icon was
// drawn.
bool Painter2D::Icon(std::string_view name, Vec2 c, float size, Color col) {
  // At size 50 one grid unit is 5 px, so P(-4, 2) lies 20 px left of the centre and 10 px above
  // it.
  float u = size / 10.0f;  // icons are designed on a 10 x 10 grid around the centre
  auto P = [&](float x, float y) { return c + Vec2(x, y) * u; };
  if (name == "play") {
    Triangle(P(0.6f, 0), {8 * u, 8.6f * u}, 0, col);
  } else if (name == "pause") {
    Rect(P(-3.2f, -4), {2.4f * u, 8 * u}, col, 0.6f * u);
    Rect(P(0.8f, -4), {2.4f * u, 8 * u}, col, 0.6f * u);
  } else if (name == "gear") {
    for (int i = 0; i < 8; ++i) {
      Shape s;
      // Eight teeth, 45 degrees apart, each turned to point outwards along its own spoke.
      s.centre = c + Rotated({3.6f * u, 0}, i * 45.0f);
      s.half = {1.3f * u, 1.0f * u};
      s.rotation = i * 45.0f;
      s.color = col;
      s.radius = 0.3f * u;
      Add(s);
    }
    Circle(c, 3.3f * u, col, 1.9f * u);
  } else if (name == "speaker" || name == "speaker_off") {
    Rect(P(-4.2f, -1.5f), {2.2f * u, 3 * u}, col, 0.3f * u);
    Triangle(P(-1.7f, 0), {3.4f * u, 7 * u}, 180, col);
    if (name == "speaker") {
      Arc(P(-0.4f, 0), 2.6f * u, 0.9f * u, 0, 45, col);
      Arc(P(-0.4f, 0), 4.4f * u, 0.9f * u, 0, 45, col);
    } else {
      Line(P(1.2f, -2), P(4.2f, 2), 0.9f * u, col);
      Line(P(1.2f, 2), P(4.2f, -2), 0.9f * u, col);
    }
  } else if (name == "note" || name == "note_off") {
    Shape head;
    head.centre = P(-1.6f, -2.6f);
    head.half = {1.9f * u, 1.4f * u};
    head.rotation = 20;
    head.color = col;
    head.kind = Shape::Ellipse;
    Add(head);
    Rect(P(-0.1f, -2.6f), {0.9f * u, 7 * u}, col);
    Line(P(0.3f, 4.1f), P(3.3f, 2.4f), 1.1f * u, col);
    if (name == "note_off") Line(P(-4.2f, -4.2f), P(4.2f, 4.2f), 0.9f * u, col);
  } else if (name == "hand") {
    Rect(P(-2.8f, -4.6f), {5.6f * u, 5.2f * u}, col, 1.6f * u);  // palm
    Rect(P(-1.0f, -0.5f), {2.0f * u, 5.5f * u}, col, 1.0f * u);  // pointing finger
    Rect(P(-4.0f, -2.8f), {1.8f * u, 3.2f * u}, col, 0.9f * u);  // thumb
  } else if (name == "arrow_left" || name == "arrow_right" || name == "arrow_up" || name == "arrow_down") {
    // An unrotated triangle points along +x, so right is 0 degrees and the others follow
    // counter-clockwise. The head and the shaft both use dir, which keeps them in line.
    float rot = name == "arrow_right" ? 0 : name == "arrow_up" ? 90 : name == "arrow_left" ? 180 : 270;
    Vec2 dir = Rotated({1, 0}, rot);
    Triangle(c + dir * (1.8f * u), {4.4f * u, 7 * u}, rot, col);
    Line(c - dir * (4 * u), c + dir * (0.5f * u), 2.2f * u, col);
  } else if (name == "close") {
    Line(P(-3.5f, -3.5f), P(3.5f, 3.5f), 1.6f * u, col);
    Line(P(-3.5f, 3.5f), P(3.5f, -3.5f), 1.6f * u, col);
  } else if (name == "retry") {
    Arc(c, 3.8f * u, 1.5f * u, -90, 140, col);
    Triangle(P(0.2f, 3.0f), {2.8f * u, 3.6f * u}, 180, col);
  } else if (name == "check") {
    // The two strokes share the point (-1.2, -2.6), where their extended ends overlap and close
    // the corner.
    Line(P(-3.8f, 0.2f), P(-1.2f, -2.6f), 1.6f * u, col);
    Line(P(-1.2f, -2.6f), P(3.8f, 3.0f), 1.6f * u, col);
  } else {
    return false;
  }
  return true;
}

}  // namespace engine::render
