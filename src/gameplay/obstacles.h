#pragma once
// Obstacle behaviours: a swing, a slide with an optional spin, a scripted path of moves that
// sinks away when touched, and one that vanishes 2 s after the touch. The damage itself is
// dealt by the player's contact handling ("Obstacle" tag).
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "gameplay/gameplay_events.h"

namespace engine {
class Collider;
}

// Swings about the local Z axis from firstPosition to lastPosition and back, forever.
class Obstacle : public engine::Component {
 public:
  engine::tween::Ease ease = engine::tween::kDefaultEase;        // outward swing
  engine::tween::Ease returnEase = engine::tween::kDefaultEase;  // return swing
  int firstPosition = 0;   // start angle about local Z, degrees
  int lastPosition = 0;    // end angle about local Z, degrees
  float speed = 1;         // duration of the outward swing, seconds
  float returnSpeed = 1;   // duration of the return swing, seconds
  // The running swing; set by the code.
  engine::tween::Sequence seq;

  void Awake() override;
  void OnDestroy() override;
  // Replaces the running swing with a fresh one from firstPosition.
  void StartSwing();

 private:
  void GameStart();
};

// Slides along local X (and optionally along a rail to X = 1) and spins about local Z.
class RightLeftObs : public engine::Component {
 public:
  bool isRail = false;        // spin about local Z every gameplay tick
  bool isRailMove = false;    // also slide to local X = 1 and back
  float railRotSpeed = 0;     // degrees per second of game time
  float railMoveTime = 1;     // duration of one rail leg, seconds
  float xStartValue = 0;      // target local X of the main slide
  float speed = 1;            // duration of one leg of the main slide, seconds
  engine::tween::Ease ease = engine::tween::kDefaultEase;

  void Awake() override;
  void OnDestroy() override;
  void GameUpdate();

 private:
  void GameStart();
  gameplay::FirstEntry firstEntry_;
  float pace_ = 1;  // the hazards' pace taken at the start (gameplay/hazard_pace.h)
};

// Moves through local positions in a loop, spins, and sinks to world Y -5 when touched.
class StableObstacle : public engine::Component {
 public:
  // The running moves; set by the code.
  engine::tween::Sequence _sequence;
  std::vector<engine::Vec3> targetVectors;
  std::vector<float> durations;
  std::vector<engine::tween::Ease> eases;
  bool rotationX = false;
  bool rotationY = false;
  bool rotationZ = false;
  float rotationSpeed = 0;  // degrees per second of game time

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void GameUpdate();

 private:
  void GameStart();
  gameplay::FirstEntry firstEntry_;
  float pace_ = 1;
};

// Switched off 2 s of game time after the player touched it.
class ObstacleClear : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Closed();
};
