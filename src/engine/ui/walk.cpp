#include "engine/ui/walk.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine::ui::detail {

std::vector<Canvas*> RootCanvases(Scene& scene) {
  std::vector<Canvas*> out;
  for (Canvas* c : scene.FindObjectsOfType<Canvas>()) {
    if (!c->isActiveAndEnabled()) continue;
    Transform* parent = c->transform().parent();
    if (parent && parent->gameObject().GetComponentInParent<Canvas>()) continue;
    out.push_back(c);
  }
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

namespace {

void Walk(GameObject& go, const Rect& parentRect, float scale,
          const std::function<bool(GameObject&, const Rect&)>& visit) {
  if (!go.activeSelf()) return;
  Rect r = parentRect;
  if (const RectTransform* rt = go.GetComponent<RectTransform>()) {
    Vec3 s = go.transform().localScale();
    r = rt->Layout(parentRect, scale, {s.x, s.y});
  }
  if (!visit(go, r)) return;
  // Children may be re-parented by a callback; walk a copy.
  std::vector<Transform*> children = go.transform().children();
  for (Transform* child : children) Walk(child->gameObject(), r, scale, visit);
}

}  // namespace

void WalkCanvas(Canvas& canvas, const std::function<bool(GameObject&, const Rect&)>& visit) {
  GameObject& root = canvas.gameObject();
  if (!root.activeInHierarchy()) return;
  const Rect view = canvas.screenRect();
  const float scale = canvas.scaleFactor();
  if (!visit(root, view)) return;
  std::vector<Transform*> children = root.transform().children();
  for (Transform* child : children) Walk(child->gameObject(), view, scale, visit);
}

}  // namespace engine::ui::detail
