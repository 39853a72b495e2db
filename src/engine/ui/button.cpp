/*
 * Picks a button's tint from its state and runs its click callbacks.
 */
#include "engine/ui/button.h"

#include "engine/runtime/game_object.h"

namespace engine::ui {

Color Button::stateTint() const {
  // Tested first, so a disabled button never shows the pressed colour.
  if (!interactable) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

Graphic* Button::tintTarget() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject().GetComponent<Graphic>();
}

bool Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace engine::ui
