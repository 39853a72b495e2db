/*
 * Tests the pointer against the menus by raycasting the UI at the mouse position and searching the
 * hits for an object on the "Main Menu" layer.
 */
#include "ui/input_raycast_utils.h"

#include "engine/runtime/game_object.h"
#include "engine/runtime/input.h"

bool InputRaycastUtils::IsPointerOverUIElement() { return IsPointerOverUIElement(GetEventSystemRaycastResults()); }

bool InputRaycastUtils::IsPointerOverUIElement(const std::vector<engine::ui::RaycastResult>& eventSystemRaysastResults) {
  const int menuLayer = engine::NameToLayer("Main Menu");
  // Looks past hits on other layers, so a menu object listed behind one still counts; an empty
  // list gives false.
  for (const auto& hit : eventSystemRaysastResults)
    if (hit.gameObject && hit.gameObject->layer() == menuLayer) return true;
  return false;
}

std::vector<engine::ui::RaycastResult> InputRaycastUtils::GetEventSystemRaycastResults() {
  return engine::ui::RaycastAll(engine::Input::mousePosition());
}
