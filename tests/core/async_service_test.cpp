/*
 * Runs the shared deferred-action cases against the scene's AsyncService and checks its singleton
 * lookup.
 */
#include "core/async_service.h"

#include "core/deferred_action_cases.h"

namespace {

using KelvoStandardUtils::Scripts::Core::AsyncService;

// Users reach this service directly, so Ops and Impl return the same component, which lives in the
// scene given to Build.
struct SceneAsyncService {
  void Build(engine::Scene& scene) { service = &scene.CreateGameObject("Async").AddComponent<AsyncService>(); }
  AsyncService& Ops() { return *service; }
  AsyncService& Impl() { return *service; }
  AsyncService* service = nullptr;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Core, DeferredActions, SceneAsyncService);

TEST(CoreAsyncService, FoundThroughItsSingletonInstance) {
  engine::ResetEngineStatics();
  engine::Scene scene;
  // Asking for the instance does not create one.
  EXPECT_FALSE(AsyncService::Instance());
  auto& s = scene.CreateGameObject("Async").AddComponent<AsyncService>();
  EXPECT_EQ(AsyncService::Instance().get(), &s);
}

}  // namespace
