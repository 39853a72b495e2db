// Toppling a straight line of 200, 1,000 and 3,000 dominoes through the engine (game objects,
// rigid bodies and box colliders in a scene, the scene stepped frame by frame) beside the same
// bodies in a bare Bullet world stepped by hand, with the same settings and the same handling
// of what rests (frozen sleepers turn static, far sleepers leave the world, sleepers are not
// predicted), so that the ratio is the engine's own cost. Both sides run the game's rule that
// a domino is frozen (made kinematic) 1 s after it tips past 10 degrees, except the first laid
// one, as the game runs it: through the level's completion (0.1 s of game time per domino
// after the tap, while the wave is still on its way; the game goes on freezing in the
// level-completed state) to the last tip, and then 3 s more while the line lies. Each
// iteration topples both lines; the counters give the time of each (thread CPU time, best of
// a few alternating rounds), the ratio engine / bare (goal: at most 1.10), the steps taken,
// the step at which the level completes, the bodies still awake at the end (and out of the
// bare world), and the wave speed in dominoes and units per second beside sqrt(g * h) (a
// frictionless wave runs at 1.5-2 times it).
#include <benchmark/benchmark.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/physics/physics.h"
#include "gameplay/domino_body.h"

namespace {

using namespace engine;
namespace physics = gameplay;  // the game's domino tuning

// Thread CPU time: the machine is shared, and being descheduled should not count.
double NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

constexpr float kStep = 0.02f;
constexpr float kPush = 10000;
constexpr float kFreezeAfter = 1.0f;
const float kCosTipped = std::cos(10.0f * 3.14159265f / 180.0f);
constexpr float kHeight = physics::kDominoSize.y * physics::kDominoLaidScale.y;
const Vec3 kHalf = physics::kDominoSize * physics::kDominoLaidScale * 0.5f;

// What both sides report after a topple.
struct Outcome {
  double ms = 0;
  int steps = 0;
  int tipped = 0;
  float firstTip = 0, lastTip = 0;  // times the pushed and the first laid domino tipped
  int awakeAtEnd = 0;               // bodies Bullet still moves after the line has settled
  int dormant = 0;                  // bare side: bodies out of the world at the end
};

// The level completes 0.1 s of game time per laid domino after the tap; the steps after it
// are the phase after completion.
int CompletionStep(int n) { return static_cast<int>(std::lround(0.1 * n / 0.02)); }
// Steps run after the last domino tipped: the line lies, the last freezes come due.
constexpr int kSettleSteps = 150;

int Awake(btDiscreteDynamicsWorld& w) {
  int n = 0;
  for (int i = 0; i < w.getNumCollisionObjects(); ++i) n += w.getCollisionObjectArray()[i]->isActive();
  return n;
}

// The game's freeze rule, shared so that both sides run the same logic per step.
class FreezeRule {
 public:
  explicit FreezeRule(int n) : tipAt_(static_cast<size_t>(n), -1.0f) {}
  // Call once per step with each domino's up.y; returns the dominoes to freeze now.
  template <class UpY, class Freeze>
  void Step(float now, UpY upY, Freeze freeze) {
    for (size_t i = 0; i < tipAt_.size(); ++i) {
      if (tipAt_[i] >= 0 || upY(i) > kCosTipped) continue;
      tipAt_[i] = now;
      ++tipped_;
      if (i != 0) queue_.push_back({now + kFreezeAfter, i});
    }
    while (!queue_.empty() && queue_.front().at <= now + 1e-4f) {
      freeze(queue_.front().index);
      queue_.pop_front();
    }
  }
  bool done() const { return tipped_ == static_cast<int>(tipAt_.size()); }
  Outcome Finish(double ms, int steps, int awake) const {
    return {ms, steps, tipped_, tipAt_.back(), tipAt_.front(), awake};
  }

 private:
  struct Due {
    float at;
    size_t index;
  };
  std::vector<float> tipAt_;
  std::deque<Due> queue_;
  int tipped_ = 0;
};


int MaxSteps(int n) { return n * 30 + 500; }

// ---- through the engine ------------------------------------------------------------------

Outcome EngineTopple(int n) {
  ResetEngineStatics();
  Log::ClearSinks();
  auto scene = std::make_unique<Scene>();
  scene->System<PhysicsWorld>().SetSettings(physics::DominoWorldSettings());
  GameObject& ground = scene->CreateGameObject("Ground");
  ground.transform().SetPosition(Vec3(0, -0.5f, 0));
  auto& floor = ground.AddComponent<BoxCollider>();
  floor.SetSize(Vec3(100, 1, 2 * physics::kDominoSpacing * static_cast<float>(n) + 100));
  floor.SetFriction(physics::kGroundFriction);
  GameObject& level = scene->CreateGameObject("Level");
  std::vector<Rigidbody*> bodies;
  std::vector<Transform*> transforms;
  for (int i = 0; i < n; ++i) {
    GameObject& d = scene->CreateGameObject("Domino", &level.transform());
    d.transform().SetPosition(Vec3(0, 0, physics::kDominoSpacing * static_cast<float>(i)));
    d.transform().SetLocalScale(physics::kDominoLaidScale);
    bodies.push_back(&physics::AddDominoBody(d));
    transforms.push_back(&d.transform());
  }
  scene->Step(kStep);  // the laid line, kinematic, in the world

  FreezeRule rule(n);
  const double t0 = NowMs();
  for (Rigidbody* rb : bodies) {
    rb->SetUseGravity(true);
    rb->SetKinematic(false);
  }
  bodies.back()->AddTorque(-transforms.back()->right() * kPush, ForceMode::Force);
  int steps = 0, settle = 0;
  while ((!rule.done() || settle++ < kSettleSteps) && steps < MaxSteps(n)) {
    scene->Step(kStep);
    ++steps;
    rule.Step(
        static_cast<float>(steps) * kStep, [&](size_t i) { return (bodies[i]->rotation() * kUp).y; },
        [&](size_t i) { bodies[i]->SetKinematic(true); });
  }
  const double ms = NowMs() - t0;
  return rule.Finish(ms, steps, Awake(scene->System<PhysicsWorld>().bullet()));
}

// ---- bare Bullet ---------------------------------------------------------------------------
//
// What a careful program on Bullet alone writes for the same job, with the engine's two rules
// for what rests: a frozen (kinematic) domino that falls asleep becomes static, and a body
// asleep with nothing awake near it leaves the world for a tree of boxes until an awake body's
// sweep reaches it; sleeping bodies are not predicted each step. The bodies sit side by side
// in memory. What is left between the two sides is the engine's own work: game objects,
// transforms written back, components, the scene's step.

// Bullet predicts every dynamic body each step, asleep or not; a sleeping one has no velocity.
class BareWorld final : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); i++) {
      btRigidBody* b = m_nonStaticRigidBodies[i];
      if (b->isStaticOrKinematicObject() || !b->isActive()) continue;
      b->applyDamping(dt);
      b->predictIntegratedTransform(dt, b->getInterpolationWorldTransform());
    }
  }
};

struct BareBody {
  explicit BareBody(const btRigidBody::btRigidBodyConstructionInfo& info) : body(info) {}
  btRigidBody body;
  btDbvtNode* leaf = nullptr;  // out of the world, in the tree of sleepers
  bool frozen = false, parked = false;
};

class BareLine {
 public:
  BareLine(btDiscreteDynamicsWorld& world, std::deque<BareBody>& bodies) : world_(world) {
    for (BareBody& b : bodies) in_.push_back(&b);
  }
  ~BareLine() {
    for (BareBody* b : in_) world_.removeRigidBody(&b->body);
  }
  void Freeze(BareBody& b) {
    world_.removeRigidBody(&b.body);
    MakeKinematic(b.body);
    world_.addRigidBody(&b.body);
    b.frozen = true;
  }
  static void MakeKinematic(btRigidBody& b) {
    b.setMassProps(0, btVector3(0, 0, 0));
    b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
  }
  // Before a step: sleepers near what moves come back, sleepers far from it leave.
  void Doze(float dt) {
    awake_.clear();
    for (BareBody* b : in_)
      if (b->body.isActive()) awake_.push_back(Sweep(b->body, dt));
    for (size_t i = 0; i < awake_.size(); ++i) ReturnNear(awake_[i]);  // grows as it goes
    for (size_t i = in_.size(); i-- > 0;) {
      BareBody* b = in_[i];
      if (b->body.isActive() || (b->frozen && !b->parked) || Near(b->body)) continue;
      const btDbvtVolume box = BoxOf(b->body);
      world_.removeRigidBody(&b->body);
      b->leaf = tree_.insert(box, b);
      in_[i] = in_.back();
      in_.pop_back();
      ++inserts_;
    }
    if (inserts_ > 32 + tree_.m_leaves / 32) {
      tree_.optimizeTopDown(8);
      inserts_ = 0;
    }
  }
  // After a step: a frozen domino that fell asleep turns static.
  void Park() {
    for (BareBody* b : in_) {
      if (!b->frozen || b->parked || b->body.isActive()) continue;
      world_.removeRigidBody(&b->body);
      b->body.setCollisionFlags((b->body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                                btCollisionObject::CF_STATIC_OBJECT);
      world_.addRigidBody(&b->body);
      b->parked = true;
    }
  }
  int dormant() const { return tree_.m_leaves; }

 private:
  static constexpr btScalar kNear = 0.3f;
  struct Reached : btDbvt::ICollide {
    std::vector<BareBody*>* out;
    void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<BareBody*>(leaf->data)); }
  };
  static btDbvtVolume BoxOf(const btCollisionObject& o) {
    const btBroadphaseProxy* p = o.getBroadphaseHandle();
    return btDbvtVolume::FromMM(p->m_aabbMin, p->m_aabbMax);
  }
  static btDbvtVolume Sweep(const btRigidBody& body, btScalar dt) {
    btDbvtVolume box = BoxOf(body);
    const btScalar half = ((box.Maxs() - box.Mins()) * 0.5f).length();
    const btScalar reach = (body.getLinearVelocity().length() + body.getAngularVelocity().length() * half) * 2 * dt;
    box.Expand(btVector3(1, 1, 1) * (reach + kNear));
    return box;
  }
  bool Near(const btRigidBody& body) const {
    const btDbvtVolume box = BoxOf(body);
    for (const btDbvtVolume& a : awake_)
      if (Intersect(box, a)) return true;
    return false;
  }
  void ReturnNear(const btDbvtVolume& box) {
    if (!tree_.m_root) return;
    reached_.clear();
    Reached r;
    r.out = &reached_;
    tree_.collideTVNoStackAlloc(tree_.m_root, box, stack_, r);
    for (BareBody* b : reached_) {
      btDbvtVolume near = b->leaf->volume;
      tree_.remove(b->leaf);
      b->leaf = nullptr;
      world_.addRigidBody(&b->body);
      in_.push_back(b);
      if (b->parked) continue;
      near.Expand(btVector3(1, 1, 1) * kNear);
      awake_.push_back(near);
    }
  }

  btDiscreteDynamicsWorld& world_;
  std::vector<BareBody*> in_;  // in the Bullet world
  btDbvt tree_;
  btNodeStack stack_;
  int inserts_ = 0;
  std::vector<btDbvtVolume> awake_;
  std::vector<BareBody*> reached_;
};

Outcome BareTopple(int n) {
  const PhysicsSettings settings = physics::DominoWorldSettings();
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  BareWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, settings.gravity.y, 0));
  world.getSolverInfo().m_numIterations = settings.solverIterations;
  world.setForceUpdateAllAabbs(false);

  btBoxShape floorShape(btVector3(50, 0.5f, physics::kDominoSpacing * static_cast<float>(n) + 50));
  btRigidBody floor(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &floorShape));
  floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
  floor.setFriction(physics::kGroundFriction);
  world.addRigidBody(&floor);

  btBoxShape box(btVector3(kHalf.x, kHalf.y, kHalf.z));
  btVector3 inertia;
  box.calculateLocalInertia(physics::kDominoMass, inertia);
  std::deque<BareBody> bodies;
  for (int i = 0; i < n; ++i) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, &box);
    info.m_friction = physics::kDominoFriction;
    info.m_angularDamping = 0.05f;
    info.m_linearSleepingThreshold = settings.sleepLinearSpeed;
    info.m_angularSleepingThreshold = settings.sleepAngularSpeed;
    btRigidBody& b = bodies.emplace_back(info).body;
    btTransform pose(btQuaternion::getIdentity(), btVector3(0, kHalf.y, physics::kDominoSpacing * static_cast<float>(i)));
    b.setWorldTransform(pose);
    b.setInterpolationWorldTransform(pose);
    BareLine::MakeKinematic(b);
    world.addRigidBody(&b);
  }
  const btScalar h = kStep / static_cast<float>(settings.substeps);
  world.stepSimulation(kStep, settings.substeps, h);

  FreezeRule rule(n);
  const double t0 = NowMs();
  for (BareBody& bb : bodies) {
    btRigidBody& b = bb.body;
    world.removeRigidBody(&b);
    b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    b.setMassProps(physics::kDominoMass, inertia);
    b.updateInertiaTensor();
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    world.addRigidBody(&b);
    b.activate(true);
  }
  bodies.back().body.applyTorqueImpulse(btVector3(-kPush * kStep, 0, 0));
  BareLine line(world, bodies);
  int steps = 0, settle = 0;
  while ((!rule.done() || settle++ < kSettleSteps) && steps < MaxSteps(n)) {
    line.Doze(kStep);
    world.stepSimulation(kStep, settings.substeps, h);
    line.Park();
    ++steps;
    rule.Step(
        static_cast<float>(steps) * kStep,
        [&](size_t i) { return bodies[i].body.getWorldTransform().getBasis().getColumn(1).y(); },
        [&](size_t i) {
          BareBody& b = bodies[i];
          if (b.leaf) return;  // asleep out of the world: nothing to freeze
          line.Freeze(b);
        });
  }
  const double ms = NowMs() - t0;
  Outcome out = rule.Finish(ms, steps, Awake(world));
  out.dormant = line.dormant();
  world.removeRigidBody(&floor);
  return out;
}

void BM_DominoChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int rounds = n >= 3000 ? 2 : n >= 1000 ? 3 : 9;
  double engineMs = 1e300, bareMs = 1e300;
  Outcome e, b;
  for (auto _ : state) {
    // Alternate the two sides and keep the best of each, so that a burst of load on the
    // machine does not land on one side only.
    for (int r = 0; r < rounds; ++r) {
      e = EngineTopple(n);
      b = BareTopple(n);
      engineMs = std::min(engineMs, e.ms);
      bareMs = std::min(bareMs, b.ms);
    }
  }
  state.counters["engine_ms"] = engineMs;
  state.counters["bare_ms"] = bareMs;
  state.counters["ratio"] = engineMs / bareMs;
  state.counters["engine_us_per_step"] = 1e3 * engineMs / e.steps;
  state.counters["bare_us_per_step"] = 1e3 * bareMs / b.steps;
  state.counters["steps"] = e.steps;
  state.counters["bare_steps"] = b.steps;
  state.counters["completion_step"] = CompletionStep(n);
  state.counters["awake_at_end"] = e.awakeAtEnd;
  state.counters["bare_awake_at_end"] = b.awakeAtEnd;
  state.counters["bare_dormant_at_end"] = b.dormant;
  state.counters["fallen"] = e.tipped;
  state.counters["bare_fallen"] = b.tipped;
  const double g = -physics::DominoWorldSettings().gravity.y;
  const double perSecond = (n - 1) / static_cast<double>(e.lastTip - e.firstTip);
  state.counters["dominoes_per_s"] = perSecond;
  state.counters["units_per_s"] = perSecond * physics::kDominoSpacing;
  state.counters["v_over_sqrt_gh"] = perSecond * physics::kDominoSpacing / std::sqrt(g * kHeight);
}

BENCHMARK(BM_DominoChain)->Arg(200)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
