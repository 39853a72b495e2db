#pragma once
// Game time. Scaled time follows the global time scale; unscaled time is the real step.
#include <cstdint>

namespace engine {

class Time {
 public:
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  // Scaled seconds of this frame (the fixed step inside FixedUpdate).
  static float deltaTime() { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static float fixedDeltaTime() { return fixedDeltaTime_; }
  static void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s; }
  // Scaled seconds since the start.
  static double time() { return time_; }
  static double unscaledTime() { return unscaledTime_; }
  static uint64_t frameCount() { return frameCount_; }
  static bool inFixedStep() { return inFixed_; }

  static void Reset();

 private:
  friend class Scene;
  static inline float timeScale_ = 1;
  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline float fixedDeltaTime_ = 0.02f;
  static inline double time_ = 0;
  static inline double unscaledTime_ = 0;
  static inline uint64_t frameCount_ = 0;
  static inline bool inFixed_ = false;
};

}  // namespace engine
