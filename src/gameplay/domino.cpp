#include "gameplay/domino.h"

#include "core/async_service.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/transform.h"
#include "engine/physics/physics.h"
#include "gameplay/extensions.h"
#include "gameplay/gameplay_events.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay/prefab_holder.h"

using KelvoStandardUtils::Scripts::Core::AsyncService;

void Domino::Awake() {
  if (auto* collider = gameObject().GetComponent<engine::Collider>())
    dominoLength = Extensions::GetColliderLengthYAxis(*collider);
}

void Domino::OnDestroy() { OnDisable(); }

void Domino::OnEnable() {
  if (auto holder = PrefabHolder::Instance(); holder && holder->dominoPrefab) {
    const engine::Transform& sample = holder->dominoPrefab.sample().transform();
    transform().SetLocalScale(sample.localScale());
    transform().SetRotation(sample.rotation());
  }
  isFirst = false;
  listen = false;
  freezeRequested_ = false;
  line_ = 0;
  counted_ = watched_ = false;
}

void Domino::OnDisable() {
  if (auto body = rigid; body && wakeHeard_) body->onWake.Remove(this, &Domino::Woken);
  wakeHeard_ = false;
}

// Once laid: a woken body may tip, so the line's watch looks at it again.
void Domino::HearWake() {
  if (wakeHeard_ || !rigid) return;
  rigid->onWake.Add<&Domino::Woken>(this);
  wakeHeard_ = true;
}

void Domino::Woken() {
  if (auto stack = PlayerStackController::Instance) stack->toppleWatch.Watch(*this);
}

void Domino::HearFinish() {
  listen = true;
  if (auto stack = PlayerStackController::Instance) {
    const auto& laid = stack->falseDominos;
    if (!laid.empty() && laid.front() && &laid.front()->gameObject() == &gameObject()) isFirst = true;
  }
}

bool Domino::IsDroptAngle(float eulerX) {
  const float x = engine::WrapAngle(eulerX);
  return x > 10.0f && x < 350.0f;
}

bool Domino::isDropt() const { return IsDroptAngle(engine::QuatToEulerX(transform().rotation())); }

bool Domino::TippedNow() {
  // The line's standing dominoes wait asleep for the wave, thousands of them, each tested
  // every tick. Their world rotation changes only with a change up their chain of
  // transforms, so the last answer holds until a version or a parent in the chain changes.
  uint64_t stamp = 0xcbf29ce484222325ull;
  for (const engine::Transform* t = &transform(); t; t = t->parent()) {
    stamp = (stamp ^ t->version()) * 0x100000001b3ull;
    stamp = (stamp ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t))) * 0x100000001b3ull;
  }
  if (stamp != tiltStamp_) {
    tiltStamp_ = stamp;
    tipped_ = isDropt();
  }
  return tipped_;
}

void Domino::GameUpdate() {
  // Flags first: before the finish (almost every tick of a level) no angle is computed.
  if (!listen || isFirst || freezeRequested_ || !TippedNow()) return;
  auto service = AsyncService::Instance();
  if (!service) return;
  freezeRequested_ = true;
  service->WaitForSecond(*this, 1.0f, [](Domino& self) { self.KinematikOn(); });
}

void Domino::KinematikOn() {
  if (auto body = rigid) body->SetKinematic(true);
}

void Domino::PushDomino() {
  if (auto body = rigid) body->AddTorque(-transform().right() * static_cast<float>(pushForce), engine::ForceMode::Force);
}

void Domino::SetScale(engine::Vec3 scale) { transform().SetLocalScale(scale); }
