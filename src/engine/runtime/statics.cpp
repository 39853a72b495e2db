/*
 * Restores the engine's own state first, then runs the registered callbacks in registration order.
 */
#include "engine/runtime/statics.h"

#include <vector>

#include "engine/runtime/input.h"
#include "engine/runtime/random.h"
#include "engine/runtime/template.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {
std::vector<std::function<void()>>& Resets() {
  // Built on the first call, so a static initialiser in another file can register at any point
  // during start-up.
  static std::vector<std::function<void()>> r;
  return r;
}
}  // namespace

bool OnResetStatics(std::function<void()> reset) {
  Resets().push_back(std::move(reset));
  return true;
}

void ResetEngineStatics() {
  Time::Reset();
  Random::Seed(0x70991e);
  Input::Reset();
  Screen::SetSize(1080, 1920);
  ClearTemplateSamples();
  for (auto& r : Resets()) r();
}

}  // namespace engine
