/*
 * Measures a delay against a replaceable clock and runs the action from a routine on the host
 * service. Start fixes the deadline once, and each check reads Now again.
 */
#include "framework/async/real_time_delay.h"

#include <chrono>
#include <memory>
#include <mutex>

#include "engine/runtime/statics.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Async {

namespace {
std::mutex& ClockLock() {
  static std::mutex m;
  return m;
}
RealTimeDelay::Clock& CurrentClock() {
  static RealTimeDelay::Clock clock;
  static const bool registered = engine::OnResetStatics([] { RealTimeDelay::SetClock(nullptr); });
  (void)registered;
  return clock;
}
double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

double RealTimeDelay::Now() {
  Clock c;
  {
    std::lock_guard<std::mutex> g(ClockLock());
    c = CurrentClock();
  }
  // Called on a copy, outside the lock, so a clock that itself calls SetClock does not deadlock.
  return c ? c() : WallSeconds();
}

void RealTimeDelay::SetClock(Clock clock) {
  std::lock_guard<std::mutex> g(ClockLock());
  CurrentClock() = std::move(clock);
}

void RealTimeDelay::Start(Interface::IAsyncService& host, int milliseconds, std::function<void()> action) {
  // Dividing by 1000.0 keeps the fraction: 250 gives 0.25, not 0.
  const double deadline = Now() + milliseconds / 1000.0;
  auto due = [deadline] { return Now() >= deadline; };
  host.ExecuteCoroutine(std::make_unique<engine::StepRoutine>([due, action](int step) {
    // Only step 0 tests the deadline; the step after the wait runs the action without a second
    // test.
    if (step == 0 && !due()) return engine::Wait::Until(due);
    action();
    return engine::Wait::Done();
  }));
}

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Async
