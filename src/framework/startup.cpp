/*
 * A function-local flag guards the one-time locator load, and a reset callback registered beside
 * it re-arms the guard.
 */
#include "framework/startup.h"

#include <exception>
#include <string>

#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "framework/service_locator/service_locator.h"

namespace KelvoStandardUtils::NeloFramework {

namespace {
bool& Ran() {
  static bool ran = false;
  static const bool registered = engine::OnResetStatics([] { ran = false; });
  (void)registered;
  return ran;
}
}  // namespace

void BeforeFirstSceneLoad() {
  if (Ran()) return;
  // Set before the load, so a load that throws is not retried and a nested call returns at once.
  Ran() = true;
  try {
    Scripts::Core::ServiceLocator::InitServiceLocator::LoadMain();
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  } catch (...) {
    engine::Log::Error("BeforeFirstSceneLoad: unknown error");
  }
}

}  // namespace KelvoStandardUtils::NeloFramework
