/*
 * Keeps the ordered list of levels and plays one at a time. Input events or PlayLevel choose a
 * level; the old object is destroyed, On_LevelStarted is raised, and InitiliazeLevel instantiates
 * the new prefab and stores its number. Level numbers start at 1 and mean positions in the list.
 * Entries with a standIn text are passed over when moving through it.
 */
#include "shell/vortan_level_manager.h"

#include <string>

#include "engine/runtime/log.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"
#include "shell/settings_access.h"
#include "shell/ui_input_manager.h"

namespace {
const bool kReset = engine::OnResetStatics([] {
  VortanLevelManager::On_LevelCompleted.Clear();
  VortanLevelManager::On_LevelStarted.Clear();
  VortanLevelManager::On_LevelFailed.Clear();
});
constexpr const char* kLevelKey = "level";
}  // namespace

Level& VortanLevelManager::AddLevel(engine::Template prefab, LevelType type) {
  auto level = std::make_shared<Level>();
  level->levelType = type;
  level->levelPrefab = std::move(prefab);
  // Taken from the position before the push, so the first level gets 1 and the id agrees with
  // FindLevel.
  level->levelId = static_cast<int>(levels.size()) + 1;
  levels.push_back(level);
  return *level;
}

void VortanLevelManager::AwakeVortanLevelManager() {
  // Subscribed before the list is checked. With an empty list the handlers still run, and return
  // at their own guards.
  UIInputManager::On_NextLevelButton.Add<&VortanLevelManager::SetNextLevel>(this);
  UIInputManager::On_PreLevelButton.Add<&VortanLevelManager::SetPreLevel>(this);
  UIInputManager::On_ResetLevelButton.Add<&VortanLevelManager::ResetLevels>(this);
  UIInputManager::On_RestartLevelButton.Add<&VortanLevelManager::RestartLevel>(this);

  if (levels.empty()) {
    engine::Log::Error("VortanLevelManager: the level list (levels) is empty; the game runs without a level");
    return;
  }
  for (size_t k = 0; k < levels.size(); ++k)
    if (!levels[k])
      engine::Log::Error("VortanLevelManager: levels[" + std::to_string(k) + "] is empty");
    else if (levels[k]->levelId != static_cast<int>(k) + 1)
      engine::Log::Warning("VortanLevelManager: levels[" + std::to_string(k) + "].levelId is " +
                           std::to_string(levels[k]->levelId) + ", expected " + std::to_string(k + 1) +
                           "; levels are looked up by position");

  int stored = shell::GetSettingsInt(kLevelKey);
  // Zero counts as nothing stored yet, so it becomes level 1 without the warning that other values
  // out of range get.
  if (stored == 0) {
    stored = 1;
    shell::SetSettingsInt(kLevelKey, stored);
  } else if (stored < 1 || stored > static_cast<int>(levels.size())) {
    engine::Log::Warning("VortanLevelManager: stored \"level\" " + std::to_string(stored) + " is outside 1 to " +
                         std::to_string(levels.size()) + "; starting at level 1");
    stored = 1;
    shell::SetSettingsInt(kLevelKey, stored);
  }
  stored = SkipStandIns(stored, +1);
  InitiliazeLevel(stored);
  currentLevel = FindLevel(stored);
}

std::shared_ptr<Level> VortanLevelManager::FindLevel(int levelId) const {
  if (levelId < 1 || levelId > static_cast<int>(levels.size())) return nullptr;
  return levels[static_cast<size_t>(levelId - 1)];
}

// Walks from levelId in the direction of step, wrapping at both ends, until it meets a level
// without a standIn text. If 2 and 3 have one, starting at 2 with step +1 logs both and returns 4.
// An empty entry also ends the walk, and InitiliazeLevel reports it.
int VortanLevelManager::SkipStandIns(int levelId, int step) const {
  const int n = static_cast<int>(levels.size());
  auto isStandIn = [this](int id) {
    std::shared_ptr<Level> level = FindLevel(id);
    return level && !level->standIn.empty();
  };
  // Adding n keeps the remainder from going negative. With five levels, stepping back from 1 gives
  // (0 - 1 + 5) % 5 + 1 = 5, and stepping forward from 5 gives 10 % 5 + 1 = 1.
  auto after = [n, step](int id) { return (id - 1 + step + n) % n + 1; };
  int id = levelId;
  // At most n steps, so a list with nothing playable cannot loop forever.
  for (int tried = 0; tried < n && isStandIn(id); ++tried) id = after(id);
  if (isStandIn(id)) return levelId;  // nothing in the list is playable: the stand-in itself plays
  for (int skipped = levelId; skipped != id; skipped = after(skipped))
    engine::Log::Warning("VortanLevelManager: level " + std::to_string(skipped) + " is skipped: " +
                         FindLevel(skipped)->standIn);
  return id;
}

void VortanLevelManager::InitiliazeLevel(int levelId) {
  std::shared_ptr<Level> level = FindLevel(levelId);
  if (!level) {
    engine::Log::Error("VortanLevelManager: no level at position " + std::to_string(levelId) + " of " +
                       std::to_string(levels.size()) + " in levels");
    return;
  }
  // Cleared on each start, so that Fail and Success can report again after a restart.
  level->IsLevelCompleted = false;
  level->IsLevelFailed = false;
  engine::Scene* scene = engine::Scene::Current();
  currentLevelObject = scene ? engine::Ref<engine::GameObject>(scene->Instantiate(level->levelPrefab)) : nullptr;
  if (!currentLevelObject)
    engine::Log::Error("VortanLevelManager: levels[" + std::to_string(levelId - 1) +
                       "].levelPrefab is empty; the level has no content");
  // Stored at the start of a level, not on completion, so the next run resumes at the level last
  // entered.
  shell::SetSettingsInt(kLevelKey, levelId);
  if (currentLevelObject) currentLevelObject->SetActive(true);
  shell::ReportLevelStarted(levelId);
  engine::Log::Info("TESSARO Level start :" + std::to_string(levelId));
}

void VortanLevelManager::DestroyLevelObject(engine::GameObject* levelObject) {
  if (levelObject) levelObject->scene().Destroy(levelObject);
}

void VortanLevelManager::RestartLevel() {
  if (!currentLevel) return;  // no level list: nothing to restart
  DestroyLevelObject(currentLevelObject.get());
  // Raised after the old object is handed to Destroy and before the new one is created, so
  // subscribers must not expect the new level's content yet.
  Raise(On_LevelStarted);
  InitiliazeLevel(currentLevel->levelId);
}

void VortanLevelManager::SetNextLevel() {
  if (!currentLevel) return;
  const int id = currentLevel->levelId;
  const int n = static_cast<int>(levels.size());
  DestroyLevelObject(currentLevelObject.get());
  Raise(On_LevelStarted);
  // After the last level the game goes round to the first playable one.
  if (id == n) {
    const int first = SkipStandIns(1, +1);
    currentLevel = FindLevel(first);
    InitiliazeLevel(first);
  } else {
    currentLevel = FindLevel(SkipStandIns(id + 1, +1));
    InitiliazeLevel(currentLevel ? currentLevel->levelId : id + 1);  // reports a missing entry
  }
}

void VortanLevelManager::SetPreLevel() {
  if (!currentLevel) return;
  const int id = currentLevel->levelId;
  DestroyLevelObject(currentLevelObject.get());
  Raise(On_LevelStarted);
  const int n = static_cast<int>(levels.size());
  // From level 1 this goes to the last entry. Step -1 keeps the search going backwards past levels
  // that are not playable.
  const int target = SkipStandIns(id == 1 ? (levels.back() ? levels.back()->levelId : n) : id - 1, -1);
  currentLevel = FindLevel(target);
  InitiliazeLevel(currentLevel ? currentLevel->levelId : target);
}

void VortanLevelManager::ResetLevels() {
  if (levels.empty()) return;
  DestroyLevelObject(currentLevelObject.get());
  // Set before the raise, unlike in the other moves, so subscribers already find the first level
  // as the current one.
  currentLevel = FindLevel(SkipStandIns(1, +1));
  Raise(On_LevelStarted);
  InitiliazeLevel(currentLevel ? currentLevel->levelId : 1);
}

bool VortanLevelManager::PlayLevel(int levelId) {
  std::shared_ptr<Level> level = FindLevel(levelId);
  // An explicit choice is refused rather than moved to a neighbour, and the running level stays
  // untouched.
  if (!level || !level->standIn.empty()) {
    engine::Log::Warning("VortanLevelManager: level " + std::to_string(levelId) + " cannot be played" +
                         (level ? ": " + level->standIn : " (the list has " + std::to_string(levels.size()) +
                                                               ")"));
    return false;
  }
  DestroyLevelObject(currentLevelObject.get());
  Raise(On_LevelStarted);
  currentLevel = level;
  InitiliazeLevel(levelId);
  return true;
}

void VortanLevelManager::Fail() {
  // The flag lets a level fail once per start; further calls do nothing until InitiliazeLevel
  // clears it. It is set before the raise, so a subscriber calling Fail again does not recurse.
  if (!currentLevel || currentLevel->IsLevelFailed) return;
  currentLevel->IsLevelFailed = true;
  Raise(On_LevelFailed);
  if (!currentLevel) return;  // a subscriber moved to a level that does not exist
  shell::ReportLevelFailed(currentLevel->levelId);
  engine::Log::Info("TESSARO Level failed :" + std::to_string(currentLevel->levelId));
}

void VortanLevelManager::Success() {
  // Works like Fail but checks its own flag, which is independent of IsLevelFailed.
  if (!currentLevel || currentLevel->IsLevelCompleted) return;
  currentLevel->IsLevelCompleted = true;
  Raise(On_LevelCompleted);
  if (!currentLevel) return;
  shell::ReportLevelCompleted(currentLevel->levelId);
  engine::Log::Info("TESSARO Level completed :" + std::to_string(currentLevel->levelId));
}
