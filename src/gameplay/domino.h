#pragma once
// One domino piece. It measures its own extent for stacking, takes the template's scale and
// rotation whenever it is switched on, and takes part in the finish: once the finish tap was
// heard, every domino but the first laid one is frozen 1 s after it tips over (the
// line's ToppleWatch sees it tip).
#include <cstdint>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "gameplay/gameplay_events.h"

namespace engine {
class Rigidbody;
}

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
  // True once the finish tap was heard; false whenever switched on.
  bool listen = false;

  // The finish tap, for a laid domino: it listens from now on, and knows whether it is the
  // line's first.
  void HearFinish();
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

  // Once the finish event was received and the domino has tipped: asks for its freeze 1 s
  // later. The line's ToppleWatch calls it on gameplay ticks while the domino lies tipped
  // (public for tests).
  void GameUpdate();

 private:
  friend class ToppleWatch;
  void HearWake();
  void Woken();
  void KinematikOn();
  // A freeze request is under way; later ticks need not queue more (they could only find
  // the domino frozen already).
  bool freezeRequested_ = false;
  uint64_t tiltStamp_ = 0;  // of the transform chain TippedNow last read
  bool tipped_ = false;
  // Kept by the ToppleWatch of the line this domino was laid in (0: none).
  uint32_t line_ = 0;
  bool counted_ = false;  // counted as tipped
  bool watched_ = false;
  uint64_t watchedAt_ = 0;  // physics steps when last asked to be watched
  bool wakeHeard_ = false;
};
