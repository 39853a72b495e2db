#pragma once
// A delay of real time (it runs on while the game is paused) that resumes work on the main
// thread, through the deferred-action service's per-frame tick.
#include <functional>

#include "framework/async/i_async_service.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Async {

class RealTimeDelay {
 public:
  // Seconds on some monotonic clock.
  using Clock = std::function<double()>;

  // Runs `action` on the main thread once `milliseconds` of real time have passed, checked once
  // per frame by a routine on `host`'s object. An error in `action` goes to the engine log.
  // Callable from any thread.
  static void Start(Interface::IAsyncService& host, int milliseconds, std::function<void()> action);

  // The clock in use; the steady wall clock unless replaced (tests, headless demos).
  static double Now();
  // Replaces the clock; an empty one restores the wall clock.
  static void SetClock(Clock clock);
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Async
