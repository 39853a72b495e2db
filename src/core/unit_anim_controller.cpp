/*
 * Sends the idle and attack triggers to a main animator and its secondary ones, and reports two
 * moments of an attack through callbacks. Attack hands a routine to the component, and that
 * routine polls the main animator's layer 0, moving on as normalized time reaches a chosen
 * fraction and then 1. The secondary animators have no say in the timing.
 */
#include "core/unit_anim_controller.h"

#include <stdexcept>

namespace KelvoStandardUtils::Scripts::Core {

namespace {

// Waits (tested once per frame) for the current layer-0 state of the main controller to reach
// the mid point, calls back, waits for the end of its first play, calls back.
class AttackRoutine final : public engine::Routine {
 public:
  AttackRoutine(engine::Ref<UnitAnimController> owner, float mid, UnitAnimController::Action onMid,
                UnitAnimController::Action onEnd)
      : owner_(std::move(owner)), mid_(mid), onMid_(std::move(onMid)), onEnd_(std::move(onEnd)) {}

  // The counter moves on before a callback runs, so each callback is called at most once per
  // routine.
  engine::Wait Step() override {
    switch (step_++) {
      case 0: return engine::Wait::Until([this] { return NormalizedTime() >= mid_; });
      case 1:
        if (onMid_) onMid_();
        return engine::Wait::Until([this] { return NormalizedTime() >= 1; });
      default:
        if (onEnd_) onEnd_();
        return engine::Wait::Done();
    }
  }

 private:
  // Relative to the clip: with mid_ at 0.5 and a 2 second clip at speed 1, the first wait ends
  // about 1 second into the state.
  float NormalizedTime() const { return owner_->_animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }

  engine::Ref<UnitAnimController> owner_;
  float mid_;
  UnitAnimController::Action onMid_, onEnd_;
  int step_ = 0;
};

}  // namespace

void UnitAnimController::Idle() {
  _animator->SetTrigger(ANIM_IDLE);
  for (auto& a : _secondaryAnimatorList) a->SetTrigger(ANIM_IDLE);
}

void UnitAnimController::Attack(Action onMidAction, Action onEndAction) {
  _animator->SetTrigger(ANIM_ATTACK);
  const auto clips = _animator->GetCurrentAnimatorClipInfo(0);
  if (clips.empty() || !clips[0].clip)
    throw std::out_of_range("UnitAnimController.Attack: no clip is playing on layer 0 of '" +
                            _animator->gameObject().name() + "'");
  // Handed on but ignored by ActionCoroutine, since the waits compare normalized time.
  const float length = clips[0].clip->length;
  StartRoutine(ActionCoroutine(length, attackAnimActionNormalizedTime, std::move(onMidAction), std::move(onEndAction)));
  for (auto& a : _secondaryAnimatorList) a->SetTrigger(ANIM_ATTACK);
}

std::unique_ptr<engine::Routine> UnitAnimController::ActionCoroutine(float /*animDuration*/,
                                                                     float midActionNormalizedTime,
                                                                     Action onMidAction, Action onEndAction) {
  return std::make_unique<AttackRoutine>(engine::Ref<UnitAnimController>(this), midActionNormalizedTime,
                                         std::move(onMidAction), std::move(onEndAction));
}

// Speed 0 stops the clock that AttackRoutine reads, so its pending callback waits too.
// ResumeAnimator sets 1, not the speed held before the pause.
void UnitAnimController::PauseAnimator() { _animator->speed = 0; }
void UnitAnimController::ResumeAnimator() { _animator->speed = 1; }
void UnitAnimController::SetSpeed(float x) { _animator->speed = x; }

}  // namespace KelvoStandardUtils::Scripts::Core
