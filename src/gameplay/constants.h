#pragma once
// Object tags that gameplay objects are told apart by, and the gameplay's hard bounds.
#include <string>

namespace gameplay {
// The most dominoes a runner carries at once. The level loader refuses a level whose gates
// could build more, and the stack stops growing here whatever a level does at run time.
inline constexpr int kMaxStackDominoes = 10000;
}  // namespace gameplay

class Constants {
 public:
  // Declared for scene data; no code compares it. The ninth letter is a dotless ı (U+0131).
  static inline const std::string TAG_ACCELERATION = "Acceleratıo";
  // The player's collider; gates, obstacles and the finish react only to it.
  static inline const std::string TAG_PLAYER = "Player";
  // Declared for scene data; no code compares it.
  static inline const std::string TAG_DOOR = "Door";
  // Obstacle colliders; the player reacts to them.
  static inline const std::string TAG_OBSTACLE = "Obstacle";
  // Set on every laid domino. The name carries a capital dotted İ (U+0130).
  static inline const std::string TAG_DOMİNO = "LinedUp";
  // Declared for scene data; no code compares it.
  static inline const std::string TAG_FINISH = "Finish";
  // The engine's default tag; a hit obstacle receives it.
  static inline const std::string TAG_UNTAGGED = "Untagged";
};
