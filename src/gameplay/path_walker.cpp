/*
 * Advances a distance along the path each frame and places the object from it. Start and
 * OnPathChanged both derive that distance from the object's current position.
 */
#include "gameplay/path_walker.h"

#include <algorithm>

#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"

void PathWalker::Start() {
  auto p = path;
  if (!p) return;
  p->pathUpdated.Add<&PathWalker::OnPathChanged>(this);
  // Starts from the path point nearest to where the object was placed, not from distance 0.
  distanceTravelled = p->GetClosestDistanceAlongPath(transform().position());
}

void PathWalker::Update() {
  auto p = path;
  if (!p) return;
  distanceTravelled += speed * engine::Time::deltaTime();
  // Held at the ends, so a walker stopped by the path's end starts back from there.
  if (endOfPathInstruction == engine::EndOfPathInstruction::Stop)
    distanceTravelled = std::clamp(distanceTravelled, 0.0f, p->length());
  transform().SetLocalPosition(p->GetPointAtDistance(distanceTravelled, endOfPathInstruction));
  const engine::Vec3 e = engine::QuatToEuler(p->GetRotationAtDistance(distanceTravelled, endOfPathInstruction));
  // The path's rotation is kept except for a further 90 degrees added to the Z angle.
  transform().SetEulerAngles({e.x, e.y, e.z + 90});
}

void PathWalker::OnPathChanged() {
  if (auto p = path) distanceTravelled = p->GetClosestDistanceAlongPath(transform().position());
}
