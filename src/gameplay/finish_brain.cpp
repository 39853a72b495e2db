/*
 * Drives the end of a level in two stages. The player's contact latches isFinishTrigged, doubles
 * the time scale and calls DominoAddForce, which stops the path walker, makes the body kinematic
 * and turns the character; GameUpdate starts polling for the tap only when that turn completes.
 * The tap topples the line, and two delays then move the camera and report success. Entering the
 * success state puts the time scale back to 1.
 */
#include "gameplay/finish_brain.h"

#include "engine/runtime/input.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/physics/physics.h"
#include "engine/tween/tweens.h"
#include "gameplay/camera_brain.h"
#include "gameplay/constants.h"
#include "gameplay/gameplay_events.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_animator_controller.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay/stack_outcomes.h"
#include "platform/haptics.h"
#include "shell/game_states.h"
#include "shell/vortan_level_manager.h"

namespace {
// A stack that runs out fails the level through the finish in play.
const bool kFailsWithTheStack = [] {
  // The finish is looked up when the stack runs out, not when this hook is installed during static
  // initialisation, before a level's finish exists.
  gameplay::stack_outcomes::failFinish = [] {
    if (auto finish = FinishBrain::Instance()) finish->FailFinsh();
  };
  return true;
}();
}  // namespace

namespace tw = engine::tween;
using engine::Ref;

namespace {
void MakeKinematic(const Ref<engine::GameObject>& obj) {
  if (!obj) return;
  if (auto* body = obj->GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
}
}  // namespace

void FinishBrain::Awake() {
  SubscribeToState<&FinishBrain::SetTimeScale>(
      LevelSuccessState::Instance, &LevelSuccessState::LevelSuccessState_OnEntered, this);
}

void FinishBrain::OnDestroy() {
  UnsubscribeFromState<&FinishBrain::SetTimeScale>(
      LevelSuccessState::Instance, &LevelSuccessState::LevelSuccessState_OnEntered, this);
}

void FinishBrain::SetTimeScale() { engine::Time::SetTimeScale(1); }

void FinishBrain::OnTriggerEnter(engine::Collider& other) {
  // An empty stack returns before the flag is set, so a later contact can still count.
  if (isFinishTrigged || !other.gameObject().CompareTag(Constants::TAG_PLAYER)) return;
  auto stack = PlayerStackController::Instance;
  if (!stack || stack->activeDominos.empty()) return;
  if (CameraBrain::Instance) CameraBrain::Instance->SetFinishTriggerCamera();
  if (auto hint = finishCanvas) hint->SetActive(true);
  isFinishTrigged = true;
  engine::Time::SetTimeScale(2);
  DominoAddForce();
}

void FinishBrain::DominoAddForce() {
  auto body = player;
  if (!body) return;
  const float y = body->transform().eulerAngles().y;
  if (auto mover = PlayerMoveController::Instance()) {
    if (auto walker = mover->pathFollower) {
      // Off at once, so it moves the character no further this frame, and gone for good at
      // the end of it.
      walker->SetEnabled(false);
      scene().Destroy(walker.get());
    }
  }
  MakeKinematic(body);
  tw::DORotateQuaternion(body->transform(), engine::EulerToQuat({0, y + 180, 0}), 1.0f)
      .OnComplete(*this, [](FinishBrain& self) {
        if (self.listeningForTap_) return;
        self.listeningForTap_ = true;
        gameplay::SubscribeGameUpdate<&FinishBrain::GameUpdate>(&self);
      });
  platform::Haptics::Current().MediumImpact();
}

void FinishBrain::GameUpdate() {
  if (!engine::Input::GetMouseButtonDown(0)) return;
  tapTime_ = engine::Time::time();
  auto stack = PlayerStackController::Instance;
  if (stack) stack->FinishDomino();
  listeningForTap_ = false;
  // One tap ends the polling, so a second press cannot topple the line or schedule success again.
  gameplay::UnsubscribeGameUpdate<&FinishBrain::GameUpdate>(this);
  if (onDominoAddForce.HasSubscribers()) onDominoAddForce.Invoke();
  if (auto animator = PlayerAnimatorController::Instance()) animator->Push();
  if (auto hint = finishCanvas) hint->SetActive(false);
  const size_t laid = stack ? stack->falseDominos.size() : 0;
  // At a time scale of 2 this is 0.1 s per laid domino: 100 dominoes give 2 * 0.05 * 100 = 10 s.
  // The scale is read now, while the finish's double speed still holds, and the result is captured
  // by value for the delayed camera move.
  const float totalSuccessTime = engine::Time::timeScale() * 0.05f * static_cast<float>(laid);
  tw::Delay(*this, 1.0f, [totalSuccessTime](FinishBrain&) {
    if (CameraBrain::Instance) CameraBrain::Instance->SetFinishCamera(totalSuccessTime);
  });
  tw::Delay(*this, totalSuccessTime, [](FinishBrain&) {
    if (auto levels = VortanLevelManager::Instance()) levels->Success();
  });
}

// Reached through the failFinish hook when the stack runs out. The walker's speed is only set to
// zero here; the finish contact destroys the walker instead.
void FinishBrain::FailFinsh() {
  if (auto mover = PlayerMoveController::Instance())
    if (auto walker = mover->pathFollower) walker->speed = 0;
  if (auto animator = PlayerAnimatorController::Instance()) animator->Fail();
  MakeKinematic(player);
}
