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

// The number shown for level `levelId` of a list of `levelCount`: moving to the next level
// (also from the last back to the first) counts one up, to the previous one counts one
// down, and any other change starts again from the level's own id. Stored on every change.
int LevelNumber(int levelId, int levelCount);
// The same for the level manager's current level (1 without one).
int CurrentLevelNumber();

// A finished level's result: stars from 1 to 3 by the share of the line that fell and the
// stack left over, and a score. Kept as the level's best when it beats the stored one;
// returns whether it did.
struct Result {
  int laid = 0, toppled = 0, leftover = 0;
  int stars() const;
  int bonus() const { return leftover * 5; }
  int score() const { return toppled * 10 + bonus(); }
};
bool RecordBest(int levelId, const Result& result);

}  // namespace game_progress
