/*
 * Names icons and narrows the hit area of circle images from their rectangle to the round shape
 * inside it.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

namespace engine::ui {

const char* ToString(Icon icon) {
  switch (icon) {
    case Icon::None: return "None";
    case Icon::Play: return "Play";
    case Icon::Pause: return "Pause";
    case Icon::Gear: return "Gear";
    case Icon::Speaker: return "Speaker";
    case Icon::SpeakerOff: return "SpeakerOff";
    case Icon::Note: return "Note";
    case Icon::NoteOff: return "NoteOff";
    case Icon::Hand: return "Hand";
    case Icon::Arrow: return "Arrow";
    case Icon::Retry: return "Retry";
    case Icon::Home: return "Home";
    case Icon::Star: return "Star";
    case Icon::Check: return "Check";
    case Icon::Close: return "Close";
  }
  return "?";
}

bool Image::HitTest(Vec2 p) const {
  Rect r = screenRect();
  if (!r.Contains(p)) return false;
  if (shape != ImageShape::Circle || icon != Icon::None) return true;
  // A round button should not take taps in its corners.
  Vec2 c = r.center();
  Vec2 radii = r.size * 0.5f;
  if (preserveAspect) radii = Vec2(std::min(radii.x, radii.y));
  if (radii.x <= 0 || radii.y <= 0) return false;
  // Dividing by the radii turns the ellipse into a unit circle. In a 200x100 rectangle, a point
  // (60, 40) from the centre gives 0.36 + 0.64 = 1, a hit; with preserveAspect both radii are 50
  // and 1.44 + 0.64 misses.
  Vec2 d = (p - c) / radii;
  return d.x * d.x + d.y * d.y <= 1.0f;
}

}  // namespace engine::ui
