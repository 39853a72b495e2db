#pragma once
// While a screen that dims or hides the scene is open over the main menu (settings, options,
// level select), the motion behind it (the runner's idle, the Race menu's start lights) is
// held, so the picture stands still
// and the window draws nothing until something on the screen itself changes. Closing the
// screen lets the runner go on from the pose it held. One per scene.
#include <vector>

#include "engine/anim/animator.h"
#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"

class StartLights;

class MenuStillness : public engine::Component {
 public:
  // A screen's backdrop at least this opaque hides the scene's motion behind it.
  static constexpr float kCoveringAlpha = 0.7f;

  void LateUpdate() override;
  void OnDestroy() override;
  // Whether an open screen over the main menu fills the canvas with such a backdrop.
  static bool SceneCovered();

 private:
  void Hold(engine::Animator* animator);
  void Release();
  bool holding_ = false;
  engine::Ref<engine::Animator> held_;
  float heldSpeed_ = 1;  // the speed it had, given back on release
  std::vector<engine::Ref<StartLights>> lights_;  // the ones switched off by the hold
};
