#pragma once
// One domino piece. It measures its own extent for stacking, takes the template's scale and
// rotation whenever it is switched on, and takes part in the finish: once the finish event
// was received, every domino but the first laid one is frozen 1 s after it tips over.
#include <cstdint>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "gameplay/gameplay_events.h"

namespace engine {
class Rigidbody;
}
class FinishBrain;

class Domino : public engine::Component {
 public:
  // Torque factor of the push.
  static inline int pushForce = 10000;
  // The domino's own rigid body; scene data (template).
  engine::Ref<engine::Rigidbody> rigid;
  // Extent used for stacking (world Z extent of the collider), measured at creation.
  float dominoLength = 0;
  // True once this is known to be the first laid domino; false whenever switched on.
  bool isFirst = false;
  // True once the finish event was received; false whenever switched on.
  bool listen = false;

  // Knocks this domino over: a continuous torque about its left (-right) axis, once.
  void PushDomino();
  // Local scale := scale.
  void SetScale(engine::Vec3 scale);

  // Whether the domino has tipped: its world Euler X, in [0, 360), is beyond 10 degrees
  // either way from upright.
  bool isDropt() const;
  // The same angle test on a world Euler X angle in degrees.
  static bool IsDroptAngle(float eulerX);
  // isDropt, recomputed only when this transform or one above it has changed.
  bool TippedNow();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Per gameplay tick (public for the benchmark and tests).
  void GameUpdate();

 private:
  void OnDominoAddForce();
  void KinematikOn();
  void LeaveFinish();
  // The finish component whose event this domino listens to, so it leaves that one even if
  // the scene's singleton lookup has moved on to another by then.
  engine::Ref<FinishBrain> finishListenedTo_;
  // A freeze request is under way; later ticks need not queue more (they could only find
  // the domino frozen already).
  bool freezeRequested_ = false;
  uint64_t tiltStamp_ = 0;  // of the transform chain TippedNow last read
  bool tipped_ = false;
};
