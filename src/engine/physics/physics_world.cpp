#include "engine/physics/physics_world.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/runtime/callback.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/log.h"
#include "engine/runtime/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_slots.h"

namespace engine {

using detail::BodySlot;
using detail::ColliderSlot;

namespace {

// Broadphase groups. Static and kinematic volumes never pair with each other; triggers pair
// with whatever could raise an entry (one side must have a rigid body).
enum Group : int {
  kGroupDynamic = 1,
  kGroupStatic = 2,
  kGroupKinematic = 4,
  kGroupTrigger = 8,       // a trigger without a rigid body
  kGroupBodyTrigger = 16,  // a trigger riding on a rigid body
  kGroupAll = 31,
};
constexpr int kMaskDynamic = kGroupAll;
constexpr int kMaskStatic = kGroupDynamic | kGroupBodyTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupTrigger | kGroupBodyTrigger;
constexpr int kMaskTrigger = kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
constexpr int kMaskBodyTrigger = kGroupAll;

// What a Bullet object's user index says its user pointer is.
enum ObjectKind : int { kKindBody = 1, kKindCollider = 2 };

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

btTransform WorldPose(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

// Changes whenever the transform or any ancestor changes its local pose or the chain of
// parents changes; cheaper than comparing world matrices every step.
uint64_t Stamp(const Transform& t) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const Transform* p = &t; p; p = p->parent()) {
    h = (h ^ p->version()) * 0x100000001b3ull;
    h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 0x100000001b3ull;
  }
  return h;
}


using ShapeKey = std::tuple<int, float, float, float, int>;

ShapeKey KeyOf(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Box:
      return {0, s.halfExtents.x, s.halfExtents.y, s.halfExtents.z, 0};
    case ColliderShape::Sphere:
      return {1, s.radius, 0, 0, 0};
    case ColliderShape::Capsule:
      return {2, s.radius, s.halfHeight, 0, s.axis};
  }
  return {};
}

btCollisionShape* MakeShape(const ColliderShape& s) {
  constexpr float kTiny = 1e-4f;
  switch (s.kind) {
    case ColliderShape::Box: {
      Vec3 he = glm::max(glm::abs(s.halfExtents), Vec3(kTiny));
      auto* box = new btBoxShape(ToBt(he));
      // The margin lies inside the box; keep it from eating thin panels.
      box->setMargin(std::min(0.04f, 0.5f * std::min({he.x, he.y, he.z})));
      return box;
    }
    case ColliderShape::Sphere:
      return new btSphereShape(std::max(kTiny, s.radius));
    case ColliderShape::Capsule: {
      float r = std::max(kTiny, s.radius);
      float cylinder = std::max(0.0f, 2.0f * (s.halfHeight - r));
      if (s.axis == 0) return new btCapsuleShapeX(r, cylinder);
      if (s.axis == 2) return new btCapsuleShapeZ(r, cylinder);
      return new btCapsuleShape(r, cylinder);
    }
  }
  return new btSphereShape(kTiny);
}

// World poses of transforms, with the last parent's world values kept: the bodies of a
// carried stack move together and share a parent, and each would otherwise walk the same
// chain three times. The arithmetic is that of Transform::position(), rotation() and
// lossyScale(), so the results are the same to the bit. Valid while no transform changes.
class ParentPose {
 public:
  void Of(const Transform& t, Vec3& position, Quat& rotation, Vec3& scale) {
    const Transform* p = t.parent();
    if (!p) {
      position = t.localPosition();
      rotation = t.localRotation();
      scale = t.localScale();
      return;
    }
    if (p != parent_) {
      parent_ = p;
      matrix_ = p->localToWorldMatrix();
      rotation_ = p->rotation();
      scale_ = p->lossyScale();
    }
    position = Vec3(matrix_ * Vec4(t.localPosition(), 1));
    rotation = rotation_ * t.localRotation();
    scale = scale_ * t.localScale();
  }

 private:
  const Transform* parent_ = nullptr;
  Mat4 matrix_{1};
  Quat rotation_{1, 0, 0, 0};
  Vec3 scale_{1, 1, 1};
};

void Interpolate(const btTransform& a, const btTransform& b, float t, btTransform& out) {
  out.setOrigin(a.getOrigin().lerp(b.getOrigin(), t));
  out.setRotation(a.getRotation().slerp(b.getRotation(), t));
}

// Bullet walks every body several times a step; keeping them side by side in memory, as a
// hand-written Bullet program would, spares it the cache misses of bodies scattered among
// game objects.
class BodyPool {
 public:
  BodyPool() = default;
  BodyPool(const BodyPool&) = delete;
  BodyPool& operator=(const BodyPool&) = delete;
  btRigidBody* Make(const btRigidBody::btRigidBodyConstructionInfo& info) {
    if (free_.empty()) {
      chunks_.push_back(std::make_unique<Cell[]>(kChunk));
      Cell* c = chunks_.back().get();
      for (int i = kChunk - 1; i >= 0; --i) free_.push_back(&c[i]);
    }
    Cell* cell = free_.back();
    free_.pop_back();
    return new (cell->bytes) btRigidBody(info);
  }
  void Release(btRigidBody* b) {
    b->~btRigidBody();
    free_.push_back(reinterpret_cast<Cell*>(b));
  }

 private:
  static constexpr int kChunk = 256;
  struct Cell {
    alignas(16) unsigned char bytes[sizeof(btRigidBody)];
  };
  std::vector<std::unique_ptr<Cell[]>> chunks_;
  std::vector<Cell*> free_;
};

// Bullet predicts the motion of every dynamic body each step, asleep or not. A sleeping body
// has no velocity (Bullet zeroes it), so its prediction is its pose, and nothing reads it
// before the body is woken and predicted again; a line of thousands of dominoes standing
// asleep ahead of the wave need not be walked each step.
class World final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); i++) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
      body->applyDamping(timeStep);
      body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
  }
};

}  // namespace

struct PhysicsWorld::Impl {
  explicit Impl(Scene& s) : scene(s) {
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
    // Sleeping and static objects keep their boxes; the world refreshes moved ones itself.
    world.setForceUpdateAllAabbs(false);
    Apply();
  }

  void Apply() {
    world.setGravity(ToBt(settings.gravity));
    world.getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
  }

  Scene& scene;
  PhysicsSettings settings;
  // Declared before the world so that they outlive it (the broadphase calls the callback
  // while the world tears down).
  btGhostPairCallback ghostCallback;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  World world{&dispatcher, &broadphase, &solver, &config};
  btSphereShape emptyShape{0.01f};

  BodyPool pool;  // before the slots that point into it
  std::vector<std::unique_ptr<BodySlot>> bodies;
  // Bodies whose transform moved since the last step (entries of removed bodies are null).
  std::vector<BodySlot*> movedBodies, syncing;

  // The body has just read its pose: nothing left to sync.
  void Synced(BodySlot* b) {
    if (b->movedIndex < 0) return;
    movedBodies[static_cast<size_t>(b->movedIndex)] = nullptr;
    b->movedIndex = -1;
  }

  struct Dynamic {
    btRigidBody* body;
    BodySlot* slot;
    bool awakeLast;
  };
  std::vector<Dynamic> dynamics;
  std::vector<BodySlot*> awakeKinematics;
  std::vector<BodySlot*> dirty;
  std::vector<BodySlot*> pending;
  std::vector<std::unique_ptr<ColliderSlot>> colliders;  // unordered; each slot knows its index
  std::vector<ColliderSlot*> owned;                      // static colliders and triggers
  std::vector<ColliderSlot*> triggers;
  std::vector<ColliderSlot*> pendingColliders;
  uint32_t nextId = 1;
  std::map<ShapeKey, std::weak_ptr<btCollisionShape>> shapeCache;

  struct Moved {
    BodySlot* slot;
    btTransform from, to;
  };
  std::vector<Moved> moved;  // kinematic bodies moved by their transform this step
  std::vector<Ref<Rigidbody>> woken;  // with onWake subscribers
  btDbvt dormantTree;                 // boxes of the bodies out of the Bullet world
  btNodeStack dormantStack;
  int dormantInserts = 0;             // since the tree was last built
  std::vector<BodySlot*> resting;     // asleep in the world, may leave it (holes are null)
  std::vector<BodySlot*> returning;
  std::vector<btDbvtVolume> awakeBoxes, movedColliderBoxes;
  std::vector<uint32_t> touching;  // ids of colliders in a trigger overlap
  std::vector<btCollisionObject*> lookingTriggers;  // awake for this step only
  std::vector<ColliderSlot*> rescaled;

  struct Overlap {
    uint64_t key;
    ColliderSlot* trigger;
    ColliderSlot* other;
    bool operator<(const Overlap& o) const { return key < o.key; }
  };
  std::vector<uint64_t> overlaps;  // pair keys overlapping after the last step, sorted
  std::vector<Overlap> current;
  std::vector<uint64_t> currentKeys;
  btManifoldArray manifolds;

  // ---- shapes ------------------------------------------------------------------------

  std::shared_ptr<btCollisionShape> Shape(const ColliderShape& s) {
    ShapeKey key = KeyOf(s);
    auto it = shapeCache.find(key);
    if (it != shapeCache.end())
      if (auto live = it->second.lock()) return live;
    std::shared_ptr<btCollisionShape> made(MakeShape(s));
    shapeCache[key] = made;
    if (shapeCache.size() > 256)
      for (auto i = shapeCache.begin(); i != shapeCache.end();) i = i->second.expired() ? shapeCache.erase(i) : std::next(i);
    return made;
  }

  // ---- ownership ---------------------------------------------------------------------

  static BodySlot* FindOwner(const Collider& c) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
      if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->slot_) return rb->slot_;
    return nullptr;
  }

  void MarkDirty(BodySlot* b) {
    if (b->dirtyIndex >= 0) return;
    b->dirtyIndex = static_cast<int>(dirty.size());
    dirty.push_back(b);
  }

  template <class T>
  static void EraseFrom(std::vector<T*>& v, T* item) {
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
  }

  void Attach(ColliderSlot* s) {
    Collider& c = *s->collider;
    s->owner = FindOwner(c);
    s->trigger = c.isTrigger();
    if (s->trigger) {
      if (s->owner) s->owner->riders.push_back(s);
      Pend(s);
    } else if (s->owner) {
      s->part = true;
      s->owner->parts.push_back(s);
      MarkDirty(s->owner);
    } else {
      Pend(s);
    }
  }

  // Own objects are built at the next step: a collider whose rigid body is added right after
  // it (the usual order on an object) then never enters the world as a static one.
  void Pend(ColliderSlot* s) {
    if (s->pendingIndex >= 0) return;
    s->pendingIndex = static_cast<int>(pendingColliders.size());
    pendingColliders.push_back(s);
  }

  void Detach(ColliderSlot* s) {
    if (s->pendingIndex >= 0) {
      pendingColliders[static_cast<size_t>(s->pendingIndex)] = nullptr;
      s->pendingIndex = -1;
    }
    if (s->object) {
      EraseFrom(lookingTriggers, s->object.get());
      world.removeCollisionObject(s->object.get());
      s->object.reset();
      RemoveOwned(s);
    }
    s->shape.reset();
    if (BodySlot* b = s->owner) {
      EraseFrom(b->parts, s);
      EraseFrom(b->riders, s);
      if (s->part) MarkDirty(b);
    }
    s->owner = nullptr;
    s->part = false;
  }

  void RemoveOwned(ColliderSlot* s) {
    if (s->listIndex >= 0) {
      owned[s->listIndex] = owned.back();
      owned[s->listIndex]->listIndex = s->listIndex;
      owned.pop_back();
      s->listIndex = -1;
    }
    if (s->triggerIndex >= 0) {
      triggers[s->triggerIndex] = triggers.back();
      triggers[s->triggerIndex]->triggerIndex = s->triggerIndex;
      triggers.pop_back();
      s->triggerIndex = -1;
    }
  }

  // A static collider or a trigger: its own Bullet object placed at its transform.
  void BuildOwn(ColliderSlot* s) {
    Collider& c = *s->collider;
    Transform& t = c.transform();
    s->scale = t.lossyScale();
    ColliderShape desc = c.Shape(s->scale);
    s->shape = Shape(desc);
    s->local = btTransform(btQuaternion::getIdentity(), ToBt(desc.center));
    if (s->trigger) {
      auto* ghost = new btPairCachingGhostObject();
      ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      s->object.reset(ghost);
    } else {
      s->object = std::make_unique<btCollisionObject>();
      s->object->setCollisionFlags(s->object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
      s->object->setFriction(c.friction());
      s->object->setRestitution(c.bounciness());
    }
    btCollisionObject* o = s->object.get();
    o->setCollisionShape(s->shape.get());
    o->setWorldTransform(WorldPose(t) * s->local);
    o->setUserPointer(s);
    o->setUserIndex(kKindCollider);
    s->stamp = Stamp(t);
    if (s->trigger) {
      world.addCollisionObject(o, s->owner ? kGroupBodyTrigger : kGroupTrigger,
                               s->owner ? kMaskBodyTrigger : kMaskTrigger);
      s->triggerIndex = static_cast<int>(triggers.size());
      triggers.push_back(s);
      LookOnce(o);
    } else {
      world.addCollisionObject(o, kGroupStatic, kMaskStatic);
      // Static volumes need no box refresh each step; moves refresh it explicitly.
      o->setActivationState(ISLAND_SLEEPING);
    }
    // A new trigger must meet the sleepers it was put on.
    NearBox(*o);
    s->listIndex = static_cast<int>(owned.size());
    owned.push_back(s);
  }

  // ---- bodies ------------------------------------------------------------------------

  void RebuildBody(BodySlot* b) {
    Rigidbody& rb = *b->rb;
    btRigidBody& body = *b->body;
    Return(b);
    if (b->inWorld) {
      world.removeRigidBody(&body);
      b->inWorld = false;
    }
    Transform& t = rb.transform();
    b->scale = t.lossyScale();
    b->childShapes.clear();
    b->offset.setIdentity();
    float friction = 0.6f, bounciness = 0.0f;
    if (!b->parts.empty()) {
      friction = b->parts[0]->collider->friction();
      bounciness = b->parts[0]->collider->bounciness();
    }
    if (b->parts.empty()) {
      b->shape.reset();
      body.setCollisionShape(&emptyShape);
    } else if (b->parts.size() == 1 && &b->parts[0]->collider->gameObject() == &rb.gameObject()) {
      // The common case: one volume on the body's own object. The Bullet body sits at the
      // volume's centre, so its mass centre is the volume's.
      ColliderSlot* p = b->parts[0];
      ColliderShape desc = p->collider->Shape(b->scale);
      b->shape = Shape(desc);
      b->offset = btTransform(btQuaternion::getIdentity(), ToBt(desc.center));
      body.setCollisionShape(b->shape.get());
    } else {
      auto compound = std::make_shared<btCompoundShape>(true, static_cast<int>(b->parts.size()));
      btTransform inv = WorldPose(t).inverse();
      for (ColliderSlot* p : b->parts) {
        Transform& pt = p->collider->transform();
        ColliderShape desc = p->collider->Shape(pt.lossyScale());
        auto child = Shape(desc);
        btTransform rel = inv * WorldPose(pt) * btTransform(btQuaternion::getIdentity(), ToBt(desc.center));
        compound->addChildShape(rel, child.get());
        b->childShapes.push_back(std::move(child));
      }
      b->shape = compound;
      body.setCollisionShape(compound.get());
    }
    b->offsetInverse = b->offset.inverse();

    rb.worldPosition_ = t.position();
    rb.worldRotation_ = t.rotation();
    btTransform pose = btTransform(ToBt(rb.worldRotation_), ToBt(rb.worldPosition_)) * b->offset;
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);

    bool kinematic = rb.isKinematic_;
    int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (kinematic) {
      body.setMassProps(0, btVector3(0, 0, 0));
      // Mass 0 marks the body static; a kinematic one must stay in the moving set so that
      // Bullet works out the speed it is moved at.
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
      btVector3 inertia(0, 0, 0);
      body.getCollisionShape()->calculateLocalInertia(rb.mass_, inertia);
      body.setMassProps(rb.mass_, inertia);
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(!kinematic && rb.useGravity_ ? ToBt(settings.gravity) : btVector3(0, 0, 0));
    body.setDamping(std::clamp(rb.drag_, 0.0f, 1.0f), std::clamp(rb.angularDrag_, 0.0f, 1.0f));
    body.setSleepingThresholds(settings.sleepLinearSpeed, settings.sleepAngularSpeed);
    uint32_t k = rb.constraints_;
    body.setLinearFactor(btVector3(k & kFreezePositionX ? 0 : 1, k & kFreezePositionY ? 0 : 1, k & kFreezePositionZ ? 0 : 1));
    body.setAngularFactor(btVector3(k & kFreezeRotationX ? 0 : 1, k & kFreezeRotationY ? 0 : 1, k & kFreezeRotationZ ? 0 : 1));
    body.setFriction(friction);
    body.setRestitution(bounciness);

    if (kinematic) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    }
    body.setInterpolationLinearVelocity(body.getLinearVelocity());
    body.setInterpolationAngularVelocity(body.getAngularVelocity());
    Synced(b);

    b->group = b->parts.empty() ? 0 : kinematic ? kGroupKinematic : kGroupDynamic;
    b->mask = b->parts.empty() ? 0 : kinematic ? kMaskKinematic : kMaskDynamic;
    world.addRigidBody(&body, b->group, b->mask);
    b->inWorld = true;
    b->parked = false;
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);

    SetDynamic(b, !kinematic);
    TrackKinematic(b, kinematic);
    if (b->dynamicIndex >= 0) dynamics[static_cast<size_t>(b->dynamicIndex)].awakeLast = true;
  }

  void TrackKinematic(BodySlot* b, bool on) {
    if (on && b->awakeIndex < 0) {
      b->awakeIndex = static_cast<int>(awakeKinematics.size());
      awakeKinematics.push_back(b);
    } else if (!on && b->awakeIndex >= 0) {
      size_t i = static_cast<size_t>(b->awakeIndex);
      awakeKinematics[i] = awakeKinematics.back();
      awakeKinematics[i]->awakeIndex = b->awakeIndex;
      awakeKinematics.pop_back();
      b->awakeIndex = -1;
    }
  }

  // Static and sleeping kinematic bodies meet the rest of the world alike (no speed, no
  // waking of what touches them), so the swap changes no outcome.
  void Park(BodySlot* b) {
    btRigidBody& body = *b->body;
    world.removeRigidBody(&body);
    body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                           btCollisionObject::CF_STATIC_OBJECT);
    world.addRigidBody(&body, b->group, b->mask);
    b->parked = true;
    TrackKinematic(b, false);
    Rest(b);
  }

  void Unpark(BodySlot* b) {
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

  void ParkResting() {
    for (size_t i = awakeKinematics.size(); i-- > 0;)
      if (i < awakeKinematics.size() && !awakeKinematics[i]->body->isActive()) Park(awakeKinematics[i]);
  }

  void SetDynamic(BodySlot* b, bool on) {
    b->dynamic = on;
    ListDynamic(b, on);
  }

  // The list of dynamic bodies in the Bullet world, which WriteBack walks.
  void ListDynamic(BodySlot* b, bool on, bool awake = true) {
    if (on && b->dynamicIndex < 0) {
      b->dynamicIndex = static_cast<int>(dynamics.size());
      dynamics.push_back({b->body, b, awake});
    } else if (!on && b->dynamicIndex >= 0) {
      size_t i = static_cast<size_t>(b->dynamicIndex);
      dynamics[i] = dynamics.back();
      dynamics[i].slot->dynamicIndex = b->dynamicIndex;
      dynamics.pop_back();
      b->dynamicIndex = -1;
    }
  }

  // ---- dormancy ----------------------------------------------------------------------
  //
  // Bullet walks every object of its world several times a step, asleep or not: a level's
  // line of thousands of dominoes, standing asleep before the wave or frozen behind it, would
  // cost each step in proportion to its length. A body that sleeps with nothing awake near
  // it leaves the Bullet world and waits in a tree of boxes; before each step, every box an
  // awake body may sweep in the step brings back the sleepers it reaches, so they are in the
  // world, asleep as they were, before anything can touch them. Bodies touching a trigger,
  // carrying one, or with anything pending stay in.

  static constexpr btScalar kNear = 0.3f;  // beyond an awake body's sweep: how near counts

  void Rest(BodySlot* b) {
    if (b->restingIndex >= 0 || b->dormantLeaf) return;
    b->restingIndex = static_cast<int>(resting.size());
    resting.push_back(b);
  }

  void Unrest(BodySlot* b) {
    if (b->restingIndex < 0) return;
    resting[static_cast<size_t>(b->restingIndex)] = nullptr;
    b->restingIndex = -1;
  }

  static btDbvtVolume BoxOf(const btCollisionObject& o) {
    const btBroadphaseProxy* p = o.getBroadphaseHandle();
    return btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
  }

  // A trigger sleeps like a static volume: Bullet then leaves it out of its per-step box
  // refresh and out of the moving set of its broadphase. Anything moving still meets it (one
  // side awake is enough); for the step after it is placed or moved it is awake, so that it
  // also meets what sleeps there.
  void LookOnce(btCollisionObject* trigger) {
    trigger->forceActivationState(ACTIVE_TAG);
    lookingTriggers.push_back(trigger);
  }
  void TriggersSleep() {
    for (btCollisionObject* o : lookingTriggers) o->forceActivationState(ISLAND_SLEEPING);
    lookingTriggers.clear();
  }

  // Counts as awake at the next step: a static volume or trigger just placed or moved.
  void NearBox(const btCollisionObject& o) {
    btDbvtVolume box = BoxOf(o);
    box.Expand(btVector3(1, 1, 1) * kNear);
    movedColliderBoxes.push_back(box);
  }

  void Retire(BodySlot* b) {
    Unrest(b);
    btRigidBody& body = *b->body;
    btDbvtVolume box = BoxOf(body);
    world.removeRigidBody(&body);
    b->dormantLeaf = dormantTree.insert(box, b);
    ListDynamic(b, false);
    ++dormantInserts;
  }

  // Back into the Bullet world as it left it (asleep, at the same pose).
  void Return(BodySlot* b) {
    if (!b->dormantLeaf) return;
    dormantTree.remove(b->dormantLeaf);
    b->dormantLeaf = nullptr;
    world.addRigidBody(b->body, b->group, b->mask);
    if (b->dynamic) ListDynamic(b, true, false);
    Rest(b);
  }

  // The box an awake body may cover in the coming step of `dt`, widened by kNear.
  static btDbvtVolume Sweep(const btRigidBody& body, btScalar dt) {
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

  struct Reached : btDbvt::ICollide {
    std::vector<BodySlot*>* out;
    void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<BodySlot*>(leaf->data)); }
  };

  // Brings back the sleepers in `box`. A returned dynamic body may be woken and push its own
  // sleeping neighbours, so its surroundings count as awake too (static-parked ones move
  // nothing).
  void ReturnNear(btDbvtVolume box) {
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
  void Doze(float dt) {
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

  bool CanRetire(BodySlot* b) {
    if (b->parts.empty() || !b->riders.empty() || b->pendingForces || b->movedIndex >= 0 || b->dirtyIndex >= 0)
      return false;
    for (ColliderSlot* p : b->parts)
      if (std::binary_search(touching.begin(), touching.end(), p->id)) return false;
    const btDbvtVolume box = BoxOf(*b->body);
    for (const btDbvtVolume& awake : awakeBoxes)
      if (Intersect(box, awake)) return false;
    return true;
  }

  void FlushDirty() {
    if (!pendingColliders.empty()) {
      std::vector<ColliderSlot*> built;
      built.swap(pendingColliders);
      for (ColliderSlot* c : built)
        if (c) {
          c->pendingIndex = -1;
          BuildOwn(c);
        }
    }
    // Rebuilding may not add to the list, but take it by value to be safe.
    std::vector<BodySlot*> list;
    list.swap(dirty);
    for (BodySlot* b : list)
      if (b) {
        b->dirtyIndex = -1;
        RebuildBody(b);
      }
  }

  // ---- the step ----------------------------------------------------------------------

  // Pushes transforms moved since the last step (by code, tweens or a parent) into the world.
  void SyncFromTransforms() {
    moved.clear();
    syncing.swap(movedBodies);
    ParentPose poses;
    for (BodySlot* b : syncing) {
      if (!b) continue;
      b->movedIndex = -1;
      Return(b);
      Transform& t = *b->transform;
      Vec3 position, scale;
      Quat rotation;
      poses.Of(t, position, rotation, scale);
      if (scale != b->scale) {
        RebuildBody(b);
        continue;
      }
      btRigidBody& body = *b->body;
      b->rb->worldPosition_ = position;
      b->rb->worldRotation_ = rotation;
      btTransform pose = btTransform(ToBt(b->rb->worldRotation_), ToBt(b->rb->worldPosition_)) * b->offset;
      if (b->dynamic) {
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
        body.activate(true);
      } else {
        Unpark(b);
        moved.push_back({b, body.getWorldTransform(), pose});
        body.activate(true);
      }
    }
    syncing.clear();
    rescaled.clear();
    for (ColliderSlot* c : owned) {
      Transform& t = c->collider->transform();
      uint64_t s = Stamp(t);
      if (s == c->stamp) continue;
      if (t.lossyScale() != c->scale) {
        rescaled.push_back(c);
        continue;
      }
      c->stamp = s;
      c->object->setWorldTransform(WorldPose(t) * c->local);
      world.updateSingleAabb(c->object.get());
      // A trigger moved onto a sleeper must meet it.
      NearBox(*c->object);
      if (c->trigger) LookOnce(c->object.get());
    }
    // New dimensions: build the object again (a trigger keeps its id, so its overlaps last).
    for (ColliderSlot* c : rescaled) {
      Detach(c);
      Attach(c);
      if (c->pendingIndex >= 0) {
        pendingColliders[static_cast<size_t>(c->pendingIndex)] = nullptr;
        c->pendingIndex = -1;
        BuildOwn(c);
      }
    }
  }

  void ApplyForces(float h, bool first) {
    for (BodySlot* b : pending) {
      if (!b) continue;
      Rigidbody& rb = *b->rb;
      btRigidBody& body = *b->body;
      if (!b->dynamic || !b->inWorld) continue;
      body.activate(true);
      body.applyCentralImpulse(ToBt(rb.force_ * h + rb.accel_ * (h * rb.mass_)));
      body.applyTorqueImpulse(ToBt(rb.torque_ * h));
      btVector3 dw = ToBt(rb.angularAccel_ * h) * body.getAngularFactor();
      if (first) {
        body.applyCentralImpulse(ToBt(rb.impulse_ + rb.velocityChange_ * rb.mass_));
        body.applyTorqueImpulse(ToBt(rb.angularImpulse_));
        dw += ToBt(rb.angularVelocityChange_) * body.getAngularFactor();
      }
      body.setAngularVelocity(body.getAngularVelocity() + dw);
      ClampSpin(b);
    }
  }

  void ClearForces() {
    for (BodySlot* b : pending) {
      if (!b) continue;
      Rigidbody& rb = *b->rb;
      rb.force_ = rb.accel_ = rb.impulse_ = rb.velocityChange_ = Vec3(0);
      rb.torque_ = rb.angularAccel_ = rb.angularImpulse_ = rb.angularVelocityChange_ = Vec3(0);
      rb.hasPending_ = false;
      b->pendingForces = false;
    }
    pending.clear();
  }

  void ClampSpin(BodySlot* b) {
    float cap = b->rb->maxAngularVelocity_;
    btRigidBody& body = *b->body;
    btScalar w2 = body.getAngularVelocity().length2();
    if (cap >= 0 && w2 > cap * cap) body.setAngularVelocity(body.getAngularVelocity() * (cap / std::sqrt(w2)));
  }

  void WriteBack() {
    for (Dynamic& d : dynamics) {
      btRigidBody& body = *d.body;
      bool active = body.isActive();
      if (!active && !d.awakeLast) continue;
      if (active && !d.awakeLast && d.slot->rb->onWake.HasSubscribers()) woken.emplace_back(d.slot->rb);
      if (!active) Rest(d.slot);
      d.awakeLast = active;
      BodySlot* b = d.slot;
      if (active) ClampSpin(b);
      btTransform pose = body.getWorldTransform() * b->offsetInverse;
      Transform& t = *b->transform;
      Rigidbody& rb = *b->rb;
      rb.worldPosition_ = FromBt(pose.getOrigin());
      rb.worldRotation_ = FromBt(pose.getRotation());
      b->writingBack = true;
      t.SetPositionAndRotation(rb.worldPosition_, rb.worldRotation_);
      b->writingBack = false;
    }
  }

  // Bodies that woke in this step, told after the world is done with it (a handler may
  // change or destroy anything).
  void RaiseWoken() {
    if (woken.empty()) return;
    std::vector<Ref<Rigidbody>> list;
    list.swap(woken);
    for (Ref<Rigidbody>& ref : list)
      if (Rigidbody* rb = ref.get())
        GuardedCall([&] { rb->onWake.Invoke(); }, [&] { return rb->Describe("onWake"); });
  }

  ColliderSlot* SlotOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kKindCollider) return static_cast<ColliderSlot*>(o->getUserPointer());
    if (o->getUserIndex() != kKindBody) return nullptr;
    auto* b = static_cast<BodySlot*>(o->getUserPointer());
    if (b->parts.empty()) return nullptr;
    if (b->parts.size() > 1 && childIndex >= 0 && childIndex < static_cast<int>(b->parts.size()))
      return b->parts[static_cast<size_t>(childIndex)];
    return b->parts[0];
  }

  void AddOverlap(ColliderSlot* trigger, ColliderSlot* other) {
    if (other == trigger) return;
    if (!trigger->owner && !other->owner) return;
    if (trigger->owner && trigger->owner == other->owner) return;  // a body never meets itself
    uint32_t lo = std::min(trigger->id, other->id), hi = std::max(trigger->id, other->id);
    current.push_back({(static_cast<uint64_t>(lo) << 32) | hi, trigger, other});
  }

  // Overlaps are read from the contact manifolds of each trigger's pairs: a point with
  // negative distance means the volumes truly intersect (boxes merely touching do not count).
  std::vector<Overlap> FindEntries() {
    current.clear();
    btOverlappingPairCache* cache = world.getPairCache();
    for (ColliderSlot* t : triggers) {
      auto* ghost = static_cast<btPairCachingGhostObject*>(t->object.get());
      btBroadphasePairArray& pairs = ghost->getOverlappingPairCache()->getOverlappingPairArray();
      for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair* pair = cache->findPair(pairs[i].m_pProxy0, pairs[i].m_pProxy1);
        if (!pair || !pair->m_algorithm) continue;
        manifolds.resize(0);
        pair->m_algorithm->getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m) {
          btPersistentManifold* mf = manifolds[m];
          bool ghostFirst = mf->getBody0() == ghost;
          const btCollisionObject* other = ghostFirst ? mf->getBody1() : mf->getBody0();
          for (int p = 0; p < mf->getNumContacts(); ++p) {
            const btManifoldPoint& pt = mf->getContactPoint(p);
            if (pt.getDistance() >= 0) continue;
            if (ColliderSlot* o = SlotOf(other, ghostFirst ? pt.m_index1 : pt.m_index0)) AddOverlap(t, o);
            break;
          }
        }
      }
    }
    std::stable_sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end(), [](const Overlap& a, const Overlap& b) { return a.key == b.key; }),
                  current.end());
    std::vector<Overlap> entries;
    currentKeys.clear();
    auto prev = overlaps.begin();
    for (const Overlap& o : current) {
      currentKeys.push_back(o.key);
      while (prev != overlaps.end() && *prev < o.key) ++prev;
      if (prev == overlaps.end() || *prev != o.key) entries.push_back(o);
    }
    overlaps.swap(currentKeys);
    return entries;
  }

  static void Raise(Collider& receiver, Collider& other) {
    Ref<Collider> otherRef(&other);
    std::vector<Ref<Component>> targets;
    GameObject& go = receiver.gameObject();
    for (size_t i = 1; i < go.components().size(); ++i) targets.emplace_back(go.components()[i].get());
    // The rigid body's object hears about its colliders' contacts too.
    if (Rigidbody* rb = receiver.attachedRigidbody(); rb && &rb->gameObject() != &go) {
      const auto& comps = rb->gameObject().components();
      for (size_t i = 1; i < comps.size(); ++i) targets.emplace_back(comps[i].get());
    }
    for (Ref<Component>& ref : targets) {
      Component* c = ref.get();
      Collider* o = otherRef.get();
      if (!o) return;
      if (!c || !c->isActiveAndEnabled()) continue;
      GuardedCall([&] { c->OnTriggerEnter(*o); }, [&] { return c->Describe("OnTriggerEnter"); });
    }
  }

  void Dispatch(const std::vector<Overlap>& entries) {
    if (entries.empty()) return;
    struct Event {
      Ref<Collider> trigger, other;
    };
    std::vector<Event> events;
    events.reserve(entries.size());
    for (const Overlap& o : entries) events.push_back({Ref<Collider>(o.trigger->collider), Ref<Collider>(o.other->collider)});
    // A handler may switch off, move or destroy anything; a collider that left the world
    // since the step raises nothing more.
    auto live = [](const Ref<Collider>& r) { return r && r->slot_ != nullptr; };
    for (Event& e : events) {
      if (!live(e.trigger) || !live(e.other)) continue;
      Raise(*e.trigger, *e.other);
      if (!live(e.trigger) || !live(e.other)) continue;
      Raise(*e.other, *e.trigger);
    }
  }

  void Step(float dt) {
    FlushDirty();
    SyncFromTransforms();
    Doze(dt);
    int n = std::max(1, settings.substeps);
    float h = dt / static_cast<float>(n);
    btTransform pose;
    for (int i = 0; i < n; ++i) {
      for (Moved& m : moved) {
        Interpolate(m.from, m.to, static_cast<float>(i + 1) / static_cast<float>(n), pose);
        m.slot->body->setWorldTransform(pose);
      }
      ApplyForces(h, i == 0);
      world.stepSimulation(h, 0, h);
    }
    TriggersSleep();
    ClearForces();
    WriteBack();
    ParkResting();
    RaiseWoken();
    Dispatch(FindEntries());
  }
};

// ---- PhysicsWorld ------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {}

PhysicsWorld::~PhysicsWorld() {
  // Components that outlive the world (it normally goes after every object) forget it.
  for (auto& b : impl_->bodies) {
    if (b->transform->observer() == b.get()) b->transform->SetObserver(nullptr);
    if (b->inWorld && !b->dormantLeaf) impl_->world.removeRigidBody(b->body);
    impl_->pool.Release(b->body);
    b->rb->slot_ = nullptr;
    b->rb->world_ = nullptr;
  }
  for (auto& c : impl_->colliders) {
    if (c->object) impl_->world.removeCollisionObject(c->object.get());
    c->collider->slot_ = nullptr;
    c->collider->world_ = nullptr;
  }
}

const PhysicsSettings& PhysicsWorld::settings() const { return impl_->settings; }

void PhysicsWorld::SetSettings(const PhysicsSettings& s) {
  impl_->settings = s;
  impl_->Apply();
  for (auto& b : impl_->bodies) impl_->MarkDirty(b.get());
}

void PhysicsWorld::SetGravity(Vec3 g) {
  PhysicsSettings s = impl_->settings;
  s.gravity = g;
  SetSettings(s);
}

void PhysicsWorld::OnFixedStep(float dt) { impl_->Step(dt); }

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.slot_) return;
  auto slot = std::make_unique<ColliderSlot>();
  slot->collider = &c;
  slot->id = impl_->nextId++;
  c.slot_ = slot.get();
  c.world_ = this;
  ColliderSlot* s = slot.get();
  s->slotIndex = static_cast<int>(impl_->colliders.size());
  impl_->colliders.push_back(std::move(slot));
  impl_->Attach(s);
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  ColliderSlot* s = c.slot_;
  if (!s) return;
  impl_->Detach(s);
  c.slot_ = nullptr;
  auto& v = impl_->colliders;
  size_t i = static_cast<size_t>(s->slotIndex);
  std::swap(v[i], v.back());
  v[i]->slotIndex = static_cast<int>(i);
  v.pop_back();
}

void PhysicsWorld::ColliderChanged(Collider& c) {
  if (!c.slot_) return;
  impl_->Detach(c.slot_);
  impl_->Attach(c.slot_);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
  if (rb.slot_) return;
  auto slot = std::make_unique<BodySlot>();
  BodySlot* b = slot.get();
  b->rb = &rb;
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, &impl_->emptyShape);
  b->transform = &rb.transform();
  b->body = impl_->pool.Make(info);
  b->body->setUserPointer(b);
  b->body->setUserIndex(kKindBody);
  b->body->setLinearVelocity(ToBt(rb.velocity_));
  b->body->setAngularVelocity(ToBt(rb.angularVelocity_));
  b->listIndex = static_cast<int>(impl_->bodies.size());
  impl_->bodies.push_back(std::move(slot));
  b->movedList = &impl_->movedBodies;
  b->transform->SetObserver(b);
  rb.slot_ = b;
  rb.world_ = this;
  // Colliders at or below this object that moved with nothing (or with a body further up)
  // now move with this one.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(true)) {
    if (!c->slot_ || c->world_ != this || Impl::FindOwner(*c) == c->slot_->owner) continue;
    impl_->Detach(c->slot_);
    impl_->Attach(c->slot_);
  }
  impl_->MarkDirty(b);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb, bool transformAlive) {
  BodySlot* b = rb.slot_;
  if (!b) return;
  rb.slot_ = nullptr;
  if (transformAlive && b->transform->observer() == b) b->transform->SetObserver(nullptr);
  impl_->Synced(b);
  rb.velocity_ = rb.angularVelocity_ = Vec3(0);
  const bool restedAsleep = b->dynamic && b->inWorld && !b->body->isActive();
  impl_->Unrest(b);
  if (b->dormantLeaf) {
    impl_->dormantTree.remove(b->dormantLeaf);  // not in the Bullet world: nothing more to undo
    b->dormantLeaf = nullptr;
  } else if (b->inWorld) {
    impl_->world.removeRigidBody(b->body);
  }
  b->inWorld = false;
  impl_->SetDynamic(b, false);
  impl_->TrackKinematic(b, false);
  if (b->dirtyIndex >= 0) impl_->dirty[static_cast<size_t>(b->dirtyIndex)] = nullptr;
  b->dirtyIndex = -1;
  std::replace(impl_->pending.begin(), impl_->pending.end(), b, static_cast<BodySlot*>(nullptr));
  rb.hasPending_ = false;
  // Its colliders fall back to a body further up, or become static.
  std::vector<ColliderSlot*> orphans = b->parts;
  orphans.insert(orphans.end(), b->riders.begin(), b->riders.end());
  for (ColliderSlot* s : orphans) {
    s->part = false;  // no rebuild of the body that is going away
    impl_->Detach(s);
    impl_->Attach(s);
  }
  impl_->pool.Release(b->body);
  b->body = nullptr;
  auto& v = impl_->bodies;
  size_t i = static_cast<size_t>(b->listIndex);
  std::swap(v[i], v.back());
  v[i]->listIndex = static_cast<int>(i);
  v.pop_back();
  // Whoever waits for it to wake looks again now (not from the destructor of a body whose
  // object is going).
  if (restedAsleep && transformAlive && rb.onWake.HasSubscribers())
    GuardedCall([&] { rb.onWake.Invoke(); }, [&] { return rb.Describe("onWake"); });
}

void PhysicsWorld::BodyChanged(Rigidbody& rb) {
  if (rb.slot_) impl_->MarkDirty(rb.slot_);
}

void PhysicsWorld::PendingForces(Rigidbody& rb) {
  BodySlot* b = rb.slot_;
  if (!b || b->pendingForces) return;
  b->pendingForces = true;
  impl_->pending.push_back(b);
}

Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& rb, bool angular) const {
  if (!rb.slot_) return angular ? rb.angularVelocity_ : rb.velocity_;
  const btRigidBody& body = *rb.slot_->body;
  return FromBt(angular ? body.getAngularVelocity() : body.getLinearVelocity());
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, Vec3 v, bool angular) {
  if (!rb.slot_) {
    (angular ? rb.angularVelocity_ : rb.velocity_) = v;
    return;
  }
  impl_->Unpark(rb.slot_);
  btRigidBody& body = *rb.slot_->body;
  if (angular)
    body.setAngularVelocity(ToBt(v));
  else
    body.setLinearVelocity(ToBt(v));
  body.activate(true);
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const { return rb.slot_ && !rb.slot_->body->isActive(); }

void PhysicsWorld::SetBodySleeping(Rigidbody& rb, bool sleep) {
  if (!rb.slot_) return;
  if (!sleep) impl_->Unpark(rb.slot_);
  btRigidBody& body = *rb.slot_->body;
  if (sleep) {
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
  } else {
    body.activate(true);
  }
}

}  // namespace engine
