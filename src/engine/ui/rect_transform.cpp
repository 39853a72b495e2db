/*
 * Computes where UI objects land on screen from anchors, pivots and offsets. Layout does one
 * parent-to-child step in pixels; ScreenRectOf climbs to the nearest canvas and repeats that step
 * back down. Nothing is cached, so each query reflects the current values and costs a walk up the
 * parents.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/transform.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

// Inverts offsetMin and offsetMax for the current pivot, so set the pivot first.
void RectTransform::SetOffsets(Vec2 offMin, Vec2 offMax) {
  sizeDelta = offMax - offMin;
  anchoredPosition = offMin + sizeDelta * pivot;
}

RectTransform& RectTransform::Fill(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  // An inset of 10 gives sizeDelta -20 and anchoredPosition 0, so a parent 400 units wide leaves
  // 380.
  SetOffsets({inset, inset}, {-inset, -inset});
  return *this;
}

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  return *this;
}

Rect RectTransform::Layout(const Rect& parent, Vec2 scale, Vec2 localScale) const {
  Vec2 ancMin = parent.min + anchorMin * parent.size;
  Vec2 ancMax = parent.min + anchorMax * parent.size;
  // In a 400 by 200 parent at (0, 0) with scale 2, a centred 100 by 50 object becomes 200 by 100
  // at (100, 50); a localScale of 0.5 then shrinks it to 100 by 50 at (150, 75).
  Vec2 size = (ancMax - ancMin) + sizeDelta * scale;
  Vec2 pivotPos = ancMin + (ancMax - ancMin) * pivot + anchoredPosition * scale;
  Vec2 min = pivotPos - size * pivot;
  // Scale about the pivot; a negative scale mirrors, which still covers a normal rectangle.
  Vec2 a = pivotPos + (min - pivotPos) * localScale;
  Vec2 b = pivotPos + (min + size - pivotPos) * localScale;
  Rect r;
  r.min = glm::min(a, b);
  r.size = glm::abs(b - a);
  return r;
}

Canvas* RectTransform::CanvasOf(const GameObject& go) { return go.GetComponentInParent<Canvas>(); }

namespace {

Vec2 LocalScale2(const GameObject& go) {
  Vec3 s = go.transform().localScale();
  return {s.x, s.y};
}

}  // namespace

Rect RectTransform::ScreenRectOf(const GameObject& go) { return ScreenRectOf(go, nullptr); }

Rect RectTransform::ScreenRectOf(const GameObject& go, Vec2* contentScale) {
  // Walk up to the canvas, then lay out back down.
  std::vector<const GameObject*> chain;
  const Canvas* canvas = nullptr;
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    if (const Canvas* c = g.GetComponent<Canvas>()) {
      canvas = c;
      // The canvas's own object stays out of the chain, so its transform does not affect the
      // result.
      break;
    }
    chain.push_back(&g);
  }
  if (!canvas) {
    if (contentScale) *contentScale = {1, 1};
    return {};
  }
  Rect r = canvas->screenRect();
  Vec2 unit(canvas->scaleFactor());
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GameObject& g = **it;
    Vec2 local = LocalScale2(g);
    if (const RectTransform* rt = g.GetComponent<RectTransform>()) r = rt->Layout(r, unit, local);
    // Applied after Layout, because an object's own offsets are in its parent's units. The
    // absolute value keeps the unit positive under mirroring.
    unit *= glm::abs(local);
  }
  if (contentScale) *contentScale = unit;
  return r;
}

Rect RectTransform::screenRect() const { return ScreenRectOf(gameObject()); }

Vec2 RectTransform::rectSize() const {
  Vec2 unit;
  Rect r = ScreenRectOf(gameObject(), &unit);
  // The unit includes the object's own scale, so dividing removes it; a zero scale yields 0
  // instead of a division by zero.
  return {unit.x > 0 ? r.size.x / unit.x : 0, unit.y > 0 ? r.size.y / unit.y : 0};
}

}  // namespace engine::ui
