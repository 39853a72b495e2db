/*
 * Converts between screen pixels and canvas units through a viewport and a scale factor. The
 * viewport is one override shared by all canvases, or the whole screen when none is set, and it is
 * read afresh on each call.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/runtime/game_object.h"
#include "engine/runtime/input.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"
#include "engine/ui/event_system.h"

namespace engine::ui {

namespace {

std::optional<Rect>& ViewportSlot() {
  static std::optional<Rect> slot;
  // The static initialiser registers the reset once, on first use.
  static bool registered = OnResetStatics([] { slot.reset(); });
  (void)registered;
  return slot;
}

}  // namespace

Rect Canvas::Viewport() {
  if (const auto& v = ViewportSlot()) return *v;
  return {{0, 0}, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}};
}

void Canvas::SetViewport(const Rect& pixels) { ViewportSlot() = pixels; }
void Canvas::ClearViewport() { ViewportSlot().reset(); }

// With a 1920x1080 reference, a 3840x1080 view and match 0.5, lw is 1 and lh is 0, giving about
// 1.41.
float Canvas::scaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return constantScaleFactor;
  Vec2 view = Viewport().size;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || view.x <= 0 || view.y <= 0) return 1;
  // Blend in log space so that, say, twice as wide and half as tall averages to 1.
  float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  float lw = std::log2(view.x / referenceResolution.x);
  float lh = std::log2(view.y / referenceResolution.y);
  return std::exp2(lw + (lh - lw) * match);
}

Vec2 Canvas::size() const {
  float s = scaleFactor();
  // A constant scale factor may be 0 or negative, so the division is guarded.
  return s > 0 ? Viewport().size / s : Vec2(0, 0);
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
  float s = scaleFactor();
  return s > 0 ? (screen - Viewport().min) / s : Vec2(0, 0);
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const { return Viewport().min + p * scaleFactor(); }

// Asking for the event system makes sure the scene has one.
void Canvas::Awake() { scene().System<EventSystem>(); }

}  // namespace engine::ui
