#include "shell/level_changer.h"

#include "shell/game_states.h"

namespace KelvoStandardUtils::Scripts::Core {

void LevelChanger::Awake() {
  SubscribeToState(GamePlayState::Instance, &GamePlayState::Gameplay_OnEntered, this, &LevelChanger::Gameplay_OnEntered);
  SubscribeToState(GamePlayState::Instance, &GamePlayState::Gameplay_OnExited, this, &LevelChanger::Gameplay_OnExited);
}

void LevelChanger::OnDestroy() {
  UnsubscribeFromState(GamePlayState::Instance, &GamePlayState::Gameplay_OnEntered, this,
                       &LevelChanger::Gameplay_OnEntered);
  UnsubscribeFromState(GamePlayState::Instance, &GamePlayState::Gameplay_OnExited, this, &LevelChanger::Gameplay_OnExited);
}

}  // namespace KelvoStandardUtils::Scripts::Core
