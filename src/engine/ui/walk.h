#pragma once
// Internal: the one traversal that fixes draw order, shared by drawing and hit testing so
// the two can never disagree about what is on top.
#include <functional>
#include <vector>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace engine::ui::detail {

// Root canvases (no canvas above them) that are active and enabled, back to front.
std::vector<Canvas*> RootCanvases(Scene& scene);

// Visits every active object under `canvas` in draw order (pre-order, siblings in order)
// with its layout rectangle in pixels and the pixels per canvas unit of its content.
// `visit` returns false to skip the object's children.
using Visit = std::function<bool(GameObject&, const Rect&, Vec2 contentScale)>;
void WalkCanvas(Canvas& canvas, const Visit& visit);

}  // namespace engine::ui::detail
