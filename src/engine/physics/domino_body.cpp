/*
 * Provides the physics settings for a domino world and equips a game object with a domino's
 * collider and body.
 */
#include "engine/physics/domino_body.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics {

PhysicsSettings DominoWorldSettings() {
  PhysicsSettings s;
  s.gravity = Vec3(0, -kDominoGravity, 0);
  s.substeps = 1;
  s.solverIterations = 10;
  return s;
}

Rigidbody& AddDominoBody(GameObject& go) {
  auto& box = go.AddComponent<BoxCollider>();
  box.SetSize(kDominoSize);
  box.SetCenter(kDominoCenter);
  box.SetFriction(kDominoFriction);
  box.SetBounciness(kDominoBounciness);
  // Colliders are built at the next step, so the box joins this body without first entering the
  // world as static.
  auto& rb = go.AddComponent<Rigidbody>();
  rb.SetMass(kDominoMass);
  rb.SetKinematic(true);
  rb.SetUseGravity(false);
  return rb;
}

}  // namespace engine::physics
