#pragma once
// Collision volumes. A collider moves with the nearest enabled Rigidbody on its object or
// above it; without one it is static (it still follows its transform when code moves it).
// A trigger collider has no physical response and reports OnTriggerEnter instead.
#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/physics/bounds.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderSlot;
}

// What the physics world builds for a collider, in world units (the object's scale applied).
struct ColliderShape {
  enum Kind { Box, Sphere, Capsule } kind = Box;
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // Box
  float radius = 0.5f;                 // Sphere, Capsule
  float halfHeight = 1.0f;             // Capsule: half the full height, caps included
  int axis = 1;                        // Capsule: 0 = x, 1 = y, 2 = z
  Vec3 center{0, 0, 0};                // offset from the object's origin, scaled, in its rotated frame
};

class Collider : public Component {
 public:
  ~Collider() override;

  // Triggers overlap instead of colliding and raise OnTriggerEnter.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool on);
  // Centre of the volume in the object's local space (before its scale).
  Vec3 center() const { return center_; }
  void SetCenter(Vec3 c);
  // Surface friction (0 or more) and bounciness in [0, 1]; two touching surfaces multiply
  // theirs, so a grippy floor may carry a friction above 1.
  float friction() const { return friction_; }
  void SetFriction(float f);
  float bounciness() const { return bounciness_; }
  void SetBounciness(float b);

  // World-space axis-aligned box around the volume, from the transform as it is now.
  Bounds bounds() const;
  // The rigid body this collider moves with (enabled and in the world), or nullptr.
  Rigidbody* attachedRigidbody() const;

  // The volume in world units for the given world scale.
  virtual ColliderShape Shape(Vec3 lossyScale) const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  Collider() = default;
  // Subclasses call this after changing their dimensions.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vec3 center_{0, 0, 0};
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  PhysicsWorld* world_ = nullptr;
  detail::ColliderSlot* slot_ = nullptr;
};

class BoxCollider final : public Collider {
 public:
  // Full size along the local axes (before the object's scale).
  Vec3 size() const { return size_; }
  void SetSize(Vec3 s);
  ColliderShape Shape(Vec3 lossyScale) const override;

 private:
  Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
 public:
  // Radius before scale; the largest axis of the object's scale applies.
  float radius() const { return radius_; }
  void SetRadius(float r);
  ColliderShape Shape(Vec3 lossyScale) const override;

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  // Full height, caps included; never less than twice the radius in effect.
  float height() const { return height_; }
  void SetHeight(float h);
  // Axis of the capsule: 0 = x, 1 = y (default), 2 = z.
  int direction() const { return direction_; }
  void SetDirection(int axis);
  ColliderShape Shape(Vec3 lossyScale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
