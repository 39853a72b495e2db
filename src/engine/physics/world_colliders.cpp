// Colliders: which body each moves with, and the own Bullet objects of static volumes and
// triggers; shapes shared between colliders of the same size.
#include "world_impl.h"

#include <cmath>

namespace engine {

using namespace detail;

namespace {

// The key holds the kind and the size but not the centre, so colliders that differ only in centre
// share a shape; the centre goes into the object's pose instead.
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
      // Panels with no thickness still get a volume: half extents (0.5, 0.5, 0) become (0.5, 0.5,
      // 0.0001), with a margin of 0.00005.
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
      // halfHeight reaches to the tip of the cap, while Bullet wants the distance between the cap
      // centres: a half height of 1 with radius 0.3 gives 1.4. When the radius is the larger one,
      // 0 leaves a sphere.
      float cylinder = std::max(0.0f, 2.0f * (s.halfHeight - r));
      if (s.axis == 0) return new btCapsuleShapeX(r, cylinder);
      if (s.axis == 2) return new btCapsuleShapeZ(r, cylinder);
      return new btCapsuleShape(r, cylinder);
    }
  }
  return new btSphereShape(kTiny);
}

}  // namespace

std::shared_ptr<btCollisionShape> PhysicsWorld::Impl::Shape(const ColliderShape& s) {
  ShapeKey key = KeyOf(s);
  // The cache holds weak pointers, so a shape dies with its last user and an expired entry is made
  // anew. Changing a shape in place would alter every collider that shares it.
  auto it = shapeCache.find(key);
  if (it != shapeCache.end())
    if (auto live = it->second.lock()) return live;
  std::shared_ptr<btCollisionShape> made(MakeShape(s));
  shapeCache[key] = made;
  // Only expired entries go, so the map can stay above 256 while that many shapes live; the new
  // one is still held here and survives.
  if (shapeCache.size() > 256)
    for (auto i = shapeCache.begin(); i != shapeCache.end();) i = i->second.expired() ? shapeCache.erase(i) : std::next(i);
  return made;
}

BodySlot* PhysicsWorld::Impl::FindOwner(const Collider& c) {
  // Starts at the collider's own object, so the nearest body wins; one that is not in a world has
  // no slot and is passed over.
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->slot_) return rb->slot_;
  return nullptr;
}

void PhysicsWorld::Impl::Attach(ColliderSlot* s) {
  Collider& c = *s->collider;
  s->owner = FindOwner(c);
  s->trigger = c.isTrigger();
  if (s->trigger) {
    // A rider keeps its own Bullet object and adds nothing to the body's shape, hence no
    // MarkDirty; it does keep the body from going dormant (CanRetire).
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
void PhysicsWorld::Impl::Pend(ColliderSlot* s) {
  if (s->pendingIndex >= 0) return;
  s->pendingIndex = static_cast<int>(pendingColliders.size());
  pendingColliders.push_back(s);
}

void PhysicsWorld::Impl::Detach(ColliderSlot* s) {
  if (s->pendingIndex >= 0) {
    pendingColliders[static_cast<size_t>(s->pendingIndex)] = nullptr;
    s->pendingIndex = -1;
  }
  if (s->object) {
    // lookingTriggers holds bare pointers, and TriggersSleep would otherwise touch the object
    // after it is destroyed below.
    EraseFrom(lookingTriggers, s->object.get());
    world.removeCollisionObject(s->object.get());
    s->object.reset();
    RemoveOwned(s);
  }
  s->shape.reset();
  if (BodySlot* b = s->owner) {
    EraseFrom(b->parts, s);
    EraseFrom(b->riders, s);
    // The body is not reshaped here; until the next flush it keeps its old shape, which its slot
    // holds alive.
    if (s->part) MarkDirty(b);
  }
  s->owner = nullptr;
  s->part = false;
}

void PhysicsWorld::Impl::RemoveOwned(ColliderSlot* s) {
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
void PhysicsWorld::Impl::BuildOwn(ColliderSlot* s) {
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
    // Added before NearBox is called, which reads the box from the broadphase handle an object
    // gets on being added.
    world.addCollisionObject(o, kGroupStatic, kMaskStatic);
    // Static volumes need no box refresh each step; moves refresh it explicitly.
    o->setActivationState(ISLAND_SLEEPING);
  }
  // A new trigger must meet the sleepers it was put on.
  NearBox(*o);
  s->listIndex = static_cast<int>(owned.size());
  owned.push_back(s);
}

// ---- PhysicsWorld ----------------------------------------------------------------------

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.slot_) return;
  auto slot = std::make_unique<ColliderSlot>();
  slot->collider = &c;
  // CanRetire looks this id up among the overlap keys, so it must differ between live colliders.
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
  // Has to come before pop_back destroys the slot: Detach takes its pointer out of the lists that
  // hold it.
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
  // A full detach and attach picks the route afresh: a part turned trigger leaves its body's
  // shape, which is rebuilt, and gets an object of its own at the next step.
  impl_->Detach(c.slot_);
  impl_->Attach(c.slot_);
}

}  // namespace engine
