#pragma once
// A button: press and release on the same button is a click, which runs `onClick`.
#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scene_event.h"

namespace engine::ui {

class Button : public Component {
 public:
  // Listed by the scene while live, so a frame finds them without walking the tree.
  static inline const char kListed = 0;
  const void* ListedKind() const override { return &kListed; }
  // Callbacks bound in scene data (and run-time listeners), run on each click.
  SceneEvent onClick;
  // A non-interactable button draws in disabledColor and takes no presses, but still
  // blocks the pointer from what is behind it.
  bool interactable = true;
  // The graphic tinted by the button's state; empty means the Graphic on this object.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // The pressed look also draws the button (and its children) at this scale.
  float pressedScale = 0.94f;

  // The pointer went down on this button and is over it now.
  bool isPressed() const { return pressed_; }
  // The tint for the current state (multiplied into the target graphic's colour).
  Color stateTint() const;
  // The graphic the tint applies to (targetGraphic, or this object's Graphic).
  Graphic* tintTarget() const;
  // Runs onClick as a click does, when interactable and active (bots, keyboard).
  // Returns whether it ran.
  bool Click();

  void OnDisable() override { pressed_ = false; }

 private:
  friend class EventSystem;
  bool pressed_ = false;
};

}  // namespace engine::ui
