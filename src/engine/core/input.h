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

class Input {
 public:
  static bool GetMouseButton(int button = 0) { return button == 0 && held_; }
  static bool GetMouseButtonDown(int button = 0) { return button == 0 && pressed_; }
  static bool GetMouseButtonUp(int button = 0) { return button == 0 && released_; }
  static Vec2 mousePosition() { return position_; }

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
  static inline bool held_ = false, pressed_ = false, released_ = false;
  static inline Vec2 position_{0, 0};
  static inline std::vector<PointerEvent> queue_;
};

}  // namespace engine
