#pragma once
// Placement helpers for stacking dominoes.
namespace engine {
class Transform;
class Collider;
}  // namespace engine
class Domino;

class Extensions {
 public:
  // World position of `transform` := that of `targetTransform`; rotation and scale untouched.
  static void TransformVerticalStart(engine::Transform& transform, const engine::Transform& targetTransform);
  // Puts `transform` 2 x domino.dominoLength above `lastElementTransform` in their (shared)
  // parent's space, with the same world Euler angles.
  static void TransformVerticalOrder(engine::Transform& transform, const Domino& domino,
                                     const engine::Transform& lastElementTransform);
  // The Z extent (not the Y extent) of the collider's world-space bounding box.
  static float GetColliderLengthYAxis(const engine::Collider& collider);
};
