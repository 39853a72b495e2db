#pragma once
// Anchored rectangles. Layout values are in canvas units (pixels of the canvas's reference
// resolution); the computed rectangles are in screen pixels, bottom-left origin, y up, the
// same space as engine::Input positions.
#include "engine/runtime/component.h"
#include "engine/runtime/math.h"

namespace engine::ui {

class Canvas;

// An axis-aligned rectangle: `min` is the bottom-left corner.
struct Rect {
  Vec2 min{0, 0};
  Vec2 size{0, 0};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  // Edges included on the bottom/left, excluded on the top/right, so two abutting
  // rectangles never both contain a point.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y; }
  bool operator==(const Rect&) const = default;
  // The part both rectangles cover; zero size (at the nearest corner) when they do not meet.
  Rect Intersection(const Rect& o) const {
    const Vec2 lo = glm::max(min, o.min), hi = glm::max(lo, glm::min(max(), o.max()));
    return {lo, hi - lo};
  }
  bool empty() const { return size.x <= 0 || size.y <= 0; }
};

// The layout of a UI object inside its parent's rectangle (the canvas for a top object).
// An object without a RectTransform fills its parent's rectangle.
//
//   anchors:  anchorMin/anchorMax are fractions of the parent's rectangle; equal anchors
//             pin a point, different anchors stretch with the parent.
//   size:     anchor span + sizeDelta.
//   position: the pivot sits at the anchor reference point (the anchors' rectangle at
//             `pivot`) plus anchoredPosition.
// The object's Transform localScale (x, y) scales the rectangle about its pivot, and with it
// everything inside (so a scale tween on a panel scales its whole content).
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};  // canvas units
  Vec2 sizeDelta{100, 100};     // canvas units

  // Distances of the lower-left and upper-right corners from their anchors (canvas units).
  Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
  Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1, 1) - pivot); }
  void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);

  // Stretch over the whole parent, inset by `inset` canvas units on every side.
  RectTransform& Fill(float inset = 0);
  // Pin to one point of the parent (anchor = pivot = `anchor`, e.g. {0.5, 1} top centre),
  // `position` away from it, with a fixed `size`.
  RectTransform& Place(Vec2 anchor, Vec2 position, Vec2 size);

  // The rectangle in screen pixels (through every parent up to the canvas).
  Rect screenRect() const;
  // The rectangle's size in its own units (before its and its parents' scale).
  Vec2 rectSize() const;
  // Layout of an object that may have no RectTransform: its rectangle in screen pixels and
  // the pixels per canvas unit of its content (x and y).
  static Rect ScreenRectOf(const GameObject& go, Vec2* contentScale);

  // Layout of an object that may have no RectTransform, in screen pixels.
  static Rect ScreenRectOf(const GameObject& go);
  // The nearest Canvas on `go` or its parents, or nullptr (not laid out, not drawn, not hit).
  static Canvas* CanvasOf(const GameObject& go);

  // One layout step: the rectangle of a child with this layout inside `parent` (pixels).
  // `unitScale` is pixels per canvas unit for the parent's content (the canvas scale
  // times every ancestor's localScale); `localScale` is this object's own.
  Rect Layout(const Rect& parent, Vec2 unitScale, Vec2 localScale = {1, 1}) const;
};

}  // namespace engine::ui
