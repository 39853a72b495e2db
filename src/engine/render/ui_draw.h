#pragma once
// Turns the scene's UI canvases into 2D shapes, in hierarchy order, active objects only.
#include "engine/runtime/math.h"
#include "engine/render/font.h"
#include "engine/render/painter2d.h"

namespace engine {
class Scene;
namespace ui {
class Text;
}
}  // namespace engine

namespace engine::render {

// Appends every active canvas of `scene` to `painter` for a view of `viewSize` pixels;
// bold text uses `bold` when it loaded.
void PaintUi(Scene& scene, Painter2D& painter, Font& font, Font& bold, Vec2 viewSize);

// The player's text size: every UI text is drawn this many times its fontSize (1 = as laid
// out; the options offer 1, 1.25 and 1.5). Reset with the engine's statics.
float UiTextScale();
void SetUiTextScale(float scale);

// The em (pixels) a UI text is drawn at in a box of `boxSize` pixels, `unitScale` pixels
// per canvas unit: its fontSize times UiTextScale() where the box holds that (no word wider
// than the box, the lines no taller than it), else the largest size between that the box
// holds, and never under the fontSize itself.
float FittedTextEm(Font& font, const ui::Text& text, Vec2 boxSize, float unitScale);

}  // namespace engine::render
