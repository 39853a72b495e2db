#pragma once
// An options row's button that takes a new key for a binding: a click (a tap, Enter, a pad's
// A) makes it listen ("Press a key"); the next key pressed becomes the binding's key, or is
// refused with the reason shown under the rows and the row goes on listening; Esc (or a
// pad's Back or B) stops listening and keeps the key it had. While a row listens, the keys
// are its own: the focus and the screens' keys leave them alone (TakesKeys).
#include <string>

#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "engine/ui/graphic.h"
#include "ui/key_bindings.h"

class KeyBindingRow : public engine::Component {
 public:
  key_bindings::Binding binding = key_bindings::Binding::Run;
  engine::Ref<engine::ui::Text> caption;  // the key's name, or "Press a key"
  engine::Ref<engine::ui::Text> message;  // where a refusal is shown (shared by the rows)

  void Update() override;
  void OnDisable() override;
  // The button's click: starts listening.
  void Listen();
  bool listening() const { return listening_; }
  // Shows the bound key.
  void Refresh();

  // Whether a row listens now, or took its key this very frame: the keys are not the
  // focus's or the screens' then.
  static bool TakesKeys();

 private:
  void Stop();
  bool listening_ = false;
  uint64_t startedFrame_ = 0;
};
