#pragma once
// One Bullet world per scene, stepped in the fixed step: scene.System<PhysicsWorld>().
// Each fixed step: transforms moved by code are pushed into the world, pending forces are
// applied, the world advances, dynamic bodies write their pose back, and trigger entries
// found in the step are raised (OnTriggerEnter on the components of both objects).
#include <cstdint>
#include <memory>

#include "engine/runtime/math.h"
#include "engine/runtime/scene.h"

class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Rigidbody;

struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};
  // Bullet steps per fixed step; forces added for one step act through all of them.
  int substeps = 1;
  // Sequential-impulse iterations per Bullet step.
  int solverIterations = 10;
  // A body sleeps after resting 2 s below both speeds (units/s and radians/s).
  float sleepLinearSpeed = 0.5f;
  float sleepAngularSpeed = 0.5f;
};

class PhysicsWorld final : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  const PhysicsSettings& settings() const;
  // Applies to every body from the next step on.
  void SetSettings(const PhysicsSettings& s);
  Vec3 gravity() const { return settings().gravity; }
  void SetGravity(Vec3 g);

  void OnFixedStep(float fixedDeltaTime) override;

  // Steps taken so far. A dynamic body's pose changes only in a step, so whoever watches
  // poses need look again only when this has moved on.
  uint64_t stepCount() const { return steps_; }

  // Counts for diagnostics and tests.
  int bodyCount() const;
  int colliderCount() const;
  // The Bullet world itself (benchmarks and debugging; do not add objects to it).
  btDiscreteDynamicsWorld& bullet();

 private:
  friend class Collider;
  friend class Rigidbody;
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void ColliderChanged(Collider& c);
  void AddBody(Rigidbody& rb);
  // transformAlive false: the body's object is being freed, its transform may be gone.
  void RemoveBody(Rigidbody& rb, bool transformAlive = true);
  void BodyChanged(Rigidbody& rb);
  void PendingForces(Rigidbody& rb);
  Vec3 BodyVelocity(const Rigidbody& rb, bool angular) const;
  uint64_t steps_ = 0;
  void SetBodyVelocity(Rigidbody& rb, Vec3 v, bool angular);
  bool BodySleeping(const Rigidbody& rb) const;
  void SetBodySleeping(Rigidbody& rb, bool sleep);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
