#include "core/swerve_controller.h"

#include "engine/runtime/input.h"
#include "engine/runtime/time.h"

namespace KelvoStandardUtils::Scripts::Core {

void SwerveController::Swerve() {
  if (!canSwerve) return;
  const float y = engine::Input::mousePosition().y;
  if (engine::Input::GetMouseButtonDown(0)) lastPosition = y;
  if (!engine::Input::GetMouseButton(0)) return;
  if (lastPosition == 0) lastPosition = y;
  // Inside a physics step the engine's frame time is the fixed step.
  float v = _currentDuration + (y - lastPosition) * swerveSpeed * engine::Time::deltaTime();
  // Lower bound first, then upper: well defined even if scene data sets clampY below 0.
  if (v < 0) v = 0;
  else if (v > clampY) v = clampY;
  _currentDuration = v;
  lastPosition = y;
  OnSwerveChanged.Invoke(_currentDuration);
}

}  // namespace KelvoStandardUtils::Scripts::Core
