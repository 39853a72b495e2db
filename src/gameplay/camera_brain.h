#pragma once
// The camera's three helpers: CameraBrain moves the main camera to the finish anchors and
// starts shakes, CameraShake shakes a transform while its duration runs down, DepthTexture
// makes a camera render depth.
#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/transform.h"
#include "gameplay/gameplay_events.h"

namespace engine {
class Camera;
}
class CameraShake;

class CameraBrain : public engine::Component {
 public:
  // Set to the component when it is created (a statics reset empties it).
  static engine::Ref<CameraBrain> Instance;
  // The top-down finish anchor; scene data.
  engine::Ref<engine::Transform> finishParent;
  // The anchor used from the finish contact; scene data.
  engine::Ref<engine::Transform> finishTriggerParent;
  // The camera (or rig) the anchors receive; scene data. Not the shaken transform.
  engine::Ref<engine::Transform> mainCamera;
  // The shaker; scene data.
  engine::Ref<CameraShake> cameraShake;

  // Re-parents mainCamera under finishTriggerParent and settles it there over 0.5 s.
  void SetFinishTriggerCamera();
  // Re-parents mainCamera under finishParent and moves it to look straight down over 3 s
  // (the duration does not depend on totalAnimTime).
  void SetFinishCamera(float totalAnimTime);
  // (Re)starts a 0.3 s shake.
  void ShakeCamera();

  void Awake() override;
};

class CameraShake : public engine::Component {
 public:
  // What is shaken; its own transform when scene data leaves it empty.
  engine::Ref<engine::Transform> camTransform;
  // Remaining shake time, seconds.
  float shakeDuration = 0;
  // Shake radius, units.
  float shakeAmount = 0.7f;
  // Rate at which the duration runs down.
  float decreaseFactor = 1.0f;
  // Rest local position of camTransform, taken at the level's first gameplay entry.
  engine::Vec3 originalPos{0, 0, 0};

  void Awake() override;
  void OnDestroy() override;
  // Per gameplay tick (public for tests).
  void GameUpdate();

 private:
  void GameStart();
  gameplay::FirstEntry firstEntry_;
};

class DepthTexture : public engine::Component {
 public:
  // The camera on this object.
  engine::Ref<engine::Camera> cam;
  void Start() override;
};
