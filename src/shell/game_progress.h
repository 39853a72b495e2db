#pragma once
// What the game keeps of a player's progress beyond the level manager's "level" key, under
// keys of its own: the level number a player sees (it keeps counting when the level list
// loops) and the best result of each level.
#include <string>

namespace game_progress {

// Keys in the settings store.
inline constexpr const char* kLevelNumber = "levelNumber";      // the number shown for the level in play
inline constexpr const char* kLevelNumberOf = "levelNumberOf";  // the level id that number belongs to
std::string BestStarsKey(int levelId);                          // "bestStars<id>"
std::string BestScoreKey(int levelId);                          // "bestScore<id>"
std::string CompletedKey(int levelId);                          // "completed<id>": 1 once completed
// Whether the level was ever completed (its completed mark or a best score stored).
bool CompletedOnce(int levelId);

// The number shown for level `levelId` of a list of `levelCount`: moving to the next level
// (also from the last back to the first) counts one up, to the previous one counts one
// down, and any other change starts again from the level's own id. Stored on every change.
int LevelNumber(int levelId, int levelCount);
// The same for the level manager's current level (1 without one).
int CurrentLevelNumber();

// What two and three stars take on a level (a completed level earns one): at least `two`
// or `three` dominoes left on the stack at the finish, or that score. A level without a
// rule of its own (three 0) has the general one: two for 80% of the line toppled, three for
// 95% and 10 left.
struct StarRule {
  enum class By { Left, Score };
  By by = By::Left;
  int two = 0, three = 0;
  bool set() const { return three > 0; }
};

// A finished level's result: stars from 1 to 3 and a score.
struct Result {
  int laid = 0, toppled = 0, leftover = 0;
  int stars(const StarRule& rule = {}) const;
  int bonus() const { return leftover * 5; }
  int score() const { return toppled * 10 + bonus(); }
};
// Keeps the level's best score and best stars, each at its own maximum (a higher score
// with fewer stars keeps the stars); returns whether the score beat the stored one.
bool RecordBest(int levelId, const Result& result, const StarRule& rule = {});
// "★★ at 30 left   ★★★ at 60 left" (or "... points"), "" for the general rule.
std::string StarRuleText(const StarRule& rule);

}  // namespace game_progress
