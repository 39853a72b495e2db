#pragma once
// The screens' own keys, beside the focus (FocusNavigator) that the arrows, Tab, Enter and
// Space drive: Back (Esc, a pad's Back; its B too, except in play, where B runs) closes the
// screen on top (level select, more options, settings, the level panel), pauses play and
// resumes it; Pause (a pad's Start) pauses and
// resumes; F11 switches fullscreen (and keeps the choice in the player's options). Both
// actions come from engine::Input, whichever device gave them.
#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"

class UIInputManager;

class KeyboardControls : public engine::Component {
 public:
  engine::Ref<UIInputManager> input;  // scene data: the relay the keys go through

  void Update() override;
};
