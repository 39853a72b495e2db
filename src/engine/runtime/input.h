#pragma once
// Pointer input: the mouse's left button or a touch, as one primary pointer. Positions are
// screen pixels from the bottom-left (x right, y up).
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "engine/runtime/math.h"
#include "engine/runtime/multicast.h"

namespace engine {

struct PointerEvent {
  enum class Action { Down, Up, Move };
  Action action;
  Vec2 position;  // pixels, bottom-left origin
};

// The keys the game reads. The run key (Space unless the player chose another) and Enter are
// the keyboard's pointer: held, they are a held pointer to the game (GetMouseButton and its
// Down/Up forms), never to the UI. Letters and digits are there to be chosen as run or pause
// keys.
enum class Key {
  Space, Enter, Escape, F11, ArrowUp, ArrowDown, ArrowLeft, ArrowRight, Tab, Shift,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9
};
inline constexpr Key kAllKeys[] = {
    Key::Space, Key::Enter, Key::Escape, Key::F11, Key::ArrowUp, Key::ArrowDown, Key::ArrowLeft,
    Key::ArrowRight, Key::Tab, Key::Shift, Key::A, Key::B, Key::C, Key::D, Key::E, Key::F, Key::G, Key::H,
    Key::I, Key::J, Key::K, Key::L, Key::M, Key::N, Key::O, Key::P, Key::Q, Key::R, Key::S, Key::T, Key::U,
    Key::V, Key::W, Key::X, Key::Y, Key::Z, Key::Digit0, Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4,
    Key::Digit5, Key::Digit6, Key::Digit7, Key::Digit8, Key::Digit9};

// A key's names: in --input scripts ("space", "a", "7"), for the player ("Space", "A", "7"),
// and its character code for storing a choice (ASCII: Space 32, Enter 13, Esc 27, Tab 9, 'A'
// 65, '7' 55; 0 for the keys without one).
struct KeyInfo {
  Key key;
  const char* scriptName;
  const char* label;
  int code;
};
const KeyInfo& InfoOf(Key key);
// The key whose code is `code`; false when none has it.
bool KeyFromCode(int code, Key& out);

// What the menus are asked to do, whichever device asked: the keyboard's arrows, Tab
// (Shift+Tab: Previous), Enter or Space (Activate) and Esc (Back) give them, and any other
// source (a pad) pushes the same actions, so every device drives one focus. Pause toggles
// play and the pause screen.
enum class UiAction { Up, Down, Left, Right, Next, Previous, Activate, Back, Pause };
inline constexpr UiAction kAllUiActions[] = {UiAction::Up,   UiAction::Down,     UiAction::Left,
                                             UiAction::Right, UiAction::Next,    UiAction::Previous,
                                             UiAction::Activate, UiAction::Back, UiAction::Pause};

struct KeyEvent {
  Key key;
  bool down;  // pressed (true) or released
};

// A gamepad's buttons as GLFW names them (its gamepad API reads any pad through the SDL
// mapping database); the triggers count as buttons once pressed past half way. Every pad
// connected is one: a button is held while any pad holds it. A face button (A, B, X, Y) or a
// trigger held is a held pointer to the game; the d-pad gives Up, Down, Left and Right, A
// Activate, Back Back and Start Pause (B is the game's back in the menus, see the game's keys).
enum class PadButton {
  A, B, X, Y, LeftBumper, RightBumper, Back, Start, Guide, LeftThumb, RightThumb,
  DpadUp, DpadRight, DpadDown, DpadLeft, LeftTrigger, RightTrigger
};
inline constexpr PadButton kAllPadButtons[] = {
    PadButton::A,         PadButton::B,          PadButton::X,           PadButton::Y,
    PadButton::LeftBumper, PadButton::RightBumper, PadButton::Back,       PadButton::Start,
    PadButton::Guide,     PadButton::LeftThumb,  PadButton::RightThumb,  PadButton::DpadUp,
    PadButton::DpadRight, PadButton::DpadDown,   PadButton::DpadLeft,    PadButton::LeftTrigger,
    PadButton::RightTrigger};

struct PadEvent {
  PadButton button;
  bool down;  // pressed (true) or released
};

// One key's state in the current frame.
struct KeyState {
  bool held = false, pressed = false, released = false;
};

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  static void SetSize(int w, int h) { width_ = w; height_ = h; }

 private:
  static inline int width_ = 1080;
  static inline int height_ = 1920;
};

// A press that begins on a UI button is captured: it is the button's, so from its first
// frame to its release frame the game sees the pointer as not held, not pressed and not
// released. The UI itself reads the pointer through the Pointer* forms, which see every press.
// Space or Enter held counts as a held pointer for the game: a key going down is a press, and
// a release counts only once neither the pointer nor a key holds any more.
class Input {
 public:
  static bool GetMouseButton(int button = 0) { return button == 0 && ((held_ && !captured_) || RunKeyHeld()); }
  static bool GetMouseButtonDown(int button = 0) {
    return button == 0 && ((pressed_ && !captured_) || RunKeyPressed());
  }
  static bool GetMouseButtonUp(int button = 0) {
    return button == 0 && ((released_ && !captured_) || RunKeyReleased()) && !GetMouseButton(0);
  }
  // Mouse wheel lines scrolled this frame (positive: the wheel turned away from the user).
  static float scrollDelta() { return scroll_; }
  static void PushScroll(float lines) { scrollQueue_ += lines; }
  // Keys: held now, went down this frame, went up this frame.
  static bool GetKey(Key k) { return keys_[Index(k)].held; }
  static bool GetKeyDown(Key k) { return keys_[Index(k)].pressed; }
  static bool GetKeyUp(Key k) { return keys_[Index(k)].released; }
  static Vec2 mousePosition() { return position_; }
  // Pad buttons (all pads together): held now, went down this frame, went up this frame.
  static bool GetPad(PadButton b) { return pads_[PadIndex(b)].held; }
  static bool GetPadDown(PadButton b) { return pads_[PadIndex(b)].pressed; }
  static bool GetPadUp(PadButton b) { return pads_[PadIndex(b)].released; }
  // Whether this button held runs the runner (a face button or a trigger).
  static bool RunsOnPad(PadButton b);
  // A UI action asked for this frame (from a key, or pushed by another source).
  static bool GetActionDown(UiAction a) { return actions_[static_cast<size_t>(a)]; }
  // Whether any UI action was asked for this frame.
  static bool AnyActionDown();
  // Queues a UI action for the next frame's input stage (a pad, a test).
  static void Push(UiAction a) { actionQueue_.push_back(a); }
  // The run keys and pad buttons held now become the UI's, as a press on a button is: until
  // they are let go the game sees them neither held nor released (a key that clicked Next does
  // not also run).
  static void CaptureRunKeys();
  // The player's run key (Space until set): held, it runs, as Enter always does. The caller
  // keeps it clear of the keys the menus use (game/ui key bindings refuse those).
  static void SetRunKey(Key k) { runKey_ = k; }
  static Key runKey() { return runKey_; }
  // The player's pause key (Esc until set): another key gives Pause as a pad's Start does;
  // Esc stays Back whatever is chosen.
  static void SetPauseKey(Key k) { pauseKey_ = k; }
  static Key pauseKey() { return pauseKey_; }
  // The pointer whatever the UI captured.
  static bool PointerHeld() { return held_; }
  static bool PointerPressed() { return pressed_; }
  static bool PointerReleased() { return released_; }
  // Whether the current (or just released) press belongs to the UI.
  static bool pressCaptured() { return captured_; }
  // Decides, as a press begins, whether the UI takes it (the UI layer installs it). A plain
  // function: it holds nothing that could outlive a scene.
  static inline bool (*pressCapture)(Vec2 position) = nullptr;

  // Queues an event for the next frame's input stage.
  static void Push(const PointerEvent& e) { queue_.push_back(e); }
  static void Push(const KeyEvent& e) { keyQueue_.push_back(e); }
  static void Push(const PadEvent& e) { padQueue_.push_back(e); }
  // Applies the queued events (called by the frame loop first thing each frame).
  static void BeginFrame();
  // Raised with every event applied, with the frame it applied in (recording). Each is a
  // multicast: sources and recorders add themselves in turn and run in that order, with no
  // chain of hooks to keep; Reset ends them all.
  static inline Multicast<uint64_t, const PointerEvent&> recorder;
  // The same for every key event applied (a repeat of a key's current state is not applied).
  static inline Multicast<uint64_t, const KeyEvent&> keyRecorder;
  // The same for every pad button event applied.
  static inline Multicast<uint64_t, const PadEvent&> padRecorder;
  // Raised at each frame's input stage before the queue is applied (scripted input, windows).
  static inline Multicast<uint64_t> source;
  static void Reset();

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  static bool RunKey(Key k) { return k == runKey_ || k == Key::Enter; }
  static bool RunKeyHeld() { return GameKey(runKey_).held || GameKey(Key::Enter).held || RunPad().held; }
  static bool RunKeyPressed() { return GameKey(runKey_).pressed || GameKey(Key::Enter).pressed || RunPad().pressed; }
  static bool RunKeyReleased() {
    return GameKey(runKey_).released || GameKey(Key::Enter).released || RunPad().released;
  }
  static size_t PadIndex(PadButton b) { return static_cast<size_t>(b); }
  // The pad's run buttons as the game sees them, together (captured ones left out).
  static KeyState RunPad();
  // A key as the game sees it: nothing while the UI holds it.
  static KeyState GameKey(Key k) { return captured(k) ? KeyState{} : keys_[Index(k)]; }
  static bool& captured(Key k) { return keysCaptured_[Index(k)]; }
  static void ApplyKeys();
  static void ApplyPads();
  static void ApplyActions();

  static inline bool held_ = false, pressed_ = false, released_ = false, captured_ = false;
  static inline Vec2 position_{0, 0};
  static inline std::vector<PointerEvent> queue_;
  static inline KeyState keys_[std::size(kAllKeys)];
  static inline bool keysCaptured_[std::size(kAllKeys)] = {};
  static inline std::vector<KeyEvent> keyQueue_;
  static inline KeyState pads_[std::size(kAllPadButtons)];
  static inline bool padsCaptured_[std::size(kAllPadButtons)] = {};
  static inline std::vector<PadEvent> padQueue_;
  static inline bool actions_[std::size(kAllUiActions)] = {};
  static inline std::vector<UiAction> actionQueue_;
  static inline float scroll_ = 0, scrollQueue_ = 0;
  static inline Key runKey_ = Key::Space, pauseKey_ = Key::Escape;
};

}  // namespace engine
