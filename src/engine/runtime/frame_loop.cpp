// The frame, in order. Everything that runs once per frame is started from here. A frame is
// a game tick: presenting at any rate (Advance) runs whole ticks of a fixed length, so the
// drawing rate never changes the game.
//   1. input          Input::BeginFrame (the window or a script pushed events)
//   2. Start          for components enabled since the last frame
//   3. fixed steps    scaled time in steps of fixedDeltaTime, at most maxFixedStepsPerFrame:
//                     FixedUpdate, then each system's OnFixedStep (physics, trigger events)
//   4. Update
//   5. routines       resumed (waits count scaled time)
//   6. OnAdvance      tweens
//   7. LateUpdate
//   8. OnRender
//   9. destruction    of everything destroyed during the frame
#include <algorithm>

#include "engine/runtime/input.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/time.h"

namespace engine {

void Scene::Step(float unscaledDeltaTime) {
  Time::unscaledDeltaTime_ = std::max(0.0f, unscaledDeltaTime);
  Time::deltaTime_ = Time::unscaledDeltaTime_ * Time::timeScale_;
  Time::unscaledTime_ += Time::unscaledDeltaTime_;
  Time::time_ += Time::deltaTime_;
  ++Time::frameCount_;

  if (onFrameBegin) onFrameBegin();
  Input::BeginFrame();
  RunStarts();

  fixedAccumulator_ += Time::deltaTime_;
  int steps = 0;
  const float fixedDt = Time::fixedDeltaTime_;
  while (fixedDt > 0 && fixedAccumulator_ >= fixedDt && steps < maxFixedStepsPerFrame) {
    Time::inFixed_ = true;
    RunTickList(1, &Component::FixedUpdate, "FixedUpdate");
    ForEachSystem([&](SceneSystem& s) { s.OnFixedStep(fixedDt); });
    Time::inFixed_ = false;
    fixedAccumulator_ -= fixedDt;
    ++steps;
  }
  // After a stall, drop the backlog instead of spiralling.
  if (steps == maxFixedStepsPerFrame) fixedAccumulator_ = std::min(fixedAccumulator_, fixedDt);

  RunTickList(0, &Component::Update, "Update");
  ResumeRoutines();
  ForEachSystem([](SceneSystem& s) { s.OnAdvance(Time::deltaTime_); });
  RunTickList(2, &Component::LateUpdate, "LateUpdate");
  ForEachSystem([](SceneSystem& s) { s.OnRender(); });
  DestroyPending();
}

int Scene::Advance(double realSeconds) {
  tickBacklog_ += std::max(0.0, realSeconds);
  // Slack for rounding: 144 frames of 1/144 s must make 60 ticks, not 59.
  constexpr double kSlack = 1e-9;
  int ticks = 0;
  while (tickBacklog_ + kSlack >= kTickSeconds && ticks < maxCatchUpTicks) {
    tickBacklog_ -= kTickSeconds;
    Step(static_cast<float>(kTickSeconds));
    ++ticks;
  }
  if (ticks == maxCatchUpTicks) tickBacklog_ = std::min(tickBacklog_, 0.0);
  return ticks;
}

void Scene::RunFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Step(dt);
}

bool Scene::RunUntil(const std::function<bool()>& done, int maxFrames, float dt) {
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    Step(dt);
  }
  return done();
}

}  // namespace engine
