#pragma once
// The player's run and pause keys: kept in the settings store ("runKey", "pauseKey", as the
// keys' character codes, engine::KeyInfo), put on engine::Input at start and on every change,
// and refused when a key is taken: the other binding's key, Enter (it always runs and clicks),
// Esc for running (it is Back), the keys that move the focus (arrows, Tab, Shift) and F11
// (fullscreen).
#include <string>

#include "engine/runtime/input.h"

namespace key_bindings {

enum class Binding { Run, Pause };
inline constexpr Binding kBindings[] = {Binding::Run, Binding::Pause};

inline constexpr const char* kRunKey = "runKey";
inline constexpr const char* kPauseKey = "pauseKey";

// The key bound now: the stored one, else the default (Space, Esc). A stored code that names
// no key, or a key the binding may not take, reads as the default.
engine::Key Bound(Binding binding);
// Why `key` cannot be `binding`'s key now, in words for the player ("That key already
// pauses"), or "" when it can.
std::string Refusal(Binding binding, engine::Key key);
// Binds `key` when it may be (stores it and puts it on Input); otherwise returns the refusal
// and changes nothing.
std::string Bind(Binding binding, engine::Key key);
// Puts the stored keys on Input (at start).
void ApplyStored();

}  // namespace key_bindings
