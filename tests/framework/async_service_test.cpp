/*
 * Runs the shared deferred action cases against the async service that the service locator hands
 * out, then checks that the locator keeps one instance, hosted on a scene object that survives
 * scene changes.
 */
#include "framework/async/async_service.h"

#include "core/deferred_action_cases.h"
#include "framework/service_locator/service_locator.h"

namespace {

namespace Fw = KelvoStandardUtils::NeloFramework::Scripts::Core;
using Fw::Async::Interface::IAsyncService;

// The same behaviours as the scene's service, reached through the locator.
struct LocatedAsyncService {
  void Build(engine::Scene&) { Fw::ServiceLocator::InitServiceLocator::LoadMain(); }
  IAsyncService& Ops() { return Fw::ServiceLocator::ServiceLocator::Instance->GetService<IAsyncService>(); }
  // The cast to a reference throws if the located service is another implementation.
  Fw::Async::Service::AsyncService& Impl() { return dynamic_cast<Fw::Async::Service::AsyncService&>(Ops()); }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Framework, DeferredActions, LocatedAsyncService);

TEST(FrameworkAsyncService, OneInstanceOnItsOwnObject) {
  engine::ResetEngineStatics();
  {
  // The inner scope destroys the scene before the statics are reset again, so the reset does not
  // run under a living scene.
  engine::Scene scene;
  Fw::ServiceLocator::InitServiceLocator::LoadMain();
  auto& locator = *Fw::ServiceLocator::ServiceLocator::Instance;
  IAsyncService& a = locator.GetService<IAsyncService>();
  EXPECT_EQ(&a, &locator.GetService<IAsyncService>());
  auto* host = scene.Find("AsyncService");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetComponent<Fw::Async::Service::AsyncService>(), &dynamic_cast<Fw::Async::Service::AsyncService&>(a));
  EXPECT_TRUE(host->survivesSceneChange());
  }
  engine::ResetEngineStatics();
}

}  // namespace
