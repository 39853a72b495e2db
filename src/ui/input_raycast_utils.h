#pragma once
// Whether the pointer is over menu UI: a UI element on the "Main Menu" layer. Elements on
// other layers do not count.
#include <vector>

#include "engine/ui/event_system.h"

class InputRaycastUtils {
 public:
  static bool IsPointerOverUIElement();
  // True as soon as a hit lies on the "Main Menu" layer; false for an empty list.
  static bool IsPointerOverUIElement(const std::vector<engine::ui::RaycastResult>& eventSystemRaysastResults);

 private:
  // Every UI element under the pointer's current position, topmost first.
  static std::vector<engine::ui::RaycastResult> GetEventSystemRaycastResults();
};
