#pragma once
// Deferred actions shared by the core AsyncService and the framework's AsyncService: a wait of
// scaled game time, and three tick queues (per-frame, late, fixed) that accept actions from any
// thread and run them on the main thread.
//
// `Base` is the component base of the host (the scene-singleton base, or the framework's
// service base); it must derive from engine::Component.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/runtime/callback.h"
#include "engine/runtime/component.h"
#include "engine/runtime/routine.h"

namespace KelvoStandardUtils::Scripts::Core {

using AsyncAction = std::function<void()>;

// The wait routine of WaitForSecond: first step waits, second runs the action once.
class WaitForSecondRoutine final : public engine::Routine {
 public:
  WaitForSecondRoutine(float seconds, AsyncAction action) : seconds_(seconds), action_(std::move(action)) {}
  engine::Wait Step() override {
    if (step_++ == 0) return engine::Wait::Seconds(seconds_);
    // Moved out so the action (and whatever it captured) goes once it ran.
    AsyncAction run = std::move(action_);
    run();
    return engine::Wait::Done();
  }

 private:
  float seconds_;
  AsyncAction action_;
  int step_ = 0;
};

template <class Base>
class AsyncServiceBase : public Base {
  static_assert(std::is_base_of_v<engine::Component, Base>, "the host must be a scene component");

 public:
  using Action = AsyncAction;

  // Runs `onComplete` once after `seconds` of scaled game time; never inside this call (0 or
  // less ends on a later frame). Main thread only. Dropped if this object is disabled or
  // destroyed first.
  engine::RoutineId WaitForSecond(float seconds, Action onComplete) {
    if (!onComplete) throw std::invalid_argument("AsyncService.WaitForSecond() action is null");
    return this->StartRoutine(std::make_unique<WaitForSecondRoutine>(seconds, std::move(onComplete)));
  }

  // The same, tied to `owner`: `fn(owner)` runs only if the owner still lives then.
  template <class T, class Fn>
  engine::RoutineId WaitForSecond(T& owner, float seconds, Fn fn) {
    return WaitForSecond(seconds, engine::Tied(owner, std::move(fn)));
  }

  // Starts `routine` on this object at the next per-frame tick. Any thread.
  void ExecuteCoroutine(std::unique_ptr<engine::Routine> routine) {
    // std::function needs a copyable callable; the routine itself moves through once.
    auto held = std::make_shared<std::unique_ptr<engine::Routine>>(std::move(routine));
    ExecuteInUpdate([this, held] {
      if (!*held) throw std::invalid_argument("AsyncService.ExecuteCoroutine() routine is null");
      this->StartRoutine(std::move(*held));
    });
  }

  // Queue `action` for the next fixed, per-frame or late tick. Any thread.
  void ExecuteInFixedUpdate(Action action) {
    Enqueue(std::move(action), _actionQueuesFixedUpdateFunc, _noActionQueueToExecuteFixedUpdateFunc,
            fixedLock_, "AsyncService.ExecuteInFixedUpdate() action is null");
  }
  void ExecuteInUpdate(Action action) {
    Enqueue(std::move(action), _actionQueuesUpdateFunc, _noActionQueueToExecuteUpdateFunc, updateLock_,
            "AsyncService.ExecuteInUpdate() action is null");
  }
  void ExecuteInLateUpdate(Action action) {
    Enqueue(std::move(action), _actionQueuesLateUpdateFunc, _noActionQueueToExecuteLateUpdateFunc, lateLock_,
            "AsyncService.ExecuteInLateUpdate() action is null");
  }

  // Ticks, called by the engine on the main thread.
  void Update() override {
    RunQueue(_actionQueuesUpdateFunc, _actionCopiedQueueUpdateFunc, _noActionQueueToExecuteUpdateFunc, updateLock_);
  }
  void LateUpdate() override {
    RunQueue(_actionQueuesLateUpdateFunc, _actionCopiedQueueLateUpdateFunc, _noActionQueueToExecuteLateUpdateFunc,
             lateLock_);
  }
  void FixedUpdate() override {
    RunQueue(_actionQueuesFixedUpdateFunc, _actionCopiedQueueFixedUpdateFunc, _noActionQueueToExecuteFixedUpdateFunc,
             fixedLock_);
  }

  // Read-only views for diagnostics and tests (main thread).
  const std::vector<Action>& UpdateBatch() const { return _actionCopiedQueueUpdateFunc; }
  const std::vector<Action>& LateUpdateBatch() const { return _actionCopiedQueueLateUpdateFunc; }
  const std::vector<Action>& FixedUpdateBatch() const { return _actionCopiedQueueFixedUpdateFunc; }
  bool NothingPendingForUpdate() const { return _noActionQueueToExecuteUpdateFunc.load(); }
  bool NothingPendingForLateUpdate() const { return _noActionQueueToExecuteLateUpdateFunc.load(); }
  bool NothingPendingForFixedUpdate() const { return _noActionQueueToExecuteFixedUpdateFunc.load(); }

 private:
  static void Enqueue(Action action, std::vector<Action>& pending, std::atomic<bool>& nothingPending,
                      std::mutex& lock, const char* nullMessage) {
    if (!action) throw std::invalid_argument(nullMessage);
    std::lock_guard<std::mutex> guard(lock);
    pending.push_back(std::move(action));
    nothingPending.store(false, std::memory_order_seq_cst);
  }

  // Copy-then-run: whatever is queued while the batch runs (by the batch itself or another
  // thread) waits for the next tick, and user code never runs under the lock. An exception
  // ends the batch (the rest is dropped with the next batch) and travels to the engine.
  static void RunQueue(std::vector<Action>& pending, std::vector<Action>& batch, std::atomic<bool>& nothingPending,
                       std::mutex& lock) {
    if (nothingPending.load(std::memory_order_seq_cst)) return;
    batch.clear();
    {
      std::lock_guard<std::mutex> guard(lock);
      for (auto& a : pending) batch.push_back(std::move(a));
      pending.clear();
      nothingPending.store(true, std::memory_order_seq_cst);
    }
    for (size_t i = 0; i < batch.size(); ++i) batch[i]();
  }

  std::vector<Action> _actionQueuesUpdateFunc;
  std::vector<Action> _actionCopiedQueueUpdateFunc;
  std::atomic<bool> _noActionQueueToExecuteUpdateFunc{true};
  std::vector<Action> _actionQueuesLateUpdateFunc;
  std::vector<Action> _actionCopiedQueueLateUpdateFunc;
  std::atomic<bool> _noActionQueueToExecuteLateUpdateFunc{true};
  std::vector<Action> _actionQueuesFixedUpdateFunc;
  std::vector<Action> _actionCopiedQueueFixedUpdateFunc;
  std::atomic<bool> _noActionQueueToExecuteFixedUpdateFunc{true};
  std::mutex updateLock_;
  std::mutex lateLock_;
  std::mutex fixedLock_;
};

}  // namespace KelvoStandardUtils::Scripts::Core
