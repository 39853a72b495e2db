#pragma once
// What the UI looks like this frame, as data for a renderer: every visible graphic in draw
// order with its final rectangle and colour, and the coloured triangles of every image
// (shapes and icons), so a backend only uploads vertices and draws text.
#include <vector>

#include "engine/runtime/math.h"
#include "engine/runtime/scene.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

struct DrawItem {
  const Graphic* graphic = nullptr;
  const Text* text = nullptr;    // set when the graphic is a Text
  const Image* image = nullptr;  // set when the graphic is an Image
  Rect rect;                     // screen pixels, after the pressed-button look
  Color color;                   // graphic colour times its button's state tint
  float scale = 1;  // pixels per canvas unit of the graphic (font sizes, radii), all scales included
  // Set when a RectMask above the graphic clips it: only the part inside `clip` (screen
  // pixels) is drawn. Under a mask of no area nothing is listed.
  bool clipped = false;
  Rect clip;
};

// Visible graphics of every root canvas of `scene`, back to front: canvases by ascending
// sortingOrder (ties in scene order), each in hierarchy order (parents before children,
// earlier siblings first). Inactive objects and disabled graphics are left out.
std::vector<DrawItem> BuildDrawList(Scene& scene);

struct UiVertex {
  Vec2 position;  // screen pixels
  Color color;
};

// Appends the triangles (three vertices each) of an image item. Text items add nothing.
void AppendTriangles(const DrawItem& item, std::vector<UiVertex>& out);

}  // namespace engine::ui
