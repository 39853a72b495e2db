#pragma once
// Things the UI draws: text and images. Each is a component on a UI object laid out by its
// RectTransform (or filling its parent) under a Canvas. Drawn only while the component is
// enabled and its object is active in hierarchy; the same holds for pointer hits.
#include <string>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Whether the pointer raycast sees this graphic (and so whether it blocks what is behind).
  bool raycastTarget = true;

  // Layout rectangle in screen pixels.
  Rect screenRect() const { return RectTransform::ScreenRectOf(gameObject()); }
  Canvas* canvas() const { return RectTransform::CanvasOf(gameObject()); }
  // True when the screen point lies on the graphic (its rectangle; a circle image tests
  // its disc).
  virtual bool HitTest(Vec2 screenPoint) const { return screenRect().Contains(screenPoint); }
};

// Where text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold };

// A text label (UTF-8). Text is not a raycast target unless asked, so labels on top of a
// button never stand between the pointer and the button.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 48;  // line height in canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  // Breaks lines at spaces to fit the rectangle's width; otherwise lines overflow.
  bool wrap = true;
  float lineSpacing = 1;  // multiple of the line height
  FontStyle fontStyle = FontStyle::Normal;
};

enum class ImageShape { Rectangle, RoundedRectangle, Circle };

// Simple icons drawn from shapes, in the image's colour. The *Off forms carry a slash.
enum class Icon {
  None,
  Play,
  Pause,
  Gear,
  Speaker,
  SpeakerOff,
  Note,
  NoteOff,
  Hand,
  Arrow,  // points right at iconRotation 0
  Retry,
  Home,
  Star,
  Check,
  Close,
};
const char* ToString(Icon icon);

// A solid shape, or an icon when `icon` is not None (then the shape is not drawn: put a
// background image on a parent for a button face).
class Image : public Graphic {
 public:
  ImageShape shape = ImageShape::Rectangle;
  float cornerRadius = 24;  // canvas units, RoundedRectangle only
  Icon icon = Icon::None;
  float iconRotation = 0;  // degrees, counter-clockwise
  // Icons and circles keep a square aspect centred in the rectangle when true.
  bool preserveAspect = true;
  // Part of the shape shown, filled from the left (a progress bar); 1 is all of it.
  float fillAmount = 1;

  bool HitTest(Vec2 screenPoint) const override;
};

}  // namespace engine::ui
