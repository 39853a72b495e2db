/*
 * Hooks a component to the gameplay state's entry and exit from its Awake to its OnDestroy,
 * through handlers that are empty.
 */
#include "shell/level_changer.h"

#include "shell/game_states.h"

namespace KelvoStandardUtils::Scripts::Core {

void LevelChanger::Awake() {
  SubscribeToState<&LevelChanger::Gameplay_OnEntered>(
      GamePlayState::Instance, &GamePlayState::Gameplay_OnEntered, this);
  SubscribeToState<&LevelChanger::Gameplay_OnExited>(GamePlayState::Instance, &GamePlayState::Gameplay_OnExited, this);
}

// Each pair must match one in Awake, since Remove goes by target and method.
void LevelChanger::OnDestroy() {
  UnsubscribeFromState<&LevelChanger::Gameplay_OnEntered>(
      GamePlayState::Instance, &GamePlayState::Gameplay_OnEntered, this);
  UnsubscribeFromState<&LevelChanger::Gameplay_OnExited>(
      GamePlayState::Instance, &GamePlayState::Gameplay_OnExited, this);
}

}  // namespace KelvoStandardUtils::Scripts::Core
