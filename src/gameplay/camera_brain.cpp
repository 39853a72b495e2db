/*
 * Finish shots re-parent the camera under an anchor, then tween or cut to zero local offset. A
 * shake is passed on as a number: ShakeCamera sets shakeDuration, and CameraShake spends it on
 * gameplay ticks, placing its transform at random offsets around a rest position saved at the
 * first game start. An empty camera, anchor or shaker makes the request do nothing.
 */
#include "gameplay/camera_brain.h"

#include "engine/runtime/game_object.h"
#include "engine/runtime/log.h"
#include "engine/runtime/random.h"
#include "engine/runtime/statics.h"
#include "engine/runtime/time.h"
#include "engine/scene/camera.h"
#include "engine/tween/tweens.h"
#include "shell/player_options.h"

namespace tw = engine::tween;

engine::Ref<CameraBrain> CameraBrain::Instance;
namespace {
const bool kCameraReset = engine::OnResetStatics([] { CameraBrain::Instance.reset(); });
}

void CameraBrain::Awake() {
  (void)kCameraReset;
  Instance = engine::Ref<CameraBrain>(this);
}

void CameraBrain::SetFinishTriggerCamera() {
  engine::Log::Info("Camera FinishTrigger");
  auto cam = mainCamera;
  auto anchor = finishTriggerParent;
  if (!cam || !anchor) return;
  // Comes before the moves because their local targets are measured from the new parent.
  cam->SetParent(anchor.get(), true);
  // Reduced motion cuts to the new view instead of flying there.
  if (player_options::ReducedMotion()) {
    cam->SetLocalPosition({0, 0, 0});
    cam->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    return;
  }
  tw::DOLocalMove(*cam, {0, 0, 0}, 0.5f);
  tw::DOLocalRotateQuaternion(*cam, engine::Quat(1, 0, 0, 0), 0.5f);
}

void CameraBrain::SetFinishCamera(float /*totalAnimTime*/) {
  engine::Log::Info("Camera FinishTrigger");
  auto cam = mainCamera;
  auto anchor = finishParent;
  if (!cam || !anchor) return;
  cam->SetParent(anchor.get(), true);
  if (player_options::ReducedMotion()) {
    cam->SetLocalPosition({0, 0, 0});
    // A world angle, so the view points straight down however the anchor is turned.
    cam->SetEulerAngles({90, 0, 0});
    return;
  }
  tw::DOLocalMove(*cam, {0, 0, 0}, 3.0f);
  tw::DORotate(*cam, {90, 0, 0}, 3.0f);
}

void CameraBrain::ShakeCamera() {
  if (auto shake = cameraShake) shake->shakeDuration = 0.3f;
}

void CameraShake::Awake() {
  gameplay::SubscribeGameStart<&CameraShake::GameStart>(this);
  gameplay::SubscribeGameUpdate<&CameraShake::GameUpdate>(this);
  if (!camTransform) camTransform = engine::Ref<engine::Transform>(&transform());
}

void CameraShake::OnDestroy() {
  gameplay::UnsubscribeGameStart<&CameraShake::GameStart>(this);
  gameplay::UnsubscribeGameUpdate<&CameraShake::GameUpdate>(this);
}

void CameraShake::GameStart() {
  // Taken once per level: a resume during a shake would otherwise make the displaced
  // position the new rest position.
  if (!firstEntry_()) return;
  if (auto t = camTransform) originalPos = t->localPosition();
}

void CameraShake::GameUpdate() {
  auto t = camTransform;
  if (!t) return;
  if (shakeDuration > 0) {
    // Offsets start from the rest position, not the current one, so they cannot add up and drift.
    t->SetLocalPosition(originalPos + engine::Random::InsideUnitSphere() * shakeAmount);
    // With decreaseFactor at 2, a 0.3 s shake lasts 0.15 s.
    shakeDuration -= engine::Time::deltaTime() * decreaseFactor;
  } else {
    shakeDuration = 0;
    // Written on idle ticks too, so any other local movement of this transform is overwritten.
    t->SetLocalPosition(originalPos);
  }
}

void DepthTexture::Start() {
  cam = engine::Ref<engine::Camera>(gameObject().GetComponent<engine::Camera>());
  if (auto c = cam) c->depthTextureMode = engine::DepthTextureMode::Depth;
}
