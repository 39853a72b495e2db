#pragma once
// Private to the physics folder: the state behind PhysicsWorld and the helpers its files share.
// The world's work is split by job: the step (physics_world.cpp), colliders, bodies, parking
// and dormancy, trigger overlaps (world_*.cpp).
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <tuple>
#include <vector>

#include "engine/runtime/ref.h"
#include "engine/runtime/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "world_slots.h"

namespace engine::detail {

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

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

inline btTransform WorldPose(const Transform& t) { return btTransform(ToBt(t.rotation()), ToBt(t.position())); }

// Changes whenever the transform or any ancestor changes its local pose or the chain of
// parents changes; cheaper than comparing world matrices every step.
inline uint64_t Stamp(const Transform& t) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const Transform* p = &t; p; p = p->parent()) {
    h = (h ^ p->version()) * 0x100000001b3ull;
    h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p))) * 0x100000001b3ull;
  }
  return h;
}


using ShapeKey = std::tuple<int, float, float, float, int>;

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

}  // namespace engine::detail

namespace engine {

struct PhysicsWorld::Impl {
  using BodySlot = detail::BodySlot;
  using ColliderSlot = detail::ColliderSlot;
  using BodyPool = detail::BodyPool;
  using World = detail::World;
  using ShapeKey = detail::ShapeKey;

  explicit Impl(Scene& s) : scene(s) {
    broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghostCallback);
    // Sleeping and static objects keep their boxes; the world refreshes moved ones itself.
    world.setForceUpdateAllAabbs(false);
    Apply();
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

  static constexpr btScalar kNear = 0.3f;  // beyond an awake body's sweep: how near counts

  struct Reached : btDbvt::ICollide {
    std::vector<BodySlot*>* out;
    void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<BodySlot*>(leaf->data)); }
  };

  // ---- the step ----------------------------------------------------------------------

  template <class T>
  static void EraseFrom(std::vector<T*>& v, T* item) {
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
  }

  // the step (physics_world.cpp)
  void Apply();
  void SyncFromTransforms();
  void Step(float dt);

  // colliders and their own objects (world_colliders.cpp)
  std::shared_ptr<btCollisionShape> Shape(const ColliderShape& s);
  static BodySlot* FindOwner(const Collider& c);
  void Attach(ColliderSlot* s);
  void Pend(ColliderSlot* s);
  void Detach(ColliderSlot* s);
  void RemoveOwned(ColliderSlot* s);
  void BuildOwn(ColliderSlot* s);

  // bodies (world_bodies.cpp)
  void Synced(BodySlot* b);
  void MarkDirty(BodySlot* b);
  void ShapeBody(BodySlot* b);
  void RebuildBody(BodySlot* b);
  void TrackKinematic(BodySlot* b, bool on);
  void SetDynamic(BodySlot* b, bool on);
  void ListDynamic(BodySlot* b, bool on, bool awake = true);
  void FlushDirty();
  void ApplyForces(float h, bool first);
  void ClearForces();
  void ClampSpin(BodySlot* b);
  void WriteBack();
  void RaiseWoken();

  // parking and dormancy (world_parking.cpp)
  void Park(BodySlot* b);
  void Unpark(BodySlot* b);
  void ParkResting();
  void Rest(BodySlot* b);
  void Unrest(BodySlot* b);
  static btDbvtVolume BoxOf(const btCollisionObject& o);
  void LookOnce(btCollisionObject* trigger);
  void TriggersSleep();
  void NearBox(const btCollisionObject& o);
  void Retire(BodySlot* b);
  void Return(BodySlot* b);
  static btDbvtVolume Sweep(const btRigidBody& body, btScalar dt);
  void ReturnNear(btDbvtVolume box);
  void Doze(float dt);
  bool CanRetire(BodySlot* b);

  // trigger overlaps and their events (world_queries.cpp)
  ColliderSlot* SlotOf(const btCollisionObject* o, int childIndex);
  void AddOverlap(ColliderSlot* trigger, ColliderSlot* other);
  std::vector<Overlap> FindEntries();
  static void Raise(Collider& receiver, Collider& other);
  void Dispatch(const std::vector<Overlap>& entries);
};

}  // namespace engine
