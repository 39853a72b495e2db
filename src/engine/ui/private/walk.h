#pragma once
// Internal: the one traversal that fixes draw order, shared by drawing and hit testing so
// the two can never disagree about what is on top.
#include <functional>
#include <optional>
#include <vector>

#include "engine/runtime/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine::ui::detail {

// Root canvases (no canvas above them) that are active and enabled, back to front.
std::vector<Canvas*> RootCanvases(Scene& scene);

// Visits every active object under `canvas` in draw order (pre-order, siblings in order)
// with its layout rectangle in pixels, the pixels per canvas unit of its content and the
// rectangle its masked ancestors leave it (nullptr when none clips it).
// `visit` returns false to skip the object's children.
using Visit = std::function<bool(GameObject&, const Rect&, Vec2 contentScale, const Rect* clip)>;

// Whether `go` clips what lies under it (an enabled RectMask).
bool Masks(const GameObject& go);
// The clip for the children of an object laid out at `rect` that inherits `clip`.
std::optional<Rect> ChildClip(const GameObject& go, const Rect& rect, const Rect* clip);
void WalkCanvas(Canvas& canvas, const Visit& visit);

}  // namespace engine::ui::detail
