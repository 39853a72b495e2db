#pragma once
// The end of a level. At the finish contact (with dominoes left) the game runs at double
// speed, the character stops and turns to face its line and the camera moves to the finish
// trigger anchor; the next tap topples the line and completes the level a time later in
// proportion to its length. Also stops the character when the level fails.
#include "core/singleton.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/multicast.h"
#include "engine/runtime/ref.h"
#include "gameplay/gameplay_events.h"

class FinishBrain : public KelvoStandardUtils::Scripts::Core::Singleton<FinishBrain> {
 public:
  // The finish hint, shown from the finish contact until the tap; scene data.
  engine::Ref<engine::GameObject> finishCanvas;
  // True once the finish contact has been handled.
  bool isFinishTrigged = false;
  // The player's object, with its rigid body; scene data.
  engine::Ref<engine::GameObject> player;
  // Raised once at the finish tap (after the stack's FinishDomino, which tells the laid line).
  engine::Multicast<> onDominoAddForce;

  // Stops and turns the character (1 s), then waits for the tap.
  void DominoAddForce();
  // Stops the character on failure.
  void FailFinsh();

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;

  // Whether the tap is being waited for (GameUpdate subscribed).
  bool waitingForTap() const { return listeningForTap_; }
  // Game time of the finish tap; below 0 before it.
  double tapTime() const { return tapTime_; }

 private:
  void SetTimeScale();
  void GameUpdate();
  bool listeningForTap_ = false;
  double tapTime_ = -1;
};
