#include "gameplay/player_move_controller.h"

#include <glm/geometric.hpp>

#include "engine/runtime/game_object.h"
#include "engine/runtime/input.h"
#include "engine/runtime/transform.h"
#include "gameplay/finish_brain.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_animator_controller.h"
#include "gameplay/player_stack_controller.h"
#include "shell/player_options.h"
#include "shell/vortan_level_manager.h"

void PlayerMoveController::Awake() {
  gameplay::SubscribeGameStart<&PlayerMoveController::GameStart>(this);
  gameplay::SubscribeGameUpdate<&PlayerMoveController::GameUpdate>(this);
  VortanLevelManager::On_LevelFailed.Add<&PlayerMoveController::StopOnLevelFailed>(this);
}

void PlayerMoveController::OnDestroy() {
  gameplay::UnsubscribeGameStart<&PlayerMoveController::GameStart>(this);
  gameplay::UnsubscribeGameUpdate<&PlayerMoveController::GameUpdate>(this);
}

// Every failure stops the runner, also one reported by a contact alone: the walker runs on
// every frame whatever the state, so a runner left at speed would walk on under the panel.
void PlayerMoveController::StopOnLevelFailed() {
  auto walker = pathFollower;
  if (!walker) walker = engine::Ref<PathWalker>(gameObject().GetComponent<PathWalker>());
  tappedOn_ = false;
  if (!walker || walker->speed == 0) return;
  if (auto finish = FinishBrain::Instance())
    finish->FailFinsh();
  walker->speed = 0;
}

void PlayerMoveController::GameStart() {
  // Once per level: resetting the lay point on a resume would space the next domino more
  // than 5 units from the previous one and break the chain.
  pathFollower = engine::Ref<PathWalker>(gameObject().GetComponent<PathWalker>());
  const bool first = firstEntry_();
  if (first) savedPosition = transform().position();
  // A run started by a tap does not go on by itself after a pause: the runner waits for the
  // next tap, as a held run waits for the next hold.
  if (tappedOn_ && !first) {
    _getMouseButtonDown = false;
    if (auto animator = PlayerAnimatorController::Instance()) animator->Idle();
    if (auto walker = pathFollower) walker->speed = 0;
  }
  tappedOn_ = false;
}

void PlayerMoveController::ReadPointer(bool& held, bool& released) {
  using engine::Input;
  if (!player_options::HoldFree()) {
    // A press released within the same frame still counts as held for that frame.
    held = Input::GetMouseButton(0) || Input::GetMouseButtonDown(0);
    released = Input::GetMouseButtonUp(0);
    return;
  }
  released = false;
  if (Input::GetMouseButtonDown(0)) {
    tappedOn_ = !tappedOn_;
    released = !tappedOn_;
  }
  held = tappedOn_;
}

void PlayerMoveController::GameUpdate() { PlayerMove(); }

void PlayerMoveController::PlayerMove() {
  bool held = false, released = false;
  ReadPointer(held, released);
  if (held) {
    if (!_getMouseButtonDown) {
      if (auto walker = pathFollower) walker->speed = 20;
      if (auto animator = PlayerAnimatorController::Instance()) animator->Run();
      _getMouseButtonDown = true;
    }
    if (glm::distance(transform().position(), savedPosition) >= 5.0f) {
      if (auto stack = PlayerStackController::Instance) stack->ConsumeDomino();
      savedPosition = transform().position();
    }
  }
  if (released) {
    _getMouseButtonDown = false;
    if (auto animator = PlayerAnimatorController::Instance()) animator->Idle();
    if (auto walker = pathFollower) walker->speed = 0;
  }
}
