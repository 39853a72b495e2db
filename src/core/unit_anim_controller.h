#pragma once
// Drives a unit's animation controllers by trigger name; an attack calls back when its blow
// lands (a chosen fraction of the clip) and when it ends.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/routine.h"

namespace KelvoStandardUtils::Scripts::Core {

class UnitAnimController : public engine::Component {
 public:
  using Action = std::function<void()>;
  static inline const std::string ANIM_IDLE = "idle";
  static inline const std::string ANIM_ATTACK = "attack";

  // Scene data: the main controller (its layer 0 times the callbacks) and controllers that get
  // the same triggers (carried items).
  engine::Ref<engine::Animator> _animator;
  std::vector<engine::Ref<engine::Animator>> _secondaryAnimatorList;
  float attackAnimActionNormalizedTime = 0.5f;  // within 0 to 1

  void Idle();
  // Both actions optional. Throws when no clip plays on layer 0 of the main controller (the
  // main trigger is already set then; nothing else happens).
  void Attack(Action onMidAction = nullptr, Action onEndAction = nullptr);
  // The attack routine, not started. `animDuration` is informative only.
  std::unique_ptr<engine::Routine> ActionCoroutine(float animDuration, float midActionNormalizedTime,
                                                   Action onMidAction, Action onEndAction);
  // Playback speed of the main controller only.
  void PauseAnimator();
  void ResumeAnimator();
  void SetSpeed(float x);
};

}  // namespace KelvoStandardUtils::Scripts::Core
