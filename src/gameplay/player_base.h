#pragma once
// The player's score (always the stack count), its label, the gates' arithmetic turned into
// stack changes, and the character's contacts with obstacles.
#include "core/singleton.h"
#include "engine/runtime/ref.h"
#include "gameplay/gameplay_events.h"

namespace engine {
class TextLabel;
class ParticleSystem;
class Collider;
}  // namespace engine

class PlayerBase : public KelvoStandardUtils::Scripts::Core::Singleton<PlayerBase> {
 public:
  // The score; equals the stack count after every refresh.
  int currentScore = 0;
  // Label on the character showing the score; scene data.
  engine::Ref<engine::TextLabel> scoreText;
  // Burst played when an obstacle is hit; scene data.
  engine::Ref<engine::ParticleSystem> hitObstacleParticle;

  // The score.
  int CurrentScore() const { return currentScore; }
  // Assigning refreshes, whatever the value: score and label := the stack count.
  void CurrentScore(int value);

  void AddScore(int score);
  void SubstractScore(int score);
  void MultiplyScore(int coeff);
  // Keeps count / coeff (truncated) dominoes. A coeff of 0 changes nothing.
  void DivideScore(int coeff);

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  int ActiveDominoCount() const;
  void DominoScale();
  void GameStart();
};
