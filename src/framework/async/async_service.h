/*
 * Joins the core implementation to the framework interface: each call made through IAsyncService
 * lands in an override that moves its arguments on to Impl, and the class adds no state of its
 * own.
 */
#pragma once
#include "core/async_service_base.h"
#include "framework/async/i_async_service.h"
#include "framework/service_locator/base_service.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Async::Service {

// The framework's deferred-action service: the core implementation hosted as a service.
class AsyncService final : public ::KelvoStandardUtils::Scripts::Core::AsyncServiceBase<ServiceLocator::BaseMonoService>,
                           public virtual Interface::IAsyncService {
  using Impl = ::KelvoStandardUtils::Scripts::Core::AsyncServiceBase<ServiceLocator::BaseMonoService>;

 public:
  using Action = Interface::IAsyncService::Action;
  void Initialize() override {}
  engine::RoutineId WaitForSecond(float seconds, Action onComplete) override {
    // The Impl qualifier is needed: an unqualified call would find this override again and
    // recurse.
    return Impl::WaitForSecond(seconds, std::move(onComplete));
  }
  // Declaring WaitForSecond in this class hides the inherited templates, so the owner form is
  // repeated. Callers holding the interface use its own template, which ends in the override
  // above.
  template <class T, class Fn>
  engine::RoutineId WaitForSecond(T& owner, float seconds, Fn fn) {
    return Impl::WaitForSecond(owner, seconds, std::move(fn));
  }
  void ExecuteCoroutine(std::unique_ptr<engine::Routine> action) override { Impl::ExecuteCoroutine(std::move(action)); }
  void ExecuteInFixedUpdate(Action action) override { Impl::ExecuteInFixedUpdate(std::move(action)); }
  void ExecuteInUpdate(Action action) override { Impl::ExecuteInUpdate(std::move(action)); }
  void ExecuteInLateUpdate(Action action) override { Impl::ExecuteInLateUpdate(std::move(action)); }
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Async::Service
