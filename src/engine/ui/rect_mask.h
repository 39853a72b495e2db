#pragma once
// A rectangular mask: everything under the object (not the object's own graphics) is drawn
// and hit only inside the object's rectangle. Masks inside masks clip to the intersection,
// so a scrolled list never draws over, or takes a tap meant for, what lies around it.
#include "engine/runtime/component.h"

namespace engine::ui {

// Clips while enabled; the rectangle is the object's layout rectangle (its RectTransform,
// or its parent's rectangle without one).
class RectMask : public Component {};

}  // namespace engine::ui
