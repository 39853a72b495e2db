#pragma once
// A body moved by the physics world. Dynamic bodies are driven by forces, gravity and
// contacts and write their pose back to the transform after each step; kinematic bodies
// follow their transform (moved by code or tweens) and push dynamic ones out of the way.
// The body's shape is made of the enabled, non-trigger colliders on its object and below.
#include <cstdint>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/runtime/multicast.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodySlot;
}

enum class ForceMode {
  Force,           // newtons, spread over the next physics step (mass matters)
  Impulse,         // newton-seconds, applied at once at the next step (mass matters)
  Acceleration,    // units/s², over the next step, whatever the mass
  VelocityChange,  // units/s, at once at the next step, whatever the mass
};

// Axes a body may not move along or turn about (world axes), combinable with |.
enum RigidbodyConstraints : uint32_t {
  kConstraintsNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;

  // Mass in kilograms (> 0).
  float mass() const { return mass_; }
  void SetMass(float kg);
  // A kinematic body is moved only by its transform; switching back makes it dynamic at rest.
  bool isKinematic() const { return isKinematic_; }
  void SetKinematic(bool on);
  // Whether the world's gravity pulls this body.
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  // Linear and angular damping in [0, 1] (fraction of velocity lost per second).
  float drag() const { return drag_; }
  void SetDrag(float d);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float d);
  // Cap on the angular speed in radians per second (7 by default).
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  uint32_t constraints() const { return constraints_; }
  void SetConstraints(uint32_t c);

  // The object's world pose as the physics world last saw or wrote it (the transform's while
  // the body is out of a world); cheaper to read than the transform for many bodies.
  Vec3 position() const;
  Quat rotation() const;

  // World velocity in units per second; a kinematic body reports the speed it is moved at.
  Vec3 velocity() const;
  void SetVelocity(Vec3 v);
  // World angular velocity in radians per second (axis times rate).
  Vec3 angularVelocity() const;
  void SetAngularVelocity(Vec3 w);

  // Forces act on dynamic bodies only and wake them. Force and Acceleration last for one
  // physics step; a torque turns the body about the world axis it points along.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

  // Resting bodies sleep (cost nothing) until touched, pushed or moved.
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();
  // Raised after a physics step in which this dynamic body, asleep before it, moved again
  // (a contact, a force, a wake-up, a move of its transform or of a parent), after the first
  // step of a body switched from kinematic to dynamic, and when it
  // leaves the world asleep (switched off or destroyed: nothing holds it at rest any more).
  // Something that looks at many bodies can leave the sleeping ones alone until then.
  Multicast<> onWake;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  void Changed();  // a setting the world must apply

  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  uint32_t constraints_ = kConstraintsNone;
  // Kept while the body is out of the world, and handed over when it enters.
  Vec3 velocity_{0, 0, 0};
  Vec3 angularVelocity_{0, 0, 0};
  // Accumulated until the next step.
  Vec3 force_{0, 0, 0}, accel_{0, 0, 0}, impulse_{0, 0, 0}, velocityChange_{0, 0, 0};
  Vec3 torque_{0, 0, 0}, angularAccel_{0, 0, 0}, angularImpulse_{0, 0, 0}, angularVelocityChange_{0, 0, 0};
  bool hasPending_ = false;
  // The pose the world last gave or took, for position() and rotation().
  Vec3 worldPosition_{0, 0, 0};
  Quat worldRotation_{1, 0, 0, 0};
  PhysicsWorld* world_ = nullptr;
  detail::BodySlot* slot_ = nullptr;
};

}  // namespace engine
