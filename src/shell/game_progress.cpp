/*
 * Keeps the player's progress in the settings store: best stars and score per level, and a running
 * level number that keeps counting when the level list wraps round. Results are rated by a level's
 * own star rule, or by the share toppled when it has none.
 */
#include "shell/game_progress.h"

#include "shell/settings_access.h"
#include "shell/vortan_level_manager.h"

namespace game_progress {

std::string BestStarsKey(int levelId) { return "bestStars" + std::to_string(levelId); }
std::string BestScoreKey(int levelId) { return "bestScore" + std::to_string(levelId); }
std::string CompletedKey(int levelId) { return "completed" + std::to_string(levelId); }

bool CompletedOnce(int levelId) {
  // A saved best score also counts as completion, so RecordBest alone is enough to make this true.
  return shell::GetSettingsInt(CompletedKey(levelId)) == 1 || shell::HasSettingsKey(BestScoreKey(levelId));
}

// Not a plain read: when the level differs from the stored one, the new number and its level are
// saved. With 10 levels, going from level 10 at number 10 to level 1 gives 11. A jump to a level
// that is not a neighbour restarts the number at its id.
int LevelNumber(int levelId, int levelCount) {
  if (!shell::HasSettingsKey(kLevelNumber)) {
    shell::SetSettingsInt(kLevelNumber, levelId);
    shell::SetSettingsInt(kLevelNumberOf, levelId);
    return levelId;
  }
  const int number = shell::GetSettingsInt(kLevelNumber, levelId);
  const int of = shell::GetSettingsInt(kLevelNumberOf, levelId);
  if (of == levelId) return number;
  int next = levelId;
  const bool forward = levelId == of + 1 || (levelCount > 1 && of == levelCount && levelId == 1);
  const bool back = levelId == of - 1 || (levelCount > 1 && of == 1 && levelId == levelCount);
  // Forward is tested first. With two levels each move matches both directions, so the number
  // climbs.
  if (forward) next = number + 1;
  else if (back) next = number > 1 ? number - 1 : levelId;
  shell::SetSettingsInt(kLevelNumber, next);
  shell::SetSettingsInt(kLevelNumberOf, levelId);
  return next;
}

int CurrentLevelNumber() {
  auto levels = VortanLevelManager::Instance();
  if (!levels || !levels->currentLevel) return 1;
  return LevelNumber(levels->currentLevel->levelId, static_cast<int>(levels->levels.size()));
}

int Result::stars(const StarRule& rule) const {
  if (rule.set()) {
    const int value = rule.by == StarRule::By::Score ? score() : leftover;
    // With two = 50 and three = 100, a value of 70 gives 1 + 1 + 0 = 2 stars.
    return 1 + (value >= rule.two ? 1 : 0) + (value >= rule.three ? 1 : 0);
  }
  if (laid <= 0) return 1;
  const float share = static_cast<float>(toppled) / static_cast<float>(laid);
  // Both conditions must hold: 96 of 100 toppled with 4 left over falls through to 2 stars.
  if (share >= 0.95f && leftover >= 10) return 3;
  if (share >= 0.8f) return 2;
  return 1;
}

// Stars and score are kept apart, so each best may come from a different run. The return value
// concerns the score alone: true for a first or higher one, false for a tie.
bool RecordBest(int levelId, const Result& result, const StarRule& rule) {
  const int stars = result.stars(rule);
  if (!shell::HasSettingsKey(BestStarsKey(levelId)) || shell::GetSettingsInt(BestStarsKey(levelId)) < stars)
    shell::SetSettingsInt(BestStarsKey(levelId), stars);
  const int score = result.score();
  if (shell::HasSettingsKey(BestScoreKey(levelId)) && shell::GetSettingsInt(BestScoreKey(levelId)) >= score)
    return false;
  shell::SetSettingsInt(BestScoreKey(levelId), score);
  return true;
}

}  // namespace game_progress

namespace game_progress {

std::string StarRuleText(const StarRule& rule) {
  if (!rule.set()) return "";
  const char* unit = rule.by == StarRule::By::Score ? " points" : " left";
  return "\u2605\u2605 at " + std::to_string(rule.two) + unit + "   \u2605\u2605\u2605 at " + std::to_string(rule.three) + unit;
}

}  // namespace game_progress
