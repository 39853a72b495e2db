#pragma once
// A list of anti-aliased 2D shapes in view pixels (bottom-left origin), drawn in order in
// one batch over the 3D frame. The UI draws through it; so can debug overlays.
#include <string_view>
#include <vector>

#include "engine/runtime/math.h"
#include "engine/render/font.h"

namespace engine::render {

enum class VAlign { Top, Middle, Bottom };

class Painter2D {
 public:
  // Beyond any view: a shape clipped to this is not clipped.
  static constexpr float kNoClip = 1e9f;
  // One quad of the batch: a shape described in its own unrotated frame.
  struct Shape {
    enum Kind { RoundRect = 0, Ellipse = 1, Glyph = 2, Triangle = 3, Arc = 4, Polygon = 5 };
    Vec2 centre;
    Vec2 half;           // half extents in pixels
    float rotation = 0;  // degrees, counter-clockwise
    Color color;
    int kind = RoundRect;
    float radius = 0;   // RoundRect corner radius
    float stroke = 0;   // RoundRect/Ellipse: outline width (0 = filled); Arc: line width
    float arc = 0;      // Arc: half opening angle in radians (0 = full ring), centred on +x
    Vec4 uv{0, 0, 0, 0};  // Glyph: atlas rectangle u0, v0, u1, v1
    Vec2 corners[3]{};     // Polygon: one flat triangle with these corners (pixels)
    // Only the part inside this rectangle is drawn: min x, min y, max x, max y (pixels).
    Vec4 clip{-kNoClip, -kNoClip, kNoClip, kNoClip};
  };

  void Clear() {
    shapes_.clear();
    ClearClip();
  }
  const std::vector<Shape>& shapes() const { return shapes_; }
  // Adds the shape clipped to its own clip and the current one.
  void Add(const Shape& s);

  // Shapes added from now on are clipped to the rectangle from `min` of `size` (pixels).
  void SetClip(Vec2 min, Vec2 size) { clip_ = {min.x, min.y, min.x + size.x, min.y + size.y}; }
  void ClearClip() { clip_ = {-kNoClip, -kNoClip, kNoClip, kNoClip}; }

  // Axis-aligned rectangle from its lower-left corner and size.
  void Rect(Vec2 min, Vec2 size, Color c, float cornerRadius = 0, float stroke = 0);
  void Circle(Vec2 centre, float radius, Color c, float stroke = 0);
  // A filled triangle pointing along `rotation` (0 = right, 90 = up) inside a w x h box.
  void Triangle(Vec2 centre, Vec2 size, float rotation, Color c);
  // A ring or arc of `radius` and line width `width`, opening `halfAngle` degrees each side
  // of `rotation` (0 = full ring).
  void Arc(Vec2 centre, float radius, float width, float rotation, float halfAngle, Color c);
  // A flat-filled triangle given by its corners (edges smoothed by the frame's multisampling).
  void Polygon(Vec2 a, Vec2 b, Vec2 c, Color col);
  // A straight line segment with round-ish ends.
  void Line(Vec2 a, Vec2 b, float width, Color c);

  // Text laid out inside a box (lower-left corner `min`, `size`); `fontPx` is the em size
  // in pixels. wrap breaks lines at the box width. Returns the laid-out block height (px).
  float Text(Font& font, std::string_view text, Vec2 min, Vec2 size, float fontPx, Color c,
             HAlign h = HAlign::Center, VAlign v = VAlign::Middle, bool wrap = false, float rotation = 0,
             float lineSpacing = 1);

  // Simple icons drawn from shapes inside a square of side `size`. Known names: "play",
  // "pause", "gear", "speaker", "speaker_off", "note", "note_off", "hand", "arrow_left",
  // "arrow_right", "arrow_up", "arrow_down", "close", "retry", "check". Returns false for
  // an unknown name (nothing drawn).
  bool Icon(std::string_view name, Vec2 centre, float size, Color c);

 private:
  std::vector<Shape> shapes_;
  Vec4 clip_{-kNoClip, -kNoClip, kNoClip, kNoClip};
};

}  // namespace engine::render
