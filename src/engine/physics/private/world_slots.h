#pragma once
// Private to the physics folder: what the world keeps for each registered collider and body.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/math.h"
#include "engine/runtime/transform.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace engine::detail {

struct BodySlot;

struct ColliderSlot {
  Collider* collider = nullptr;
  uint32_t id = 0;            // never reused, so a re-enabled collider enters triggers anew
  BodySlot* owner = nullptr;  // the rigid body it moves with (a solid part or a riding trigger)
  bool part = false;          // a solid part of the owner's shape
  bool trigger = false;
  // Static colliders and triggers have their own Bullet object.
  std::unique_ptr<btCollisionObject> object;
  std::shared_ptr<btCollisionShape> shape;
  btTransform local = btTransform::getIdentity();  // volume relative to the object's pose
  int listIndex = -1;  // in the world's list of own objects
  int triggerIndex = -1;
  int pendingIndex = -1;  // waiting to be built at the next step
  int slotIndex = -1;     // in the world's list of every registered collider
  uint64_t stamp = 0;
  Vec3 scale{1, 1, 1};
};

// Watches its body's transform: a move (by code, a tween or a parent) queues the body for
// the next step's sync, so the step looks only at bodies that moved.
struct BodySlot final : TransformObserver {
  void OnTransformMoved(Transform& moved) override {
    if (writingBack && &moved == transform) return;  // the world's own write
    if (movedIndex >= 0) return;
    movedIndex = static_cast<int>(movedList->size());
    movedList->push_back(this);
  }
  std::vector<BodySlot*>* movedList = nullptr;  // the world's
  int movedIndex = -1;
  bool writingBack = false;

  Rigidbody* rb = nullptr;
  Transform* transform = nullptr;  // the body's object's
  btRigidBody* body = nullptr;     // in the world's pool
  std::shared_ptr<btCollisionShape> shape;
  std::vector<std::shared_ptr<btCollisionShape>> childShapes;  // kept alive for a compound
  std::vector<ColliderSlot*> parts;
  std::vector<ColliderSlot*> riders;
  // Pose of the Bullet body relative to the object's (a single collider's centre).
  btTransform offset = btTransform::getIdentity();
  btTransform offsetInverse = btTransform::getIdentity();
  Vec3 scale{1, 1, 1};
  bool inWorld = false;
  bool dynamic = false;
  bool pendingForces = false;
  // A kinematic body at rest is held as a Bullet static object, which the world's per-step
  // loops skip; it turns kinematic again as soon as it is moved or woken.
  bool parked = false;
  int group = 0, mask = 0;
  int awakeIndex = -1;  // in the world's list of awake kinematic bodies
  int listIndex = -1;     // in the world's list of bodies
  int dynamicIndex = -1;  // in the world's list of dynamic bodies
  int dirtyIndex = -1;    // in the world's list of bodies to rebuild
  // Asleep and far from anything that moves: out of the Bullet world (whose every step walks
  // all its objects), kept in the world's tree of dormant boxes until something comes near.
  btDbvtNode* dormantLeaf = nullptr;
  int restingIndex = -1;  // in the world's list of bodies that may go dormant
};

}  // namespace engine::detail
