/*
 * Supplies the shared physics settings and the collider and body of a domino. A new body is
 * kinematic and without gravity, so it holds its place until both are changed.
 */
#include "gameplay/domino_body.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace gameplay {

engine::PhysicsSettings DominoWorldSettings() {
  engine::PhysicsSettings s;
  // kDominoGravity is a magnitude; the minus makes it pull down.
  s.gravity = Vec3(0, -kDominoGravity, 0);
  s.substeps = kDominoSubsteps;
  s.solverIterations = 10;
  return s;
}

engine::Rigidbody& AddDominoBody(engine::GameObject& go) {
  auto& box = go.AddComponent<engine::BoxCollider>();
  box.SetSize(kDominoSize);
  box.SetCenter(kDominoCenter);
  box.SetFriction(kDominoFriction);
  box.SetBounciness(kDominoBounciness);
  auto& rb = go.AddComponent<engine::Rigidbody>();
  rb.SetMass(kDominoMass);
  rb.SetMaxAngularVelocity(kDominoMaxSpin);
  rb.SetKinematic(true);
  rb.SetUseGravity(false);
  return rb;
}

}  // namespace gameplay
