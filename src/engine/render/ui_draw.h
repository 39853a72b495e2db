#pragma once
// Turns the scene's UI canvases into 2D shapes, in hierarchy order, active objects only.
#include "engine/runtime/math.h"
#include "engine/render/font.h"
#include "engine/render/painter2d.h"

namespace engine {
class Scene;
}

namespace engine::render {

// Appends every active canvas of `scene` to `painter` for a view of `viewSize` pixels;
// bold text uses `bold` when it loaded.
void PaintUi(Scene& scene, Painter2D& painter, Font& font, Font& bold, Vec2 viewSize);

}  // namespace engine::render
