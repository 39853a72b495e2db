#include "ui/key_binding_row.h"

#include "engine/runtime/statics.h"
#include "engine/runtime/time.h"
#include "ui/family_style.h"

using engine::Input;
using engine::Key;
using engine::UiAction;

namespace {
// The row listening now (empty when none), and the last frame a row had the keys.
struct Listener {
  engine::Ref<KeyBindingRow> row;
  uint64_t lastFrame = ~uint64_t{0};
};
Listener& Current() {
  static Listener l;
  static const bool registered = engine::OnResetStatics([] { l = Listener{}; });
  (void)registered;
  return l;
}
}  // namespace

bool KeyBindingRow::TakesKeys() {
  const Listener& l = Current();
  return (l.row && l.row->listening()) || l.lastFrame == engine::Time::frameCount();
}

void KeyBindingRow::Listen() {
  if (listening_) return;
  listening_ = true;
  // The key (or tap) that clicked is not the new key.
  startedFrame_ = engine::Time::frameCount();
  Current().row = engine::Ref<KeyBindingRow>(this);
  Current().lastFrame = startedFrame_;
  if (engine::ui::Text* m = message.get()) m->text = "";
  Refresh();
}

void KeyBindingRow::Stop() {
  listening_ = false;
  Current().lastFrame = engine::Time::frameCount();
  if (Current().row.get() == this) Current().row = {};
  Refresh();
}

void KeyBindingRow::OnDisable() {
  if (listening_) Stop();
}

void KeyBindingRow::Update() {
  if (!listening_) return;
  Current().lastFrame = engine::Time::frameCount();
  if (engine::Time::frameCount() == startedFrame_) return;
  if (Input::GetKeyDown(Key::Escape) || Input::GetActionDown(UiAction::Back) ||
      Input::GetPadDown(engine::PadButton::B)) {
    Stop();
    return;
  }
  for (Key k : engine::kAllKeys) {
    if (!Input::GetKeyDown(k)) continue;
    const std::string why = key_bindings::Bind(binding, k);
    if (engine::ui::Text* m = message.get()) m->text = why;
    if (why.empty()) Stop();
    // The key that was taken (or refused) is the row's until it is let go.
    Input::CaptureRunKeys();
    return;
  }
}

void KeyBindingRow::Refresh() {
  engine::ui::Text* t = caption.get();
  if (!t) return;
  const std::string shown = listening_ ? "Press a key" : engine::InfoOf(key_bindings::Bound(binding)).label;
  t->text = family_style::Caption(family_style::Current(), shown);
}
