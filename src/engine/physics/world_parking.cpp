// Parking and dormancy: what rests costs the steps nothing.
#include "world_impl.h"

namespace engine {

using namespace detail;

// ---- dormancy ----------------------------------------------------------------------
//
// Bullet walks every object of its world several times a step, asleep or not: a level's
// line of thousands of dominoes, standing asleep before the wave or frozen behind it, would
// cost each step in proportion to its length. A body that sleeps with nothing awake near
// it leaves the Bullet world and waits in a tree of boxes; before each step, every box an
// awake body may sweep in the step brings back the sleepers it reaches, so they are in the
// world, asleep as they were, before anything can touch them. Bodies touching a trigger,
// carrying one, or with anything pending stay in.

// Static and sleeping kinematic bodies meet the rest of the world alike (no speed, no
// waking of what touches them), so the swap changes no outcome.
void PhysicsWorld::Impl::Park(BodySlot* b) {
  btRigidBody& body = *b->body;
  world.removeRigidBody(&body);
  body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                         btCollisionObject::CF_STATIC_OBJECT);
  world.addRigidBody(&body, b->group, b->mask);
  b->parked = true;
  TrackKinematic(b, false);
  Rest(b);
}

void PhysicsWorld::Impl::Unpark(BodySlot* b) {
  Return(b);
  if (!b->parked) return;
  btRigidBody& body = *b->body;
  world.removeRigidBody(&body);
  body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                         btCollisionObject::CF_KINEMATIC_OBJECT);
  world.addRigidBody(&body, b->group, b->mask);
  body.forceActivationState(ACTIVE_TAG);
  body.setDeactivationTime(0);
  b->parked = false;
  TrackKinematic(b, true);
}

void PhysicsWorld::Impl::ParkResting() {
  for (size_t i = awakeKinematics.size(); i-- > 0;)
    if (i < awakeKinematics.size() && !awakeKinematics[i]->body->isActive()) Park(awakeKinematics[i]);
}

void PhysicsWorld::Impl::Rest(BodySlot* b) {
  if (b->restingIndex >= 0 || b->dormantLeaf) return;
  b->restingIndex = static_cast<int>(resting.size());
  resting.push_back(b);
}

void PhysicsWorld::Impl::Unrest(BodySlot* b) {
  if (b->restingIndex < 0) return;
  resting[static_cast<size_t>(b->restingIndex)] = nullptr;
  b->restingIndex = -1;
}

btDbvtVolume PhysicsWorld::Impl::BoxOf(const btCollisionObject& o) {
  const btBroadphaseProxy* p = o.getBroadphaseHandle();
  return btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
}

// A trigger sleeps like a static volume: Bullet then leaves it out of its per-step box
// refresh and out of the moving set of its broadphase. Anything moving still meets it (one
// side awake is enough); for the step after it is placed or moved it is awake, so that it
// also meets what sleeps there.
void PhysicsWorld::Impl::LookOnce(btCollisionObject* trigger) {
  trigger->forceActivationState(ACTIVE_TAG);
  lookingTriggers.push_back(trigger);
}

void PhysicsWorld::Impl::TriggersSleep() {
  for (btCollisionObject* o : lookingTriggers) o->forceActivationState(ISLAND_SLEEPING);
  lookingTriggers.clear();
}

// Counts as awake at the next step: a static volume or trigger just placed or moved.
void PhysicsWorld::Impl::NearBox(const btCollisionObject& o) {
  btDbvtVolume box = BoxOf(o);
  box.Expand(btVector3(1, 1, 1) * kNear);
  movedColliderBoxes.push_back(box);
}

void PhysicsWorld::Impl::Retire(BodySlot* b) {
  Unrest(b);
  btRigidBody& body = *b->body;
  btDbvtVolume box = BoxOf(body);
  world.removeRigidBody(&body);
  b->dormantLeaf = dormantTree.insert(box, b);
  ListDynamic(b, false);
  ++dormantInserts;
}

// Back into the Bullet world as it left it (asleep, at the same pose).
void PhysicsWorld::Impl::Return(BodySlot* b) {
  if (!b->dormantLeaf) return;
  dormantTree.remove(b->dormantLeaf);
  b->dormantLeaf = nullptr;
  world.addRigidBody(b->body, b->group, b->mask);
  if (b->dynamic) ListDynamic(b, true, false);
  Rest(b);
}

// The box an awake body may cover in the coming step of `dt`, widened by kNear.
btDbvtVolume PhysicsWorld::Impl::Sweep(const btRigidBody& body, btScalar dt) {
  // From the box the world holds and the one at its pose now: code may have moved it since
  // the last step, and the world's box follows only in the step.
  btVector3 lo, hi;
  body.getCollisionShape()->getAabb(body.getWorldTransform(), lo, hi);
  btDbvtVolume box;
  Merge(BoxOf(body), btDbvtVolume::FromMM(lo, hi), box);
  const btVector3 half = (box.Maxs() - box.Mins()) * 0.5f;
  const btScalar reach = (body.getLinearVelocity().length() + body.getAngularVelocity().length() * half.length()) * 2 * dt;
  box.Expand(btVector3(1, 1, 1) * (reach + kNear));
  return box;
}

// Brings back the sleepers in `box`. A returned dynamic body may be woken and push its own
// sleeping neighbours, so its surroundings count as awake too (static-parked ones move
// nothing).
void PhysicsWorld::Impl::ReturnNear(btDbvtVolume box) {
  if (!dormantTree.m_root) return;
  Reached reached;
  reached.out = &returning;
  returning.clear();
  dormantTree.collideTVNoStackAlloc(dormantTree.m_root, box, dormantStack, reached);
  for (BodySlot* b : returning) {
    if (!b->dormantLeaf) continue;
    btDbvtVolume near = b->dormantLeaf->volume;
    Return(b);
    if (!b->dynamic) continue;
    near.Expand(btVector3(1, 1, 1) * kNear);
    awakeBoxes.push_back(near);
  }
}

// Before a step, once transforms are synced: sleepers near what moves come back, and
// resting bodies far from it leave.
void PhysicsWorld::Impl::Doze(float dt) {
  for (BodySlot* b : pending)
    if (b) Return(b);
  awakeBoxes.clear();
  for (const Dynamic& d : dynamics)
    if (d.body->isActive()) awakeBoxes.push_back(Sweep(*d.body, dt));
  for (BodySlot* b : awakeKinematics) awakeBoxes.push_back(Sweep(*b->body, dt));
  for (const Moved& m : moved) {
    // The box at the pose it is moved to (the world still holds the one it leaves).
    btVector3 lo, hi;
    m.slot->body->getCollisionShape()->getAabb(m.to, lo, hi);
    btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    box.Expand(btVector3(1, 1, 1) * kNear);
    awakeBoxes.push_back(box);
  }
  for (const btDbvtVolume& box : movedColliderBoxes) awakeBoxes.push_back(box);
  movedColliderBoxes.clear();
  for (size_t i = 0; i < awakeBoxes.size(); ++i) ReturnNear(awakeBoxes[i]);  // grows as it goes

  if (resting.empty()) return;
  touching.clear();
  for (uint64_t key : overlaps) {
    touching.push_back(static_cast<uint32_t>(key >> 32));
    touching.push_back(static_cast<uint32_t>(key));
  }
  std::sort(touching.begin(), touching.end());
  size_t kept = 0;
  for (BodySlot* b : resting) {
    if (!b) continue;
    b->restingIndex = -1;
    if (!b->inWorld || b->body->isActive()) continue;  // woken: rests again when it sleeps
    if (!CanRetire(b)) {
      b->restingIndex = static_cast<int>(kept);
      resting[kept++] = b;
      continue;
    }
    Retire(b);
  }
  resting.resize(kept);
  // Boxes inserted one by one along a line make a deep tree at its newest end, which is where
  // the queries are; build it again once enough have come in.
  if (dormantInserts > 32 + dormantTree.m_leaves / 32) {
    dormantTree.optimizeTopDown(8);  // (its default finishes groups of 128 in cubic time)
    dormantInserts = 0;
  }
}

bool PhysicsWorld::Impl::CanRetire(BodySlot* b) {
  if (b->parts.empty() || !b->riders.empty() || b->pendingForces || b->movedIndex >= 0 || b->dirtyIndex >= 0)
    return false;
  for (ColliderSlot* p : b->parts)
    if (std::binary_search(touching.begin(), touching.end(), p->id)) return false;
  const btDbvtVolume box = BoxOf(*b->body);
  for (const btDbvtVolume& awake : awakeBoxes)
    if (Intersect(box, awake)) return false;
  return true;
}

}  // namespace engine
