/*
 * Checks when the two start-up components call the installed SDK doubles. The social component
 * initialises its SDK once and activates it for each scene load, also when the answer comes late;
 * the analytics component waits for the first tick. The tests read the counters of the shared
 * doubles, which outlive the scenes.
 */
#include "platform/startup_hooks.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/engine.h"
#include "platform/analytics_sdk.h"
#include "platform/social_sdk.h"

namespace {

class StartupHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    // The reset has to come before the installs, because it would put the local implementations
    // back.
    engine::ResetEngineStatics();
    platform::SocialSdk::Install(social);
    platform::AnalyticsSdk::Install(analytics);
  }
  void TearDown() override { engine::ResetEngineStatics(); }
  std::shared_ptr<platform::RecordingSocialSdk> social = std::make_shared<platform::RecordingSocialSdk>();
  std::shared_ptr<platform::RecordingAnalyticsSdk> analytics = std::make_shared<platform::RecordingAnalyticsSdk>();
  engine::ScopedLogCapture log;
};

TEST_F(StartupHooks, SocialSdkStartsOnceAndEachLoadActivates) {
  {
    // The inner block ends the first scene while the doubles stay, so the second load meets an SDK
    // that is already initialised.
    engine::Scene scene;
    scene.Load([](engine::Scene& s) { s.CreateGameObject("Vemo").AddComponent<Vemo_Initialize>(); });
    EXPECT_EQ(social->initializeCalls, 1);
    EXPECT_EQ(social->activations, 1);
  }
  engine::Scene again;  // the scene loaded a second time
  again.Load([](engine::Scene& s) { s.CreateGameObject("Vemo").AddComponent<Vemo_Initialize>(); });
  EXPECT_EQ(social->initializeCalls, 1);
  EXPECT_EQ(social->activations, 2);
}

TEST_F(StartupHooks, FailedOrLateInitialisation) {
  social->initializeSucceeds = false;
  social->completeImmediately = false;
  engine::Scene scene;
  auto& go = scene.CreateGameObject("Vemo");
  go.AddComponent<Vemo_Initialize>();
  social->Complete();  // finished, but not initialised: silent
  EXPECT_EQ(social->activations, 0);
  EXPECT_TRUE(log->entries.empty());

  // An answer arriving after the component is gone still records the activation.
  social->initializeSucceeds = true;
  auto& late = scene.CreateGameObject("Late");
  late.AddComponent<Vemo_Initialize>();
  scene.Destroy(&late);
  // The frame lets the destruction take effect before the answer arrives.
  scene.RunFrames(1);
  social->Complete();
  EXPECT_EQ(social->activations, 1);
}

TEST_F(StartupHooks, AnalyticsStartsAtTheFirstTick) {
  engine::Scene scene;
  scene.Load([](engine::Scene& s) { s.CreateGameObject("Quillo").AddComponent<Quillo_Initialize>(); });
  EXPECT_EQ(analytics->initializeCalls, 0);
  // Three frames but one initialisation: later ticks must not repeat it.
  scene.RunFrames(3);
  EXPECT_EQ(analytics->initializeCalls, 1);
}

}  // namespace
