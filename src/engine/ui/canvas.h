#pragma once
// The root of a UI tree. It maps its reference resolution onto the viewport (the whole
// screen unless a window letterboxes) and orders canvases for drawing and hits.
#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

enum class CanvasScaleMode {
  ConstantPixelSize,  // one canvas unit is `scaleFactor` pixels
  ScaleWithScreenSize  // the reference resolution is fitted to the viewport (see match)
};

class Canvas : public Component {
 public:
  // Listed by the scene while live, so a frame finds them without walking the tree.
  static inline const char kListed = 0;
  const void* ListedKind() const override { return &kListed; }
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  // 0 matches the width, 1 the height, between blends the two (logarithmically), so
  // the layout keeps its proportions on any aspect.
  float matchWidthOrHeight = 0.5f;
  // Pixels per canvas unit in ConstantPixelSize mode.
  float constantScaleFactor = 1;
  // Higher orders draw on top and are hit first; equal orders follow scene order.
  int sortingOrder = 0;

  // Pixels per canvas unit right now.
  float scaleFactor() const;
  // The canvas's rectangle in screen pixels (the viewport).
  Rect screenRect() const { return Viewport(); }
  // The canvas's size in canvas units.
  Vec2 size() const;
  // Screen pixels to canvas units relative to the canvas's bottom-left, and back.
  Vec2 ScreenToCanvas(Vec2 screen) const;
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;

  // The part of the screen the UI occupies, in pixels. The window backend sets it when it
  // letterboxes; by default (and after ResetEngineStatics) it is the whole engine::Screen.
  static Rect Viewport();
  static void SetViewport(const Rect& pixels);
  static void ClearViewport();

  // Ensures the scene's UI event system exists.
  void Awake() override;
};

}  // namespace engine::ui
