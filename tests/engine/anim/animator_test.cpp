/*
 * Tests the animator's state machine by building small controllers in code and stepping a scene by
 * hand. A trigger set between frames is acted on at the next step, where a layer may change state;
 * the new state starts at 0 and gains time from the following step on. Expected normalized times
 * are therefore counted in whole frames, starting after the one that made the transition. Poses
 * are checked through a leg nested two levels below the animator.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/runtime/engine.h"

using namespace engine;

namespace {

// A quarter second is exact in binary, so the expected times carry no rounding error: a 1 s clip
// gains 0.25 per frame.
constexpr float kDt = 0.25f;

std::shared_ptr<AnimationClip> Clip(std::string name, float length, bool loop, std::string part = "") {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->loop = loop;
  // The sampler gets normalized time, not seconds: the 0.5 s clip "Fail" ends with x at 1. The
  // pose thus shows directly how far a clip was sampled. Without a part name the clip moves
  // nothing.
  if (!part.empty())
    c->sample = [part](AnimationPose& p, float t) { p.SetLocalPosition(part, {t, 0, 0}); };
  return c;
}

class AnimatorTest : public testing::Test {
 protected:
  void SetUp() override {
    // One test calls SetUp again for each of its cases, so a scene may already exist here; it must
    // go before the statics it ran on are reset.
    scene.reset();
    ResetEngineStatics();
    scene = std::make_unique<Scene>();
    character = &scene->CreateGameObject("Character");
    Transform& hips = scene->CreateGameObject("Hips", &character->transform()).transform();
    leg = &scene->CreateGameObject("LegL", &hips).transform();
    animator = &character->AddComponent<Animator>();
  }
  void TearDown() override {
    scene.reset();
    ResetEngineStatics();
  }
  std::string State(int layer = 0) { return animator->GetCurrentAnimatorStateInfo(layer).name; }
  float Normalized(int layer = 0) { return animator->GetCurrentAnimatorStateInfo(layer).normalizedTime; }

  std::unique_ptr<Scene> scene;
  GameObject* character = nullptr;
  Transform* leg = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ATriggerIsConsumedByExactlyOneTransition) {
  auto ctrl = std::make_shared<AnimatorController>();
  auto& base = ctrl->AddLayer("Base Layer");
  base.AddState("Idle", Clip("Idle", 1, true));
  base.AddState("Run", Clip("Run", 1, true));
  base.AddState("Jump", Clip("Jump", 1, false));
  base.AddState("Push", Clip("Push", 1, false));
  base.AddAnyStateTransition("Run", "isRun", false);
  base.AddTransition("Idle", "Jump", "isRun");  // loses to the any-state transition
  base.AddTransition("Run", "Push", "isPush");
  base.AddTransition("Push", "Idle", "isIdle");
  auto& upper = ctrl->AddLayer("Upper");
  upper.AddState("Still", nullptr);
  upper.AddState("Wave", nullptr);
  upper.AddAnyStateTransition("Wave", "isRun");  // the base layer takes it first
  animator->SetController(ctrl);
  ASSERT_EQ(animator->layerCount(), 2);
  EXPECT_EQ(State(), "Idle");

  animator->SetTrigger("isRun");
  scene->Step(kDt);
  EXPECT_EQ(State(0), "Run");
  EXPECT_EQ(State(1), "Still");
  EXPECT_FALSE(animator->IsTriggerSet("isRun"));
  scene->Step(kDt);
  EXPECT_EQ(State(0), "Run");  // consumed: no second transition, no self re-entry
  // Two steps ran, but the first only entered the state at 0, so a single 0.25 s frame counts.
  EXPECT_FLOAT_EQ(Normalized(), 0.25f);

  // A trigger no transition of the current state uses stays set until one can.
  animator->SetTrigger("isIdle");
  scene->RunFrames(3, kDt);
  EXPECT_EQ(State(), "Run");
  EXPECT_TRUE(animator->IsTriggerSet("isIdle"));
  animator->SetTrigger("isPush");
  // "isIdle" is still waiting, yet this step stops in Push: a layer makes one transition per step.
  // The next step takes the waiting trigger on to Idle.
  scene->Step(kDt);
  EXPECT_EQ(State(), "Push");
  scene->Step(kDt);
  EXPECT_EQ(State(), "Idle");
  EXPECT_FALSE(animator->IsTriggerSet("isIdle"));

  ScopedLogCapture capture;
  animator->SetTrigger("isFly");
  EXPECT_TRUE(capture->Contains("parameter 'isFly' does not exist"));
}

TEST_F(AnimatorTest, NormalizedTimeFollowsSpeedAndTimeScale) {
  struct Case {
    float speed, timeScale;
    int frames;
    float normalized;
  };
  // Expected value is frames * 0.25 * speed * timeScale / 2, the clip being 2 s long. Ten frames
  // at speed 2 give 2.5: a looping state keeps counting whole passes instead of wrapping to 0.5.
  for (const Case& c : {Case{1, 1, 4, 0.5f}, Case{2, 1, 4, 1.0f}, Case{0, 1, 4, 0}, Case{1, 0, 4, 0}, Case{2, 1, 10, 2.5f},
                        Case{1, 2, 3, 0.75f}}) {
    SetUp();
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddLayer("Base").AddState("Run", Clip("Run", 2, true));
    animator->SetController(ctrl);
    animator->speed = c.speed;
    Time::SetTimeScale(c.timeScale);
    scene->RunFrames(c.frames, kDt);
    EXPECT_FLOAT_EQ(Normalized(), c.normalized) << "speed " << c.speed << ", time scale " << c.timeScale;
  }
}

TEST_F(AnimatorTest, OneShotStateReachesOneAndHoldsItsLastPose) {
  auto ctrl = std::make_shared<AnimatorController>();
  auto& base = ctrl->AddLayer("Base");
  base.AddState("Idle", Clip("Idle", 1, true));
  base.AddState("Attack", Clip("Attack", 1, false, "LegL"));
  base.AddState("Fail", Clip("Fail", 0.5f, false, "LegL"));
  base.AddTransition("Idle", "Attack", "attack");
  base.AddExitTransition("Attack", "Idle", 1);
  base.AddAnyStateTransition("Fail", "isFail");
  animator->SetController(ctrl);

  animator->SetTrigger("attack");
  scene->Step(kDt);  // the transition happens at this evaluation; the attack starts at 0
  EXPECT_EQ(State(), "Attack");
  EXPECT_FLOAT_EQ(Normalized(), 0);
  ASSERT_EQ(animator->GetCurrentAnimatorClipInfo(0).size(), 1u);
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorClipInfo(0)[0].clip->length, 1);
  scene->RunFrames(2, kDt);
  EXPECT_FLOAT_EQ(Normalized(), 0.5f);
  EXPECT_FLOAT_EQ(leg->localPosition().x, 0.5f);  // the clip poses the nested part by name
  scene->Step(kDt);
  EXPECT_FLOAT_EQ(Normalized(), 0.75f);
  scene->Step(kDt);  // reaches 1: the exit transition takes it back to idle
  EXPECT_EQ(State(), "Idle");

  // Without an exit, a one-shot keeps counting past 1 and holds its end pose.
  animator->SetTrigger("isFail");
  // The first frame enters the state at 0; the other four add 0.25 / 0.5 each, which makes 2. The
  // pose is held at 1 all the same.
  scene->RunFrames(5, kDt);
  EXPECT_EQ(State(), "Fail");
  EXPECT_FLOAT_EQ(Normalized(), 2);
  EXPECT_FLOAT_EQ(leg->localPosition().x, 1);
  EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).loop);
}

TEST_F(AnimatorTest, DisabledAnimatorsHoldAndRestartWhenEnabledAgain) {
  auto ctrl = std::make_shared<AnimatorController>();
  auto& base = ctrl->AddLayer("Base");
  base.AddState("Idle", Clip("Idle", 1, true));
  base.AddState("Run", Clip("Run", 1, true, "Missing"));  // a part the rig lacks is skipped
  base.AddTransition("Idle", "Run", "isRun");
  animator->SetController(ctrl);
  animator->SetTrigger("isRun");
  scene->RunFrames(2, kDt);
  EXPECT_EQ(State(), "Run");
  character->SetActive(false);
  scene->RunFrames(4, kDt);
  EXPECT_FLOAT_EQ(Normalized(), 0.25f);
  character->SetActive(true);
  // The restart happens on enabling itself, before any step, and leads back to the first state
  // added.
  EXPECT_EQ(State(), "Idle");

  animator->keepStateOnDisable = true;
  animator->Play("Run", 0, 0.5f);
  character->SetActive(false);
  character->SetActive(true);
  scene->Step(kDt);
  EXPECT_EQ(State(), "Run");
  // Play started it at 0.5 and the one step added 0.25, so neither switching off nor switching on
  // lost the position.
  EXPECT_FLOAT_EQ(Normalized(), 0.75f);

  // No controller, or a missing layer: empty answers, nothing thrown.
  EXPECT_TRUE(animator->GetCurrentAnimatorClipInfo(3).empty());
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(-1).normalizedTime, 0);
  animator->SetController(nullptr);
  EXPECT_TRUE(animator->GetCurrentAnimatorClipInfo(0).empty());
  scene->Step(kDt);
  EXPECT_THROW(ctrl->AddLayer("Bad").AddTransition("A", "B", "t"), std::invalid_argument);
}

TEST_F(AnimatorTest, DestroyedAnimatorIsDroppedSafely) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->AddLayer("Base").AddState("Run", Clip("Run", 1, true, "LegL"));
  animator->SetController(ctrl);
  scene->Step(kDt);
  // From here on character, leg and animator point at destroyed objects, so the test may only look
  // the character up by name. The further frames show that nothing still updates the dead
  // animator.
  scene->Destroy(character);
  scene->RunFrames(3, kDt);
  EXPECT_EQ(scene->Find("Character"), nullptr);
}

}  // namespace
