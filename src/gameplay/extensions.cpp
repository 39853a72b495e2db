/*
 * Places one domino relative to another transform, or measures a collider, without keeping any
 * state between calls.
 */
#include "gameplay/extensions.h"

#include "engine/runtime/transform.h"
#include "engine/physics/physics.h"
#include "gameplay/domino.h"

void Extensions::TransformVerticalStart(engine::Transform& transform, const engine::Transform& targetTransform) {
  transform.SetPosition(targetTransform.position());
}

void Extensions::TransformVerticalOrder(engine::Transform& transform, const Domino& domino,
                                        const engine::Transform& lastElementTransform) {
  const engine::Vec3 p = lastElementTransform.localPosition();
  // With the last element at local y 3 and a dominoLength of 0.5, the new one lands at y 4.
  transform.SetLocalPosition({p.x, p.y + 2 * domino.dominoLength, p.z});
  transform.SetEulerAngles(lastElementTransform.eulerAngles());
}

float Extensions::GetColliderLengthYAxis(const engine::Collider& collider) { return collider.bounds().size().z; }
