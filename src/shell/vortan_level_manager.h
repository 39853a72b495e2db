#pragma once
// Holds the ordered level list, creates the current level's content from its template,
// cycles next / previous / first, restarts, and records a level's end once per attempt.
// Persists the reached level under "level" and reports progress to the level analytics.
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/template.h"
#include "shell/game_progress.h"
#include "shell/vortan_event_manager.h"
#include "shell/vortan_singleton_manager.h"

enum class LevelType { Normal = 0, Bonus = 1, Tutorial = 2 };

struct Level {
  LevelType levelType = LevelType::Normal;
  engine::Template levelPrefab;
  int levelId = 0;                 // 1-based position in the list
  bool IsLevelCompleted = false;   // Success ran since the level was last created
  bool IsLevelFailed = false;      // Fail ran since the level was last created
  // Not empty: this entry only holds the place of a level whose content could not be made
  // (a broken level file), and says why. It keeps the numbers of the levels after it, and
  // the level manager skips it unless no level in the list is playable.
  std::string standIn;
  // What two and three stars take on this level (scene data; unset: the general rule).
  game_progress::StarRule stars;
};

class VortanLevelManager : public VortanSingletonManager<VortanLevelManager> {
 public:
  // Entries are shared so that currentLevel and the list see the same flags.
  std::shared_ptr<Level> currentLevel;
  engine::Ref<engine::GameObject> currentLevelObject;
  std::vector<std::shared_ptr<Level>> levels;  // play order; scene data

  static inline GameLevelHandler On_LevelCompleted;
  static inline GameLevelHandler On_LevelStarted;
  static inline GameLevelHandler On_LevelFailed;

  // Scene-data helper: appends a level whose id is its 1-based position.
  Level& AddLevel(engine::Template prefab, LevelType type = LevelType::Normal);

  // Subscribes to the level buttons and creates the stored level.
  void AwakeVortanLevelManager();
  void SetNextLevel();
  void RestartLevel();
  void ResetLevels();
  // Goes to the level with this id (a chosen level) as the other moves do: the old content
  // goes, On_LevelStarted is raised and the level is created, stored and reported. An id
  // outside the list, or of a stand-in, is refused with a warning and changes nothing.
  bool PlayLevel(int levelId);
  void Fail();
  void Success();

 private:
  void SetPreLevel();
  std::shared_ptr<Level> FindLevel(int levelId) const;
  // `levelId`, or past stand-ins the nearest playable level going `step` (+1 or -1) round
  // the list; `levelId` itself when none is playable.
  int SkipStandIns(int levelId, int step) const;
  void InitiliazeLevel(int levelId);
  void DestroyLevelObject(engine::GameObject* levelObject);
};
