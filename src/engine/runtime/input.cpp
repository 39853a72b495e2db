#include "engine/runtime/input.h"

#include "engine/runtime/time.h"

namespace engine {

void Input::BeginFrame() {
  // A capture lasts through its release frame, so the game never sees that release either.
  if (!held_) captured_ = false;
  pressed_ = released_ = false;
  if (source) source(Time::frameCount());
  auto events = std::move(queue_);
  queue_.clear();
  for (const PointerEvent& e : events) {
    position_ = e.position;
    if (e.action == PointerEvent::Action::Down && !held_) {
      held_ = true;
      pressed_ = true;
      captured_ = pressCapture && pressCapture(position_);
    } else if (e.action == PointerEvent::Action::Up && held_) {
      held_ = false;
      released_ = true;
    }
    if (recorder) recorder(Time::frameCount(), e);
  }
  ApplyKeys();
  ApplyPads();
  ApplyActions();
  scroll_ = scrollQueue_;
  scrollQueue_ = 0;
}

void Input::ApplyKeys() {
  for (Key key : kAllKeys) {
    KeyState& k = keys_[Index(key)];
    // A capture lasts through the key's release frame, as the pointer's does.
    if (!k.held) captured(key) = false;
    k.pressed = k.released = false;
  }
  auto events = std::move(keyQueue_);
  keyQueue_.clear();
  for (const KeyEvent& e : events) {
    KeyState& k = keys_[Index(e.key)];
    // A key repeat, or a release whose press was never seen, changes nothing.
    if (e.down == k.held) continue;
    k.held = e.down;
    (e.down ? k.pressed : k.released) = true;
    if (keyRecorder) keyRecorder(Time::frameCount(), e);
  }
}

void Input::ApplyPads() {
  for (PadButton b : kAllPadButtons) {
    KeyState& k = pads_[PadIndex(b)];
    if (!k.held) padsCaptured_[PadIndex(b)] = false;
    k.pressed = k.released = false;
  }
  auto events = std::move(padQueue_);
  padQueue_.clear();
  for (const PadEvent& e : events) {
    KeyState& k = pads_[PadIndex(e.button)];
    if (e.down == k.held) continue;
    k.held = e.down;
    (e.down ? k.pressed : k.released) = true;
    if (padRecorder) padRecorder(Time::frameCount(), e);
  }
}

bool Input::RunsOnPad(PadButton b) {
  switch (b) {
    case PadButton::A:
    case PadButton::B:
    case PadButton::X:
    case PadButton::Y:
    case PadButton::LeftTrigger:
    case PadButton::RightTrigger: return true;
    case PadButton::LeftBumper:
    case PadButton::RightBumper:
    case PadButton::Back:
    case PadButton::Start:
    case PadButton::Guide:
    case PadButton::LeftThumb:
    case PadButton::RightThumb:
    case PadButton::DpadUp:
    case PadButton::DpadRight:
    case PadButton::DpadDown:
    case PadButton::DpadLeft: return false;
  }
  return false;
}

KeyState Input::RunPad() {
  // Held while any run button is; pressed when one went down; released once none holds.
  KeyState run;
  bool releasedOne = false;
  for (PadButton b : kAllPadButtons) {
    if (!RunsOnPad(b) || padsCaptured_[PadIndex(b)]) continue;
    const KeyState& k = pads_[PadIndex(b)];
    run.held = run.held || k.held;
    run.pressed = run.pressed || k.pressed;
    releasedOne = releasedOne || k.released;
  }
  run.released = releasedOne && !run.held;
  return run;
}

void Input::ApplyActions() {
  for (bool& a : actions_) a = false;
  auto set = [](UiAction a) { actions_[static_cast<size_t>(a)] = true; };
  for (UiAction a : actionQueue_) set(a);
  actionQueue_.clear();
  const struct {
    Key key;
    UiAction action;
  } keyActions[] = {{Key::ArrowUp, UiAction::Up},       {Key::ArrowDown, UiAction::Down},
                    {Key::ArrowLeft, UiAction::Left},   {Key::ArrowRight, UiAction::Right},
                    {Key::Enter, UiAction::Activate},   {Key::Space, UiAction::Activate},
                    {Key::Escape, UiAction::Back}};
  for (const auto& ka : keyActions)
    if (GetKeyDown(ka.key)) set(ka.action);
  if (GetKeyDown(Key::Tab)) set(GetKey(Key::Shift) ? UiAction::Previous : UiAction::Next);
  const struct {
    PadButton button;
    UiAction action;
  } padActions[] = {{PadButton::DpadUp, UiAction::Up},     {PadButton::DpadDown, UiAction::Down},
                    {PadButton::DpadLeft, UiAction::Left}, {PadButton::DpadRight, UiAction::Right},
                    {PadButton::A, UiAction::Activate},    {PadButton::Back, UiAction::Back},
                    {PadButton::Start, UiAction::Pause}};
  for (const auto& pa : padActions)
    if (GetPadDown(pa.button)) set(pa.action);
}

bool Input::AnyActionDown() {
  for (bool a : actions_)
    if (a) return true;
  return false;
}

void Input::CaptureRunKeys() {
  for (Key k : kAllKeys)
    if (RunKey(k) && keys_[Index(k)].held) captured(k) = true;
  for (PadButton b : kAllPadButtons)
    if (RunsOnPad(b) && pads_[PadIndex(b)].held) padsCaptured_[PadIndex(b)] = true;
}

void Input::Reset() {
  held_ = pressed_ = released_ = captured_ = false;
  position_ = {0, 0};
  queue_.clear();
  for (KeyState& k : keys_) k = {};
  for (bool& c : keysCaptured_) c = false;
  keyQueue_.clear();
  for (KeyState& k : pads_) k = {};
  for (bool& c : padsCaptured_) c = false;
  padQueue_.clear();
  padRecorder = nullptr;
  for (bool& a : actions_) a = false;
  actionQueue_.clear();
  scroll_ = scrollQueue_ = 0;
  keyRecorder = nullptr;
  recorder = nullptr;
  source = nullptr;
}

}  // namespace engine
