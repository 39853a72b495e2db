/*
 * Registers colliders with the scene's PhysicsWorld and turns their local dimensions into
 * world-unit shapes. Setters bring input into range, store it and call ShapeChanged, which tells
 * the world only while the collider holds a slot. The Shape overrides apply the object's scale,
 * and bounds() builds its box from the same result.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/game_object.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "world_slots.h"

namespace engine {

namespace {
float MaxAbs2(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
}  // namespace

Collider::~Collider() {
  // PhysicsWorld's destructor nulls both pointers, so a collider that outlives its world skips
  // this call.
  if (slot_ && world_) world_->RemoveCollider(*this);
}

void Collider::OnEnable() {
  world_ = &scene().System<PhysicsWorld>();
  world_->AddCollider(*this);
}

void Collider::OnDisable() {
  if (slot_ && world_) world_->RemoveCollider(*this);
}

void Collider::OnDestroy() { OnDisable(); }

void Collider::ShapeChanged() {
  if (slot_ && world_) world_->ColliderChanged(*this);
}

void Collider::SetTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  ShapeChanged();
}

void Collider::SetCenter(Vec3 c) {
  center_ = c;
  ShapeChanged();
}

void Collider::SetFriction(float f) {
  friction_ = std::max(f, 0.0f);
  ShapeChanged();
}

void Collider::SetBounciness(float b) {
  bounciness_ = std::clamp(b, 0.0f, 1.0f);
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const { return slot_ && slot_->owner ? slot_->owner->rb : nullptr; }

Bounds Collider::bounds() const {
  const Transform& t = transform();
  ColliderShape s = Shape(t.lossyScale());
  Quat q = t.rotation();
  // Shape has already scaled the centre, so only the rotation is left to apply.
  Vec3 c = t.position() + q * s.center;
  glm::mat3 r = glm::mat3_cast(q);
  // Absolute matrix entries map half sizes to those of the enclosing axis-aligned box: (1, 2, 1)
  // turned 90 degrees about z gives (2, 1, 1).
  glm::mat3 a(glm::abs(r[0]), glm::abs(r[1]), glm::abs(r[2]));
  switch (s.kind) {
    case ColliderShape::Box:
      return Bounds(c, 2.0f * (a * s.halfExtents));
    case ColliderShape::Sphere:
      return Bounds(c, Vec3(2.0f * s.radius));
    case ColliderShape::Capsule: {
      Vec3 axis(0);
      // Half the segment between the cap centres. Only this part turns with the object; the radius
      // is added after rotation because a sphere reaches equally far in every direction.
      axis[s.axis] = std::max(0.0f, s.halfHeight - s.radius);
      return Bounds(c, 2.0f * (a * axis + Vec3(s.radius)));
    }
  }
  return Bounds(c, Vec3(0));
}

void BoxCollider::SetSize(Vec3 s) {
  size_ = glm::abs(s);
  ShapeChanged();
}

ColliderShape BoxCollider::Shape(Vec3 scale) const {
  ColliderShape s;
  s.kind = ColliderShape::Box;
  // A mirrored scale still gives positive extents (size 1 at scale -2 gives 1), while the centre
  // keeps the sign and moves to the other side.
  s.halfExtents = glm::abs(size_ * scale) * 0.5f;
  s.center = center() * scale;
  return s;
}

void SphereCollider::SetRadius(float r) {
  radius_ = std::fabs(r);
  ShapeChanged();
}

ColliderShape SphereCollider::Shape(Vec3 scale) const {
  ColliderShape s;
  s.kind = ColliderShape::Sphere;
  s.radius = radius_ * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  s.center = center() * scale;
  return s;
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = std::fabs(r);
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = std::fabs(h);
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  ShapeChanged();
}

ColliderShape CapsuleCollider::Shape(Vec3 scale) const {
  ColliderShape s;
  s.kind = ColliderShape::Capsule;
  s.axis = direction_;
  int u = (direction_ + 1) % 3, v = (direction_ + 2) % 3;
  s.radius = radius_ * MaxAbs2(scale[u], scale[v]);
  // The radius is a floor for the half height: height 2 and radius 0.5 along y at scale (3, 1, 1)
  // give radius 1.5 and half height 1.5, a sphere.
  s.halfHeight = std::max(0.5f * height_ * std::fabs(scale[direction_]), s.radius);
  s.center = center() * scale;
  return s;
}

}  // namespace engine
