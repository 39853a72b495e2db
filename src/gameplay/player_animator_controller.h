#pragma once
// Drives the character's animation controller with four one-shot triggers: "isIdle",
// "isRun", "isFail" and "isPush". States, clips and transitions live in the controller's data.
#include "core/singleton.h"
#include "engine/anim/animator.h"
#include "engine/runtime/ref.h"
#include "gameplay/gameplay_events.h"

class PlayerAnimatorController : public KelvoStandardUtils::Scripts::Core::Singleton<PlayerAnimatorController> {
 public:
  // The animation controller; looked up on this object at every gameplay entry; scene data
  // may set it before.
  engine::Ref<engine::Animator> animator;

  void Idle();
  void Run();
  void Fail();
  void Push();

  void Awake() override;
  void OnDestroy() override;

 private:
  void GameStart();
  void Trigger(const char* name);
};
