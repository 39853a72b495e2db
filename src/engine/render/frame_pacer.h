#pragma once
// Holds frames to a steady rate without relying on the swap interval (which some drivers and
// virtual displays ignore): each frame has a deadline one period after the last one's, and
// the loop sleeps until it. A frame that runs late moves the deadlines on, rather than
// rushing the frames after it to catch up.

namespace engine::render {

class FramePacer {
 public:
  // Seconds a frame; 0 or less: no pacing (Next always says 0).
  void SetPeriod(double seconds);
  double period() const { return period_; }
  // Called once a frame is done, at time `now` (seconds): how long to wait before the next
  // frame starts. Being up to kCatchUp late is made up over the next frames; later than
  // that starts the deadlines afresh from now.
  double Next(double now);
  // Forgets the deadline (after a wait of some other kind, such as a still screen).
  void Reset() { deadline_ = -1; }

  static constexpr double kCatchUp = 0.002;

 private:
  double period_ = 0;
  double deadline_ = -1;  // when the frame being waited for may start; -1: none yet
};

}  // namespace engine::render
