/*
 * Puts the shared clock back to the values its statics start with.
 */
#include "engine/runtime/time.h"

namespace engine {

void Time::Reset() {
  timeScale_ = 1;
  deltaTime_ = unscaledDeltaTime_ = 0;
  fixedDeltaTime_ = 0.02f;
  time_ = unscaledTime_ = 0;
  frameCount_ = 0;
  inFixed_ = false;
}

}  // namespace engine
