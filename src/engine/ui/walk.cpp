/*
 * Orders a scene's canvases and walks the objects under each. RootCanvases gives the starting
 * points, back to front; WalkCanvas enters one and Walk recurses, handing each child its parent's
 * rectangle, scale and clip. An object is visited before its children.
 */
#include "walk.h"

#include <algorithm>

#include "engine/runtime/game_object.h"
#include "engine/runtime/transform.h"
#include "engine/ui/rect_mask.h"

namespace engine::ui::detail {

std::vector<Canvas*> RootCanvases(Scene& scene) {
  std::vector<Canvas*> out;
  for (Component* live : scene.Listed(&Canvas::kListed)) {
    auto* c = static_cast<Canvas*>(live);
    Transform* parent = c->transform().parent();
    // The search starts above the canvas so that it cannot match itself; a nested canvas is
    // reached through its root's walk instead.
    if (parent && parent->gameObject().GetComponentInParent<Canvas>()) continue;
    out.push_back(c);
  }
  // Scene order, then by sorting order (a handful of canvases).
  std::stable_sort(out.begin(), out.end(),
                   [&](Canvas* a, Canvas* b) { return scene.SceneOrderBefore(a->gameObject(), b->gameObject()); });
  // Stability keeps scene order among equals: A, B, C with orders 1, 0, 1 come out as B, A, C.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

bool Masks(const GameObject& go) {
  for (const RectMask* m : go.GetComponents<RectMask>())
    if (m->enabled()) return true;
  return false;
}

// No value means unclipped. A mask narrows the inherited clip and never widens it.
std::optional<Rect> ChildClip(const GameObject& go, const Rect& rect, const Rect* clip) {
  if (!Masks(go)) return clip ? std::optional<Rect>(*clip) : std::nullopt;
  return clip ? clip->Intersection(rect) : rect;
}

namespace {

void Walk(GameObject& go, const Rect& parentRect, Vec2 unit, const Rect* clip, const Visit& visit) {
  // activeSelf is enough here: WalkCanvas checked the root's ancestors, and recursion only leaves
  // active parents.
  if (!go.activeSelf()) return;
  Rect r = parentRect;
  Vec3 s3 = go.transform().localScale();
  Vec2 local{s3.x, s3.y};
  if (const Canvas* nested = go.GetComponent<Canvas>()) {
    // A canvas inside a canvas starts over on the viewport, as its own layout does.
    r = nested->screenRect();
    unit = Vec2(nested->scaleFactor());
  } else {
    if (const RectTransform* rt = go.GetComponent<RectTransform>()) r = rt->Layout(parentRect, unit, local);
    // The sign is dropped so a mirrored object keeps a positive scale: unit 2 with local -0.5
    // gives 1.
    unit *= glm::abs(local);
  }
  // The visitor gets the clip from above; the object's own mask binds only its children.
  if (!visit(go, r, unit, clip)) return;
  const std::optional<Rect> inner = ChildClip(go, r, clip);
  // Children may be re-parented by a callback; walk a copy.
  std::vector<Transform*> children = go.transform().children();
  for (Transform* child : children) Walk(child->gameObject(), r, unit, inner ? &*inner : nullptr, visit);
}

}  // namespace

void WalkCanvas(Canvas& canvas, const Visit& visit) {
  GameObject& root = canvas.gameObject();
  if (!root.activeInHierarchy()) return;
  const Rect view = canvas.screenRect();
  const Vec2 unit(canvas.scaleFactor());
  if (!visit(root, view, unit, nullptr)) return;
  const std::optional<Rect> inner = ChildClip(root, view, nullptr);
  std::vector<Transform*> children = root.transform().children();
  for (Transform* child : children) Walk(child->gameObject(), view, unit, inner ? &*inner : nullptr, visit);
}

}  // namespace engine::ui::detail
