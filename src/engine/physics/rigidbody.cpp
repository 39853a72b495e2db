/*
 * Keeps a rigid body's settings and passes its motion requests to the PhysicsWorld. Enabling
 * fetches the scene's world and adds the body; a non-null slot_ then marks it as registered. Most
 * setters store a value and report it through Changed, while forces and torques pile up in
 * per-mode sums that the world is told to collect. Velocity and sleep calls depend on world_
 * alone.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/runtime/scene.h"
#include "engine/runtime/transform.h"
#include "engine/physics/physics_world.h"

namespace engine {

Rigidbody::~Rigidbody() {
  // Only when the removal hooks did not run; the object's transform may already be freed.
  if (slot_ && world_) world_->RemoveBody(*this, false);
}

void Rigidbody::OnEnable() {
  world_ = &scene().System<PhysicsWorld>();
  world_->AddBody(*this);
}

void Rigidbody::OnDisable() {
  if (slot_ && world_) world_->RemoveBody(*this);
}

void Rigidbody::OnDestroy() { OnDisable(); }

void Rigidbody::Changed() {
  // Without a slot the new value simply stays in its field and nobody is notified.
  if (slot_ && world_) world_->BodyChanged(*this);
}

void Rigidbody::SetMass(float kg) {
  // Bullet treats zero mass as immovable, so zero or negative input becomes a tiny positive mass.
  mass_ = std::max(kg, 1e-7f);
  Changed();
}

void Rigidbody::SetKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  // Either way the body starts the new mode at rest.
  SetVelocity(Vec3(0));
  SetAngularVelocity(Vec3(0));
  Changed();
}

void Rigidbody::SetUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  Changed();
}

void Rigidbody::SetDrag(float d) {
  drag_ = std::clamp(d, 0.0f, 1.0f);
  Changed();
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::clamp(d, 0.0f, 1.0f);
  Changed();
}

// Stores the limit without calling Changed, unlike the setters around it.
void Rigidbody::SetMaxAngularVelocity(float w) { maxAngularVelocity_ = std::max(0.0f, w); }

void Rigidbody::SetConstraints(uint32_t c) {
  // Bits outside kFreezeAll are dropped.
  constraints_ = c & kFreezeAll;
  Changed();
}

// A registered body answers with the pose the world last stored, which can lag behind a transform
// moved by code until the next step syncs it.
Vec3 Rigidbody::position() const { return slot_ ? worldPosition_ : transform().position(); }
Quat Rigidbody::rotation() const { return slot_ ? worldRotation_ : transform().rotation(); }

Vec3 Rigidbody::velocity() const { return world_ ? world_->BodyVelocity(*this, false) : velocity_; }
Vec3 Rigidbody::angularVelocity() const { return world_ ? world_->BodyVelocity(*this, true) : angularVelocity_; }

void Rigidbody::SetVelocity(Vec3 v) {
  // Before the body first gets a world, the velocity is held in the field, where velocity() reads
  // it back.
  if (world_)
    world_->SetBodyVelocity(*this, v, false);
  else
    velocity_ = v;
}

void Rigidbody::SetAngularVelocity(Vec3 w) {
  if (world_)
    world_->SetBodyVelocity(*this, w, true);
  else
    angularVelocity_ = w;
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  // Input to an unregistered or kinematic body is discarded, not saved for when it becomes
  // dynamic.
  if (!slot_ || isKinematic_) return;
  // Each mode has its own sum, so repeated calls add up: two Force calls of 5 along x leave 10 in
  // force_.
  switch (mode) {
    case ForceMode::Force: force_ += f; break;
    case ForceMode::Impulse: impulse_ += f; break;
    case ForceMode::Acceleration: accel_ += f; break;
    case ForceMode::VelocityChange: velocityChange_ += f; break;
  }
  hasPending_ = true;
  world_->PendingForces(*this);
}

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
  if (!slot_ || isKinematic_) return;
  switch (mode) {
    case ForceMode::Force: torque_ += t; break;
    case ForceMode::Impulse: angularImpulse_ += t; break;
    case ForceMode::Acceleration: angularAccel_ += t; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += t; break;
  }
  hasPending_ = true;
  world_->PendingForces(*this);
}

bool Rigidbody::IsSleeping() const { return world_ && world_->BodySleeping(*this); }

void Rigidbody::WakeUp() {
  if (world_) world_->SetBodySleeping(*this, false);
}

void Rigidbody::Sleep() {
  if (world_) world_->SetBodySleeping(*this, true);
}

}  // namespace engine
