#include "gameplay/player_move_controller.h"

#include <glm/geometric.hpp>

#include "engine/runtime/game_object.h"
#include "engine/runtime/input.h"
#include "engine/runtime/transform.h"
#include "gameplay/finish_brain.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_animator_controller.h"
#include "gameplay/player_stack_controller.h"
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
  if (!walker || walker->speed == 0) return;
  if (auto finish = FinishBrain::Instance())
    finish->FailFinsh();
  walker->speed = 0;
}

void PlayerMoveController::GameStart() {
  // Once per level: resetting the lay point on a resume would space the next domino more
  // than 5 units from the previous one and break the chain.
  pathFollower = engine::Ref<PathWalker>(gameObject().GetComponent<PathWalker>());
  if (firstEntry_()) savedPosition = transform().position();
}

void PlayerMoveController::GameUpdate() { PlayerMove(); }

void PlayerMoveController::PlayerMove() {
  // A press released within the same frame still counts as held for that frame.
  if (engine::Input::GetMouseButton(0) || engine::Input::GetMouseButtonDown(0)) {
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
  if (engine::Input::GetMouseButtonUp(0)) {
    _getMouseButtonDown = false;
    if (auto animator = PlayerAnimatorController::Instance()) animator->Idle();
    if (auto walker = pathFollower) walker->speed = 0;
  }
}
