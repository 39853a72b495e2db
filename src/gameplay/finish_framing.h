#pragma once
// The top-down finish anchor, a scene object that moves. From the finish tap it rides above
// the falling front of the line (the camera the finish hands it looks straight down from
// there, close enough that a falling domino is tens of pixels tall), following the line
// round its bends; when the whole line is down it rises until the fallen line fits between
// the completed screen's banner and its results card. Under reduced motion it cuts from one
// place to the next instead of gliding.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/scoped_connection.h"

class FinishBrain;

// Where a camera looking straight down (yaw 0: screen up is world +z) must stand so that
// every point lies inside the screen band [bandLow, bandHigh] of its height (0 bottom,
// 1 top) and the middle `widthShare` of its width. `fovY` in degrees.
engine::Vec3 TopDownCameraFor(const std::vector<engine::Vec3>& points, float fovY, float aspect, float bandLow = 0.25f,
                              float bandHigh = 0.80f, float widthShare = 0.88f, float minHeight = 30);

class WaveFraming : public engine::Component {
 public:
  WaveFraming();
  ~WaveFraming() override;
  // The camera whose field of view the view is fitted to; scene data.
  float fieldOfView = 60;
  // Height above the ground while riding the front: 10 pixels a unit at 1280 pixels high.
  float rideHeight = 110;
  // Extra height while the camera moves here from the finish camera.
  float approachLift = 60;
  // How fast the anchor closes on where it should be, per second of game time.
  float followRate = 6;
  // Under reduced motion: how far the place to be may drift before the anchor cuts to it.
  float cutDistance = 30;

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Starts riding the laid line of the stack from its newest domino (the one pushed).
  void Frame();

  // Where the anchor is heading now (tests).
  engine::Vec3 target() const { return target_; }
  // True once every laid domino is down and the anchor frames the whole line.
  bool showingWholeLine() const { return lineDown_; }

 private:
  void Follow();
  engine::Vec3 WholeLine() const;
  engine::ScopedConnection<FinishBrain> finishLink_;  // the current finish's topple
  bool riding_ = false;
  bool lineDown_ = false;
  int front_ = -1;  // index in the laid line of the next domino to fall
  double tapTime_ = 0;
  engine::Vec3 target_{0, 0, 0};
};
