/*
 * Passes four named triggers to the Animator found on the same object, looking it up again at each
 * gameplay entry.
 */
#include "gameplay/player_animator_controller.h"

#include "engine/runtime/game_object.h"

void PlayerAnimatorController::Awake() { gameplay::SubscribeGameStart<&PlayerAnimatorController::GameStart>(this); }

void PlayerAnimatorController::OnDestroy() {
  gameplay::UnsubscribeGameStart<&PlayerAnimatorController::GameStart>(this);
}

void PlayerAnimatorController::GameStart() {
  animator = engine::Ref<engine::Animator>(gameObject().GetComponent<engine::Animator>());
}

void PlayerAnimatorController::Trigger(const char* name) {
  // Without an animator the request is dropped, not queued, so a trigger sent before one is found
  // has no later effect.
  if (auto a = animator) a->SetTrigger(name);
}

void PlayerAnimatorController::Idle() { Trigger("isIdle"); }
void PlayerAnimatorController::Run() { Trigger("isRun"); }
void PlayerAnimatorController::Fail() { Trigger("isFail"); }
void PlayerAnimatorController::Push() { Trigger("isPush"); }
