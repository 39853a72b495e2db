#pragma once
// Vertical drag input accumulated into a clamped value, once per physics step.
#include "core/singleton.h"
#include "engine/runtime/multicast.h"

namespace KelvoStandardUtils::Scripts::Core {

// Raised with the accumulated value; listeners run in subscription order.
class SwerveEvent : public engine::Multicast<float> {};

class SwerveController final : public Singleton<SwerveController> {
 public:
  bool canSwerve = true;
  float swerveSpeed = 0.5f;  // value units per (pixel x second)
  float clampY = 120;        // upper bound of the value; the lower bound is 0
  SwerveEvent OnSwerveChanged;

  void FixedUpdate() override { Swerve(); }
  // One physics step of the drag (public so scene data or tests can drive it).
  void Swerve();

  float currentDuration() const { return _currentDuration; }
  float LastPosition() const { return lastPosition; }

 private:
  float _currentDuration = 0;
  float lastPosition = 0;  // pointer y at the previous step; exactly 0 means unset
};

}  // namespace KelvoStandardUtils::Scripts::Core
