#pragma once
// The keyboard's controls beyond the held pointer (which the engine's input layer gives
// Space and Enter): Esc pauses and resumes play, F11 switches fullscreen (and keeps the choice
// in the player's options), Space or Enter on the main menu starts the level as a tap on the
// play button does.
#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"

class UIInputManager;

class KeyboardControls : public engine::Component {
 public:
  engine::Ref<UIInputManager> input;  // scene data: the relay the keys go through

  void Update() override;
};
