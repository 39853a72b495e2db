/*
 * Drives routines, step functions that a component starts and that return a Wait saying when the
 * next step is due. Step 0 runs inside StartRoutine and later steps run as the scene's frames
 * advance; Invoke is the one-shot form with a delay. Each test gets its own scene and one host
 * component, made after the statics are reset so that frame count and time scale start afresh.
 */
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"

using namespace engine;

namespace {
struct Host : Component {};
struct RoutineTest : testing::Test {
  ScopedLogCapture log;
  Scene scene;
  Host* host = nullptr;
  void SetUp() override {
    ResetEngineStatics();
    host = &scene.CreateGameObject("host").AddComponent<Host>();
  }
};
}  // namespace

TEST_F(RoutineTest, WaitOfZeroEndsOnALaterFrameNeverInsideTheCall) {
  int ran = 0;
  host->Invoke([&] { ++ran; }, 0);
  host->Invoke([&] { ++ran; }, -1);
  EXPECT_EQ(ran, 0);
  scene.Step(0.016f);
  EXPECT_EQ(ran, 2);
}

TEST_F(RoutineTest, SecondsCountScaledTime) {
  int ran = 0;
  host->Invoke([&] { ++ran; }, 1.0f);
  scene.RunFrames(30, 0.02f);  // 0.6 s
  EXPECT_EQ(ran, 0);
  Time::SetTimeScale(0);
  scene.RunFrames(100, 0.02f);
  EXPECT_EQ(ran, 0);
  Time::SetTimeScale(2);
  // The 0.6 s already waited plus 10 × 0.02 × 2 reaches the 1 s delay; the frames at scale 0 added
  // nothing.
  scene.RunFrames(10, 0.02f);  // +0.4 s of game time
  EXPECT_EQ(ran, 1);
}

TEST_F(RoutineTest, StepsWaitForConditionAndNextFrame) {
  std::vector<std::string> seen;
  bool go = false;
  host->StartRoutine([&](int step) {
    seen.push_back("step" + std::to_string(step) + "@" + std::to_string(Time::frameCount()));
    if (step == 0) return Wait::NextFrame();
    if (step == 1) return Wait::Until([&] { return go; });
    return Wait::Done();
  });
  scene.RunFrames(3);
  go = true;
  scene.RunFrames(2);
  // Step 1 comes in the first frame, the condition fails in frames 2 and 3, and frame 4 is the
  // first to find `go` set.
  EXPECT_EQ(seen, (std::vector<std::string>{"step0@0", "step1@1", "step2@4"}));
}

TEST_F(RoutineTest, AConditionAboutAnotherObjectEndsTheRoutineWhenThatObjectGoes) {
  Host& other = scene.CreateGameObject("other").AddComponent<Host>();
  Host* watched = &other;
  int asked = 0, steps = 0;
  auto held = std::make_shared<int>(0);  // lives as long as the routine
  std::weak_ptr<int> routineAlive = held;
  host->StartRoutine([&, held](int step) {
    ++steps;
    if (step == 0) return Wait::Until(other, [&] {
      ++asked;
      return watched->enabled() && false;  // reads the object: never after it is freed
    });
    return Wait::Done();
  });
  // Leaves the routine's captured copy as the only owner, so the weak pointer expires when the
  // step function is freed.
  held.reset();
  scene.RunFrames(2);
  EXPECT_EQ(asked, 2);
  scene.Destroy(&other.gameObject());
  scene.RunFrames(3);
  EXPECT_EQ(asked, 3);  // asked once more in the frame of the destroy, not after
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(routineAlive.expired());  // ended, not left waiting forever
}

TEST_F(RoutineTest, DisablingTheObjectStopsItsRoutines) {
  int ran = 0;
  host->StartRoutine([&](int) {
    ++ran;
    return Wait::NextFrame();
  });
  scene.RunFrames(2);
  // One call inside StartRoutine and one in each of the two frames.
  EXPECT_EQ(ran, 3);
  host->gameObject().SetActive(false);
  host->gameObject().SetActive(true);
  scene.RunFrames(3);
  EXPECT_EQ(ran, 3);  // stopped for good, not paused
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutines) {
  int ran = 0;
  host->Invoke([&] { ++ran; }, 0.05f);
  scene.Destroy(&host->gameObject());
  scene.RunFrames(10);
  EXPECT_EQ(ran, 0);
}

TEST_F(RoutineTest, ARoutineMayStartAnotherFromItsStep) {
  std::vector<int> order;
  std::function<void(int)> chain = [&](int i) {
    // `i` is copied because the routine outlives this call; `chain` is taken by reference and
    // lives until the test ends.
    host->StartRoutine([&, i](int step) {
      if (step == 0) {
        order.push_back(i);
        return Wait::Seconds(0);
      }
      if (i < 3) chain(i + 1);
      return Wait::Done();
    });
  };
  chain(0);
  scene.RunFrames(5);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(RoutineTest, AStepThatDisablesItsOwnObjectOrStopsItselfEndsTheRoutineSafely) {
  int steps = 0;
  host->StartRoutine([&](int step) {
    ++steps;
    // Step 0 ran in StartRoutine, so this is the first frame; the NextFrame returned afterwards is
    // ignored, which leaves `steps` at 2.
    if (step == 1) host->gameObject().SetActive(false);
    return Wait::NextFrame();
  });
  RoutineId self = 0;
  auto& other = scene.CreateGameObject("other").AddComponent<Host>();
  int otherSteps = 0;
  self = other.StartRoutine([&](int) {
    ++otherSteps;
    other.StopRoutine(self);
    return Wait::NextFrame();
  });
  scene.RunFrames(5);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(otherSteps, 2);  // the first step ran before `self` was known; the second stopped it
}
