#include "gameplay/tutorial_hints.h"

#include "gameplay/gameplay_events.h"
#include "shell/game_progress.h"
#include "shell/vortan_level_manager.h"

void TutorialHints::Awake() { gameplay::SubscribeGameStart<&TutorialHints::GameStart>(this); }

// Decided when the run starts: the level manager names the level in play only once the
// level's content exists.
void TutorialHints::GameStart() {
  auto levels = VortanLevelManager::Instance();
  const auto& level = levels ? levels->currentLevel : nullptr;
  shown_ = level && level->levelType == LevelType::Tutorial && !game_progress::CompletedOnce(level->levelId);
  for (auto& sign : signs)
    if (sign) sign->SetActive(shown_);
}
