// Bodies: built from their colliders and settings, forces applied, poses written back.
#include "world_impl.h"

#include <cmath>
#include "engine/runtime/callback.h"

namespace engine {

using namespace detail;

// The body has just read its pose: nothing left to sync.
void PhysicsWorld::Impl::Synced(BodySlot* b) {
  if (b->movedIndex < 0) return;
  // Nulled, not erased: the other slots keep their own index into movedBodies, so entries may not
  // shift.
  movedBodies[static_cast<size_t>(b->movedIndex)] = nullptr;
  b->movedIndex = -1;
}

void PhysicsWorld::Impl::MarkDirty(BodySlot* b) {
  if (b->dirtyIndex >= 0) return;
  b->dirtyIndex = static_cast<int>(dirty.size());
  dirty.push_back(b);
}

// The body's shape from its parts, and where the Bullet body sits relative to its object.
void PhysicsWorld::Impl::ShapeBody(BodySlot* b) {
  Rigidbody& rb = *b->rb;
  btRigidBody& body = *b->body;
  Transform& t = rb.transform();
  b->scale = t.lossyScale();
  b->childShapes.clear();
  b->offset.setIdentity();
  if (b->parts.empty()) {
    b->shape.reset();
    body.setCollisionShape(&emptyShape);
  } else if (b->parts.size() == 1 && &b->parts[0]->collider->gameObject() == &rb.gameObject()) {
    // The common case: one volume on the body's own object. The Bullet body sits at the
    // volume's centre, so its mass centre is the volume's.
    ColliderSlot* p = b->parts[0];
    ColliderShape desc = p->collider->Shape(b->scale);
    b->shape = Shape(desc);
    // With the object at (5, 2, 0), unrotated, and the volume's centre at (0, 1, 0), the Bullet
    // body sits at (5, 3, 0); offsetInverse takes WriteBack from there to the object's pose again.
    b->offset = btTransform(btQuaternion::getIdentity(), ToBt(desc.center));
    body.setCollisionShape(b->shape.get());
  } else {
    auto compound = std::make_shared<btCompoundShape>(true, static_cast<int>(b->parts.size()));
    btTransform inv = WorldPose(t).inverse();
    for (ColliderSlot* p : b->parts) {
      Transform& pt = p->collider->transform();
      ColliderShape desc = p->collider->Shape(pt.lossyScale());
      auto child = Shape(desc);
      // The part's pose in the object's space, then out to the volume's centre. Unrotated, an
      // object at x = 10, a part at x = 12 and a centre of 0.5 place the child at x = 2.5.
      btTransform rel = inv * WorldPose(pt) * btTransform(btQuaternion::getIdentity(), ToBt(desc.center));
      compound->addChildShape(rel, child.get());
      // btCompoundShape keeps bare pointers to its children; childShapes holds them alive while
      // the compound is in use.
      b->childShapes.push_back(std::move(child));
    }
    b->shape = compound;
    body.setCollisionShape(compound.get());
  }
  b->offsetInverse = b->offset.inverse();
}

void PhysicsWorld::Impl::RebuildBody(BodySlot* b) {
  Rigidbody& rb = *b->rb;
  btRigidBody& body = *b->body;
  // A kinematic body switched to dynamic starts moving as if woken: whoever left it alone
  // while it could not move hears of it after the step.
  const bool fromKinematic = b->inWorld && !b->dynamic;
  // A dormant body is out of the Bullet world though inWorld is still true, so it has to come back
  // before the removal below.
  Return(b);
  // Bullet sorts a body by its static flag and filter bits when it is added, so these change while
  // it is out, and it is added again further down.
  if (b->inWorld) {
    world.removeRigidBody(&body);
    b->inWorld = false;
  }
  ShapeBody(b);
  float friction = 0.6f, bounciness = 0.0f;
  if (!b->parts.empty()) {
    friction = b->parts[0]->collider->friction();
    bounciness = b->parts[0]->collider->bounciness();
  }
  Transform& t = rb.transform();

  rb.worldPosition_ = t.position();
  rb.worldRotation_ = t.rotation();
  btTransform pose = btTransform(ToBt(rb.worldRotation_), ToBt(rb.worldPosition_)) * b->offset;
  body.setWorldTransform(pose);
  // The previous pose is set to the same value: Bullet derives a kinematic body's speed from the
  // difference between the two, and a rebuild must not look like a fast move.
  body.setInterpolationWorldTransform(pose);

  bool kinematic = rb.isKinematic_;
  // Both bits are cleared because the body may have been kinematic or parked as static until now.
  // The flags are read before setMassProps, which changes the static bit itself, and written back
  // after it.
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
  // Without this flag addRigidBody would replace the gravity set on the next line with the world's
  // own.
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

  // With a mask of 0, a body without parts still falls and takes forces but meets nothing. Both
  // values stay in the slot, since Park, Unpark and Return add the body again with them.
  b->group = b->parts.empty() ? 0 : kinematic ? kGroupKinematic : kGroupDynamic;
  b->mask = b->parts.empty() ? 0 : kinematic ? kMaskKinematic : kMaskDynamic;
  world.addRigidBody(&body, b->group, b->mask);
  b->inWorld = true;
  b->parked = false;
  body.forceActivationState(ACTIVE_TAG);
  body.setDeactivationTime(0);

  SetDynamic(b, !kinematic);
  TrackKinematic(b, kinematic);
  // Listing a body that was kinematic as asleep makes WriteBack see it turn awake after the step
  // and queue onWake. A freshly added one is listed as awake, so entering the world raises
  // nothing.
  if (b->dynamicIndex >= 0) dynamics[static_cast<size_t>(b->dynamicIndex)].awakeLast = !fromKinematic;
}

void PhysicsWorld::Impl::TrackKinematic(BodySlot* b, bool on) {
  if (on && b->awakeIndex < 0) {
    b->awakeIndex = static_cast<int>(awakeKinematics.size());
    awakeKinematics.push_back(b);
  } else if (!on && b->awakeIndex >= 0) {
    size_t i = static_cast<size_t>(b->awakeIndex);
    // The last entry fills the gap and takes over the index: removing A from A, B, C leaves C, B.
    // If b is itself the last one, these lines only rewrite its own index, which is why -1 is
    // stored last.
    awakeKinematics[i] = awakeKinematics.back();
    awakeKinematics[i]->awakeIndex = b->awakeIndex;
    awakeKinematics.pop_back();
    b->awakeIndex = -1;
  }
}

void PhysicsWorld::Impl::SetDynamic(BodySlot* b, bool on) {
  // This flag says what the body is, dynamicIndex whether WriteBack walks it. Retire takes a
  // dormant body off the list alone, and Return reads the flag to list it again.
  b->dynamic = on;
  ListDynamic(b, on);
}

// The list of dynamic bodies in the Bullet world, which WriteBack walks.
void PhysicsWorld::Impl::ListDynamic(BodySlot* b, bool on, bool awake) {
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

void PhysicsWorld::Impl::FlushDirty() {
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
      // Cleared before the rebuild, so that a body marked again from here on goes into the new
      // list for the next flush.
      b->dirtyIndex = -1;
      RebuildBody(b);
    }
}

void PhysicsWorld::Impl::ApplyForces(float h, bool first) {
  for (BodySlot* b : pending) {
    if (!b) continue;
    Rigidbody& rb = *b->rb;
    btRigidBody& body = *b->body;
    if (!b->dynamic || !b->inWorld) continue;
    body.activate(true);
    // An impulse is force times time, and Bullet divides it by the mass. An acceleration of 10
    // over h = 0.02 on 5 kg gives an impulse of 1 and so a speed of 0.2, the same for any mass.
    body.applyCentralImpulse(ToBt(rb.force_ * h + rb.accel_ * (h * rb.mass_)));
    body.applyTorqueImpulse(ToBt(rb.torque_ * h));
    // setAngularVelocity ignores the angular factor, unlike applyTorqueImpulse, so frozen axes are
    // masked by hand.
    btVector3 dw = ToBt(rb.angularAccel_ * h) * body.getAngularFactor();
    // One-time impulses go in with the first call alone, while forces are added in each call for
    // its own h. On 5 kg, an impulse of 10 and a velocity change of 3 make 25, a speed of 5.
    if (first) {
      body.applyCentralImpulse(ToBt(rb.impulse_ + rb.velocityChange_ * rb.mass_));
      body.applyTorqueImpulse(ToBt(rb.angularImpulse_));
      dw += ToBt(rb.angularVelocityChange_) * body.getAngularFactor();
    }
    body.setAngularVelocity(body.getAngularVelocity() + dw);
    ClampSpin(b);
  }
}

void PhysicsWorld::Impl::ClearForces() {
  for (BodySlot* b : pending) {
    if (!b) continue;
    Rigidbody& rb = *b->rb;
    // ApplyForces leaves the sums as they are, so this has to wait for the last call of a step.
    // Bodies it skipped, such as kinematic ones, lose their forces here too.
    rb.force_ = rb.accel_ = rb.impulse_ = rb.velocityChange_ = Vec3(0);
    rb.torque_ = rb.angularAccel_ = rb.angularImpulse_ = rb.angularVelocityChange_ = Vec3(0);
    rb.hasPending_ = false;
    b->pendingForces = false;
  }
  pending.clear();
}

void PhysicsWorld::Impl::ClampSpin(BodySlot* b) {
  float cap = b->rb->maxAngularVelocity_;
  btRigidBody& body = *b->body;
  btScalar w2 = body.getAngularVelocity().length2();
  // A spin of 14 with a cap of 7 is scaled by 0.5 and keeps its axis. A spin of zero never passes
  // the test, so nothing divides by zero, and a negative cap means no limit.
  if (cap >= 0 && w2 > cap * cap) body.setAngularVelocity(body.getAngularVelocity() * (cap / std::sqrt(w2)));
}

void PhysicsWorld::Impl::WriteBack() {
  for (Dynamic& d : dynamics) {
    btRigidBody& body = *d.body;
    bool active = body.isActive();
    // A body that was asleep last time and still is has not moved. One that just fell asleep
    // passes once more, so its final pose reaches the transform and Rest makes it a candidate for
    // dormancy.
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
    // The slot observes this transform, and the flag is up for this write alone, telling it apart
    // from a move made by code.
    b->writingBack = true;
    t.SetPositionAndRotation(rb.worldPosition_, rb.worldRotation_);
    b->writingBack = false;
  }
}

// Bodies that woke in this step, told after the world is done with it (a handler may
// change or destroy anything).
void PhysicsWorld::Impl::RaiseWoken() {
  if (woken.empty()) return;
  std::vector<Ref<Rigidbody>> list;
  list.swap(woken);
  for (Ref<Rigidbody>& ref : list)
    if (Rigidbody* rb = ref.get())
      GuardedCall([&] { rb->onWake.Invoke(); }, [&] { return rb->Describe("onWake"); });
}

// ---- PhysicsWorld ----------------------------------------------------------------------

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
  // Set before the loop below, since FindOwner counts only bodies that have a slot.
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
  // Cleared early, so that FindOwner passes over this body when its colliders are attached again
  // below.
  rb.slot_ = nullptr;
  if (transformAlive && b->transform->observer() == b) b->transform->SetObserver(nullptr);
  impl_->Synced(b);
  rb.velocity_ = rb.angularVelocity_ = Vec3(0);
  // Read now, while the Bullet body still exists; a dormant one counts too, as its inWorld stays
  // true.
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
  // Nulled in place; the loops over pending skip the gaps.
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
  // Destroys the slot, so b is dangling from here on; what follows uses rb and the flag read
  // earlier.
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
  // Brings a dormant body back into the Bullet world and turns a parked one from static to
  // kinematic, before it is changed and woken.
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
    // Speeds are zeroed so that it does not resume its old motion when woken. WriteBack then finds
    // a dynamic one inactive, writes its pose once and hands it to Rest.
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.setActivationState(ISLAND_SLEEPING);
  } else {
    body.activate(true);
  }
}

}  // namespace engine
