/*
 * Checks that UnitAnimController passes its triggers to a main and a secondary animator and calls
 * back at the middle and the end of an attack. Each test fires an action on a small object tree
 * and then steps the scene, because triggers and the waiting routine advance only with frames. The
 * callbacks store counts and game times in the fixture, where the tests compare them with the
 * one-second attack clip.
 */
#include "core/unit_anim_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/runtime/engine.h"

namespace {

using KelvoStandardUtils::Scripts::Core::UnitAnimController;

// Idle loops; "attack" plays a one-shot clip of 1 s from any state; "idle" goes back.
std::shared_ptr<engine::AnimatorController> Controller(bool idleHasClip = true) {
  auto idle = std::make_shared<engine::AnimationClip>(engine::AnimationClip{"Idle", 2, true, {}});
  auto attack = std::make_shared<engine::AnimationClip>(engine::AnimationClip{"Attack", 1, false, {}});
  auto c = std::make_shared<engine::AnimatorController>();
  auto& base = c->AddLayer("Base Layer");
  base.AddState("Idle", idleHasClip ? idle : nullptr);
  base.AddState("Attack", attack);
  base.AddAnyStateTransition("Attack", "attack");
  base.AddAnyStateTransition("Idle", "idle", false);
  return c;
}

class UnitAnim : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineStatics();
    scene_ = std::make_unique<engine::Scene>();
    auto& go = scene_->CreateGameObject("Unit");
    main_ = &go.AddComponent<engine::Animator>();
    main_->SetController(Controller());
    auto& carried = scene_->CreateGameObject("Sword", &go.transform());
    second_ = &carried.AddComponent<engine::Animator>();
    second_->SetController(Controller());
    unit_ = &go.AddComponent<UnitAnimController>();
    unit_->_animator = main_;
    unit_->_secondaryAnimatorList.push_back(second_);
  }
  void TearDown() override {
    // The scene goes first, so its components are destroyed before the engine statics are reset.
    scene_.reset();
    engine::ResetEngineStatics();
  }
  // Runs frames until `t` of game time passed since now.
  void RunFor(float seconds) { scene_->RunFrames(static_cast<int>(seconds * 60 + 0.5f)); }

  std::unique_ptr<engine::Scene> scene_;
  engine::Animator* main_ = nullptr;
  engine::Animator* second_ = nullptr;
  UnitAnimController* unit_ = nullptr;
  // Empty until a callback fires, so a missed callback can't pass for one at time 0.
  std::optional<double> mid_, end_;
  int mids_ = 0, ends_ = 0;
  void Attack() {
    unit_->Attack([this] { ++mids_; mid_ = engine::Time::time(); }, [this] { ++ends_; end_ = engine::Time::time(); });
  }
};

TEST_F(UnitAnim, TriggersReachMainAndSecondaryControllers) {
  unit_->Idle();
  EXPECT_TRUE(main_->IsTriggerSet("idle"));
  EXPECT_TRUE(second_->IsTriggerSet("idle"));
  unit_->_secondaryAnimatorList.clear();
  // No frame runs in this test, so nothing consumes the first triggers; they must be cleared by
  // hand before the second Idle can be judged.
  main_->ResetTrigger("idle");
  second_->ResetTrigger("idle");
  unit_->Idle();
  EXPECT_TRUE(main_->IsTriggerSet("idle"));
  EXPECT_FALSE(second_->IsTriggerSet("idle"));
}

TEST_F(UnitAnim, CallbacksAtHalfAndEndUnderEachSpeed) {
  for (float speed : {1.0f, 2.0f}) {
    SCOPED_TRACE(speed);
    mid_.reset();
    end_.reset();
    mids_ = ends_ = 0;
    unit_->SetSpeed(speed);
    // The attack state has no exit, so the second pass would otherwise begin inside the first
    // pass's attack.
    main_->Play("Idle");
    scene_->RunFrames(2);
    const double start = engine::Time::time();
    Attack();
    EXPECT_TRUE(second_->IsTriggerSet("attack"));
    RunFor(1.5f);
    ASSERT_TRUE(mid_ && end_);
    EXPECT_NEAR(*mid_ - start, 0.5 / speed, 4.0 / 60);  // the trigger and each wait take effect a frame later
    EXPECT_NEAR(*end_ - start, 1.0 / speed, 4.0 / 60);  // the trigger and each wait take effect a frame later
    EXPECT_EQ(mids_, 1);
    EXPECT_EQ(ends_, 1);
    EXPECT_FLOAT_EQ(second_->speed, 1);  // only the main controller's speed changes
  }
}

TEST_F(UnitAnim, PauseHoldsBothCallbacksBack) {
  Attack();
  RunFor(0.25f);
  unit_->PauseAnimator();
  RunFor(2);
  // Paused about 0.25 s in, before the midpoint at 0.5 s; the two seconds since would have covered
  // the whole clip.
  EXPECT_EQ(mids_ + ends_, 0);
  unit_->ResumeAnimator();
  RunFor(1);
  EXPECT_EQ(mids_, 1);
  EXPECT_EQ(ends_, 1);
  unit_->Attack(nullptr, nullptr);  // plays and calls nothing
  RunFor(1.5f);
  EXPECT_EQ(mids_, 1);
}

TEST_F(UnitAnim, RoutineStopsWithItsObject) {
  Attack();
  RunFor(0.2f);
  // Switched off at 0.2 s, before either callback is due; switching it on again doesn't revive the
  // routine.
  unit_->gameObject().SetActive(false);
  RunFor(0.5f);
  unit_->gameObject().SetActive(true);
  RunFor(2);
  EXPECT_EQ(mids_ + ends_, 0);
}

TEST_F(UnitAnim, AttackWithNoClipPlayingFailsAfterTheMainTrigger) {
  main_->SetController(Controller(false));  // Idle has no clip
  // The throw comes between the two triggers: the main animator is already triggered, the
  // secondary isn't, and no callback follows later.
  EXPECT_THROW(Attack(), std::out_of_range);
  EXPECT_TRUE(main_->IsTriggerSet("attack"));
  EXPECT_FALSE(second_->IsTriggerSet("attack"));
  RunFor(2);
  EXPECT_EQ(mids_ + ends_, 0);
}

}  // namespace
