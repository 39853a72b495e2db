#include "shell/level_changer.h"

#include "shell/game_states.h"

namespace KelvoStandardUtils::Scripts::Core {

void LevelChanger::Awake() {
  if (!GamePlayState::Instance) return;
  GamePlayState::Instance->Gameplay_OnEntered.Add(this, &LevelChanger::Gameplay_OnEntered);
  GamePlayState::Instance->Gameplay_OnExited.Add(this, &LevelChanger::Gameplay_OnExited);
}

void LevelChanger::OnDestroy() {
  if (!GamePlayState::Instance) return;
  GamePlayState::Instance->Gameplay_OnEntered.Remove(this, &LevelChanger::Gameplay_OnEntered);
  GamePlayState::Instance->Gameplay_OnExited.Remove(this, &LevelChanger::Gameplay_OnExited);
}

}  // namespace KelvoStandardUtils::Scripts::Core
