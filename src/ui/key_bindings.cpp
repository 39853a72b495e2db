/*
 * Keeps one key each for running and pausing, checking every candidate against the fixed reserved
 * keys and against the other binding's key. Reads go through Bound, which falls back to a default
 * instead of failing, so a bad stored value never reaches the input layer. Changes go through
 * Bind, which writes the setting and the live input together; ApplyStored pushes the same values
 * at start.
 */
#include "ui/key_bindings.h"

#include "shell/settings_access.h"

using engine::Key;

namespace key_bindings {

namespace {

const char* KeyOf(Binding binding) {
  switch (binding) {
    case Binding::Run: return kRunKey;
    case Binding::Pause: return kPauseKey;
  }
  return kRunKey;
}

Key Default(Binding binding) {
  switch (binding) {
    case Binding::Run: return Key::Space;
    case Binding::Pause: return Key::Escape;
  }
  return Key::Space;
}

Binding Other(Binding binding) { return binding == Binding::Run ? Binding::Pause : Binding::Run; }

// What the menus and the window keep for themselves, whoever asks.
std::string Reserved(Binding binding, Key key) {
  for (Key focus : {Key::ArrowUp, Key::ArrowDown, Key::ArrowLeft, Key::ArrowRight, Key::Tab, Key::Shift})
    if (key == focus) return "That key moves the focus";
  if (key == Key::F11) return "That key switches fullscreen";
  if (key == Key::Escape && binding == Binding::Run) return "That key goes back";
  if (key == Key::Enter && binding == Binding::Pause) return "That key already runs";
  return "";
}

// The stored key, when it names one the binding may take on its own.
bool Stored(Binding binding, Key& out) {
  const char* name = KeyOf(binding);
  if (!shell::HasSettingsKey(name)) return false;
  return engine::KeyFromCode(shell::GetSettingsInt(name), out) && Reserved(binding, out).empty();
}

void Apply(Binding binding, Key key) {
  if (binding == Binding::Run)
    engine::Input::SetRunKey(key);
  else
    engine::Input::SetPauseKey(key);
}

}  // namespace

Key Bound(Binding binding) {
  Key k = Default(binding);
  // Stored can fill k and then reject it as reserved, so the default is looked up again rather
  // than returned from k.
  if (!Stored(binding, k)) return Default(binding);
  // Two stored keys that clash (a hand-edited file): the pause key gives way.
  if (binding == Binding::Pause && k == Bound(Binding::Run)) return Default(binding);
  // The recursion above ends after one step, because asking for Run skips the clash test.
  return k;
}

std::string Refusal(Binding binding, Key key) {
  if (std::string r = Reserved(binding, key); !r.empty()) return r;
  // Bound counts defaults as taken too: with nothing stored, Space is refused for Pause.
  if (key == Bound(Other(binding))) return binding == Binding::Run ? "That key already pauses" : "That key already runs";
  return "";
}

std::string Bind(Binding binding, Key key) {
  std::string why = Refusal(binding, key);
  if (!why.empty()) return why;
  shell::SetSettingsInt(KeyOf(binding), engine::InfoOf(key).code);
  Apply(binding, key);
  return "";
}

void ApplyStored() {
  for (Binding b : kBindings) Apply(b, Bound(b));
}

}  // namespace key_bindings
