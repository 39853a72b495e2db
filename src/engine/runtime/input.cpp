/*
 * Turns queued pointer, key, pad and action events into one frame's input state. BeginFrame lets
 * sources push their events, applies the pointer queue, then keys and pads, and derives UI actions
 * last because they read the fresh key and pad presses. Pressed and released flags last one frame,
 * while held carries over until a release arrives. Capture flags sit beside the raw state and hide
 * a press from the game without changing what the UI reads.
 */
#include "engine/runtime/input.h"

#include "engine/runtime/time.h"

namespace engine {

namespace {
// In the enum's order: a key's row is at its index.
constexpr KeyInfo kKeyInfo[] = {
    {Key::Space, "space", "Space", 32},
    {Key::Enter, "enter", "Enter", 13},
    {Key::Escape, "escape", "Esc", 27},
    {Key::F11, "f11", "F11", 0},
    {Key::ArrowUp, "arrowup", "Up", 0},
    {Key::ArrowDown, "arrowdown", "Down", 0},
    {Key::ArrowLeft, "arrowleft", "Left", 0},
    {Key::ArrowRight, "arrowright", "Right", 0},
    {Key::Tab, "tab", "Tab", 9},
    {Key::Shift, "shift", "Shift", 0},
    {Key::A, "a", "A", 65},
    {Key::B, "b", "B", 66},
    {Key::C, "c", "C", 67},
    {Key::D, "d", "D", 68},
    {Key::E, "e", "E", 69},
    {Key::F, "f", "F", 70},
    {Key::G, "g", "G", 71},
    {Key::H, "h", "H", 72},
    {Key::I, "i", "I", 73},
    {Key::J, "j", "J", 74},
    {Key::K, "k", "K", 75},
    {Key::L, "l", "L", 76},
    {Key::M, "m", "M", 77},
    {Key::N, "n", "N", 78},
    {Key::O, "o", "O", 79},
    {Key::P, "p", "P", 80},
    {Key::Q, "q", "Q", 81},
    {Key::R, "r", "R", 82},
    {Key::S, "s", "S", 83},
    {Key::T, "t", "T", 84},
    {Key::U, "u", "U", 85},
    {Key::V, "v", "V", 86},
    {Key::W, "w", "W", 87},
    {Key::X, "x", "X", 88},
    {Key::Y, "y", "Y", 89},
    {Key::Z, "z", "Z", 90},
    {Key::Digit0, "0", "0", 48},
    {Key::Digit1, "1", "1", 49},
    {Key::Digit2, "2", "2", 50},
    {Key::Digit3, "3", "3", 51},
    {Key::Digit4, "4", "4", 52},
    {Key::Digit5, "5", "5", 53},
    {Key::Digit6, "6", "6", 54},
    {Key::Digit7, "7", "7", 55},
    {Key::Digit8, "8", "8", 56},
    {Key::Digit9, "9", "9", 57},
};
// Checks the number of rows only; their order must be kept by hand to match the enum, because
// InfoOf indexes without comparing keys.
static_assert(std::size(kKeyInfo) == std::size(kAllKeys), "a row for every key");
}  // namespace

// Key::A is the eleventh enumerator, value 10, and so reads row 10, whose code is 65.
const KeyInfo& InfoOf(Key key) { return kKeyInfo[static_cast<size_t>(key)]; }

// Code 0 is shared by F11, the arrows and Shift, so it is refused rather than matched to the first
// of them. On failure `out` is left as it was.
bool KeyFromCode(int code, Key& out) {
  if (code == 0) return false;
  for (const KeyInfo& k : kKeyInfo)
    if (k.code == code) {
      out = k.key;
      return true;
    }
  return false;
}

void Input::BeginFrame() {
  // A capture lasts through its release frame, so the game never sees that release either.
  if (!held_) captured_ = false;
  pressed_ = released_ = false;
  // Runs before the queue is taken, so pointer events pushed by a source apply in this same frame.
  source.Invoke(Time::frameCount());
  // The queue is moved out before the loop, so a recorder that pushes a pointer event neither
  // disturbs the iteration nor feeds this frame; that event waits for the next one.
  auto events = std::move(queue_);
  queue_.clear();
  // A Down and an Up in one batch leave pressed and released both true and held false, so a quick
  // click is not lost. A second Down while held moves the position but starts no new press.
  for (const PointerEvent& e : events) {
    position_ = e.position;
    if (e.action == PointerEvent::Action::Down && !held_) {
      held_ = true;
      pressed_ = true;
      // Ownership is decided once, at the position where the press began; later moves do not
      // change it. With no callback installed, the press goes to the game.
      captured_ = pressCapture && pressCapture(position_);
    } else if (e.action == PointerEvent::Action::Up && held_) {
      held_ = false;
      released_ = true;
    }
    // Raised even when an event changed only the position, unlike the key and pad recorders, which
    // skip events that change nothing.
    recorder.Invoke(Time::frameCount(), e);
  }
  ApplyKeys();
  ApplyPads();
  ApplyActions();
  // Lines pushed since the last input stage add up into one delta, shown for a single frame.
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
  // Taken after the flags are cleared, so a press and release queued together both show this
  // frame.
  auto events = std::move(keyQueue_);
  keyQueue_.clear();
  for (const KeyEvent& e : events) {
    KeyState& k = keys_[Index(e.key)];
    // A key repeat, or a release whose press was never seen, changes nothing.
    if (e.down == k.held) continue;
    k.held = e.down;
    (e.down ? k.pressed : k.released) = true;
    keyRecorder.Invoke(Time::frameCount(), e);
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
    // A repeated state is dropped before the recorder sees it, so recordings hold changes only.
    if (e.down == k.held) continue;
    k.held = e.down;
    (e.down ? k.pressed : k.released) = true;
    padRecorder.Invoke(Time::frameCount(), e);
  }
}

bool Input::RunsOnPad(PadButton b) {
  // Lists every button with no default, so a compiler that warns about unhandled enumerators can
  // point out a new one.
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
    // Captured buttons are left out entirely, so even their release does not reach the game.
    if (!RunsOnPad(b) || padsCaptured_[PadIndex(b)]) continue;
    const KeyState& k = pads_[PadIndex(b)];
    run.held = run.held || k.held;
    run.pressed = run.pressed || k.pressed;
    releasedOne = releasedOne || k.released;
  }
  // With A and X held, letting go of A gives no release because X still holds; letting go of X
  // later does.
  run.released = releasedOne && !run.held;
  return run;
}

// Must follow ApplyKeys and ApplyPads, whose pressed flags it reads. Those flags are raw, so a
// captured key still drives the menus.
void Input::ApplyActions() {
  for (bool& a : actions_) a = false;
  auto set = [](UiAction a) { actions_[static_cast<size_t>(a)] = true; };
  // Actions pushed since the last input stage join those from keys and pads; asking twice for the
  // same one sets a single flag.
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
  // Shift is read after all of the frame's key events, so its order relative to Tab within the
  // frame does not matter.
  if (GetKeyDown(Key::Tab)) set(GetKey(Key::Shift) ? UiAction::Previous : UiAction::Next);
  // While Esc is the pause key it gives Back alone, so one press never asks for both.
  if (pauseKey_ != Key::Escape && GetKeyDown(pauseKey_)) set(UiAction::Pause);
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

// Marks only what is held at the moment of the call. The marks are dropped by ApplyKeys and
// ApplyPads in the frame after the release.
void Input::CaptureRunKeys() {
  for (Key k : kAllKeys)
    if (RunKey(k) && keys_[Index(k)].held) captured(k) = true;
  for (PadButton b : kAllPadButtons)
    if (RunsOnPad(b) && pads_[PadIndex(b)].held) padsCaptured_[PadIndex(b)] = true;
}

// Drops subscribers and the player's key choices along with the state, so both must be set up
// again afterwards. The pressCapture callback is kept.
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
  padRecorder.Clear();
  for (bool& a : actions_) a = false;
  actionQueue_.clear();
  scroll_ = scrollQueue_ = 0;
  runKey_ = Key::Space;
  pauseKey_ = Key::Escape;
  keyRecorder.Clear();
  recorder.Clear();
  source.Clear();
}

}  // namespace engine
