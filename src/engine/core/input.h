#pragma once
// Pointer input: the mouse's left button or a touch, as one primary pointer. Positions are
// screen pixels from the bottom-left (x right, y up).
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
  enum class Action { Down, Up, Move };
  Action action;
  Vec2 position;  // pixels, bottom-left origin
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
class Input {
 public:
  static bool GetMouseButton(int button = 0) { return button == 0 && held_ && !captured_; }
  static bool GetMouseButtonDown(int button = 0) { return button == 0 && pressed_ && !captured_; }
  static bool GetMouseButtonUp(int button = 0) { return button == 0 && released_ && !captured_; }
  static Vec2 mousePosition() { return position_; }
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
  // Applies the queued events (called by the frame loop first thing each frame).
  static void BeginFrame();
  // Called with every event applied, with the frame it applied in (recording).
  static inline std::function<void(uint64_t frame, const PointerEvent&)> recorder;
  // Called at each frame's input stage before the queue is applied (scripted input, windows).
  static inline std::function<void(uint64_t frame)> source;
  static void Reset();

 private:
  static inline bool held_ = false, pressed_ = false, released_ = false, captured_ = false;
  static inline Vec2 position_{0, 0};
  static inline std::vector<PointerEvent> queue_;
};

}  // namespace engine
