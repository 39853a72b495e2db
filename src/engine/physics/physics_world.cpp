#include "engine/physics/physics_world.h"

#include "world_impl.h"
#include "engine/runtime/frame_trace.h"

namespace engine {

using namespace detail;

namespace {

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

}  // namespace

void PhysicsWorld::Impl::Apply() {
  world.setGravity(ToBt(settings.gravity));
  world.getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
}

// Pushes transforms moved since the last step (by code, tweens or a parent) into the world.
void PhysicsWorld::Impl::SyncFromTransforms() {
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

void PhysicsWorld::Impl::Step(float dt) {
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

void PhysicsWorld::OnFixedStep(float dt) {
  FrameTrace::Scope timed(FrameTrace::kPhysics);
  ++steps_;  // counted first: the step's own events already see its poses
  impl_->Step(dt);
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
btDiscreteDynamicsWorld& PhysicsWorld::bullet() { return impl_->world; }

}  // namespace engine
