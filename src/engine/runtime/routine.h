#pragma once
// Routines: small step objects that the engine resumes frame by frame. Each step says
// what to wait for before the next one.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/runtime/callback.h"

namespace engine {

using RoutineId = uint64_t;

struct Wait {
  enum class Kind { Done, NextFrame, Seconds, Until };
  Kind kind = Kind::Done;
  float seconds = 0;          // Kind::Seconds: scaled game time
  Callback<bool()> condition;  // Kind::Until: resume once true (checked from the next frame)

  static Wait Done() { return {}; }
  static Wait NextFrame() { return {Kind::NextFrame, 0, {}}; }
  // Scaled game time; 0 or less still resumes on a later frame.
  static Wait Seconds(float s) { return {Kind::Seconds, s, {}}; }
  static Wait Until(std::function<bool()> c) { return {Kind::Until, 0, Callback<bool()>(std::move(c))}; }
  // A condition about `owner`: once that object is destroyed the routine ends.
  static Wait Until(const Object& owner, std::function<bool()> c) {
    return {Kind::Until, 0, Callback<bool()>(owner, std::move(c))};
  }
};

class Routine {
 public:
  virtual ~Routine() = default;
  // Runs the next step; the first call happens when the routine starts.
  virtual Wait Step() = 0;
};

// A routine written as one function of its step number (0, 1, 2, ...).
using StepFunction = std::function<Wait(int step)>;

class StepRoutine : public Routine {
 public:
  explicit StepRoutine(StepFunction f) : f_(std::move(f)) {}
  Wait Step() override { return f_(step_++); }

 private:
  StepFunction f_;
  int step_ = 0;
};

}  // namespace engine
