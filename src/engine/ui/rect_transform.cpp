#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

void RectTransform::SetOffsets(Vec2 offMin, Vec2 offMax) {
  sizeDelta = offMax - offMin;
  anchoredPosition = offMin + sizeDelta * pivot;
}

RectTransform& RectTransform::Fill(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  SetOffsets({inset, inset}, {-inset, -inset});
  return *this;
}

RectTransform& RectTransform::Place(Vec2 anchor, Vec2 position, Vec2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
  return *this;
}

Rect RectTransform::Layout(const Rect& parent, float scale, Vec2 localScale) const {
  Vec2 ancMin = parent.min + anchorMin * parent.size;
  Vec2 ancMax = parent.min + anchorMax * parent.size;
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

Rect RectTransform::ScreenRectOf(const GameObject& go) {
  // Walk up to the canvas, then lay out back down.
  std::vector<const GameObject*> chain;
  const Canvas* canvas = nullptr;
  for (const Transform* t = &go.transform(); t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    if (const Canvas* c = g.GetComponent<Canvas>()) {
      canvas = c;
      break;
    }
    chain.push_back(&g);
  }
  if (!canvas) return {};
  Rect r = canvas->screenRect();
  const float scale = canvas->scaleFactor();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const GameObject& g = **it;
    if (const RectTransform* rt = g.GetComponent<RectTransform>()) r = rt->Layout(r, scale, LocalScale2(g));
  }
  return r;
}

Rect RectTransform::screenRect() const { return ScreenRectOf(gameObject()); }

Vec2 RectTransform::rectSize() const {
  const Canvas* c = CanvasOf(gameObject());
  float s = c ? c->scaleFactor() : 1;
  return s > 0 ? screenRect().size / s : Vec2(0, 0);
}

}  // namespace engine::ui
