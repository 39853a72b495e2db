#pragma once
#include <functional>
#include <memory>

#include "engine/runtime/callback.h"
#include "engine/runtime/routine.h"
#include "framework/service_locator/i_service.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Async::Interface {

// Deferred actions as a framework service (same behaviour as the scene's core AsyncService).
class IAsyncService : public virtual ServiceLocator::Interface::IService {
 public:
  using InterfaceType = IAsyncService;
  using Action = std::function<void()>;
  // Runs `onComplete` once after `seconds` of scaled game time, never inside the call. Main thread.
  virtual engine::RoutineId WaitForSecond(float seconds, Action onComplete) = 0;
  // The same, tied to `owner`: `fn(owner)` runs only if the owner still lives then.
  template <class T, class Fn>
  engine::RoutineId WaitForSecond(T& owner, float seconds, Fn fn) {
    return WaitForSecond(seconds, engine::Tied(owner, std::move(fn)));
  }
  // Starts `action` on the service's object at the next per-frame tick. Any thread.
  virtual void ExecuteCoroutine(std::unique_ptr<engine::Routine> action) = 0;
  // Queue for the next fixed, per-frame or late tick. Any thread.
  virtual void ExecuteInFixedUpdate(Action action) = 0;
  virtual void ExecuteInUpdate(Action action) = 0;
  virtual void ExecuteInLateUpdate(Action action) = 0;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Async::Interface
