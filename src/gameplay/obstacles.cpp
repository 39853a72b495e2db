#include "gameplay/obstacles.h"

#include "engine/runtime/game_object.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/physics/physics.h"
#include "gameplay/constants.h"
#include "gameplay/hazard_pace.h"

namespace tw = engine::tween;

// The game manager enters gameplay again on a resume (twice) and after a level restart. The
// swing starts afresh on every entry: StartSwing replaces the running sequence, so nothing
// piles up. The slides and scripted moves add endless tweens beside any that run, so they
// start once per level object. Each takes the hazards' pace (the player's assist option) as
// it starts; without the assist the pace is 1 and the motion is exactly as authored.

void Obstacle::Awake() { gameplay::SubscribeGameStart<&Obstacle::GameStart>(this); }
void Obstacle::OnDestroy() { gameplay::UnsubscribeGameStart<&Obstacle::GameStart>(this); }

void Obstacle::GameStart() { StartSwing(); }

void Obstacle::StartSwing() {
  if (seq) seq.Kill(false);
  const float pace = gameplay::HazardPace();
  transform().SetLocalEulerAngles({0, 0, static_cast<float>(firstPosition)});
  engine::Transform& t = transform();
  seq = tw::Sequence::Create(t);
  seq.Append(tw::DOLocalRotate(t, {0, 0, static_cast<float>(lastPosition)}, speed / pace).SetEase(ease))
      .Append(tw::DOLocalRotate(t, {0, 0, static_cast<float>(firstPosition)}, returnSpeed / pace).SetEase(returnEase))
      .SetLoops(-1, tw::LoopType::Restart);
}

void RightLeftObs::Awake() {
  gameplay::SubscribeGameStart<&RightLeftObs::GameStart>(this);
  gameplay::SubscribeGameUpdate<&RightLeftObs::GameUpdate>(this);
}
void RightLeftObs::OnDestroy() {
  gameplay::UnsubscribeGameStart<&RightLeftObs::GameStart>(this);
  gameplay::UnsubscribeGameUpdate<&RightLeftObs::GameUpdate>(this);
}

void RightLeftObs::GameStart() {
  if (!firstEntry_()) return;
  pace_ = gameplay::HazardPace();
  tw::DOLocalMoveX(transform(), xStartValue, speed / pace_).SetEase(ease).SetLoops(-1, tw::LoopType::Yoyo);
  if (isRailMove) tw::DOLocalMoveX(transform(), 1, railMoveTime / pace_).SetLoops(-1, tw::LoopType::Yoyo);
}

void RightLeftObs::GameUpdate() {
  if (isRail) transform().Rotate({0, 0, engine::Time::deltaTime() * railRotSpeed * pace_}, engine::Space::Self);
}

void StableObstacle::Awake() {
  gameplay::SubscribeGameStart<&StableObstacle::GameStart>(this);
  gameplay::SubscribeGameUpdate<&StableObstacle::GameUpdate>(this);
}
void StableObstacle::OnDestroy() {
  gameplay::UnsubscribeGameStart<&StableObstacle::GameStart>(this);
  gameplay::UnsubscribeGameUpdate<&StableObstacle::GameUpdate>(this);
}

void StableObstacle::GameStart() {
  if (!firstEntry_()) return;
  pace_ = gameplay::HazardPace();
  engine::Transform& t = transform();
  _sequence = tw::Sequence::Create(t);
  for (size_t i = 0; i < targetVectors.size(); ++i) {
    if (i >= durations.size() || i >= eases.size()) continue;
    _sequence.Append(tw::DOLocalMove(t, targetVectors[i], durations[i] / pace_).SetEase(eases[i]));
  }
  _sequence.SetLoops(-1, tw::LoopType::Restart);
}

void StableObstacle::GameUpdate() {
  const float step = rotationSpeed * pace_ * engine::Time::deltaTime();
  if (rotationX) transform().Rotate(transform().right() * step, engine::Space::Self);
  if (rotationY) transform().Rotate(transform().up() * step, engine::Space::Self);
  if (rotationZ) transform().Rotate(transform().forward() * step, engine::Space::Self);
}

void StableObstacle::OnTriggerEnter(engine::Collider& other) {
  if (other.gameObject().CompareTag(Constants::TAG_PLAYER)) tw::DOMoveY(transform(), -5, 3);
}

void ObstacleClear::OnTriggerEnter(engine::Collider& other) {
  // Each contact queues its own call; a later one finds the object already switched off.
  if (other.gameObject().CompareTag(Constants::TAG_PLAYER)) Invoke([this] { Closed(); }, 2.0f);
}

void ObstacleClear::Closed() { gameObject().SetActive(false); }
