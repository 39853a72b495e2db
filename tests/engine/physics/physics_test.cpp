/*
 * Drives a whole scene frame by frame and checks what its physics does to objects: trigger
 * entries, moving and kinematic bodies, sleeping, waking and collider bounds. Each test places
 * objects through the fixture's helpers, runs a number of fixed steps, then reads transforms,
 * velocities or the names a Recorder has written down. Moves made by code reach the physics world
 * in the next step, so nearly every change is followed by Steps before anything is expected. The
 * Sleepers fixture starts from a row of boxes already asleep and also looks into the Bullet world,
 * which sleeping bodies leave and rejoin. Trigger shapes and bounds run as parameterized suites.
 */
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/physics/physics.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;  // one frame of this length runs exactly one fixed step

// Writes down every trigger entry its object hears, as "<other object's name>".
class Recorder : public Component {
 public:
  std::vector<std::string> heard;
  // Optional hook for tests that react from inside the dispatch by throwing, switching off or
  // destroying.
  std::function<void(Collider&)> onEnter;
  void OnTriggerEnter(Collider& other) override {
    // The name goes in before the hook runs, so an entry whose hook throws is still on record.
    heard.push_back(other.gameObject().name());
    if (onEnter) onEnter(other);
  }
};

// Gives each test a fresh scene and short helpers for filling it. Objects belong to the scene, so
// the references the helpers return last only until the scene destroys the object.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineStatics();
    scene = std::make_unique<Scene>();
  }
  void TearDown() override {
    // The scene goes first and the statics are reset after it, the reverse of SetUp.
    scene.reset();
    ResetEngineStatics();
  }

  GameObject& Object(const std::string& name, Vec3 pos) {
    GameObject& go = scene->CreateGameObject(name);
    go.transform().SetPosition(pos);
    return go;
  }
  // A 1x1x1 box, optionally a trigger, with a recorder.
  GameObject& Box(const std::string& name, Vec3 pos, bool trigger = false) {
    GameObject& go = Object(name, pos);
    go.AddComponent<BoxCollider>().SetTrigger(trigger);
    go.AddComponent<Recorder>();
    return go;
  }
  // Gravity is off unless asked for, so a dynamic body stays where it was put until something
  // pushes it. That lets trigger tests use dynamic movers without a floor.
  static Rigidbody& Body(GameObject& go, bool kinematic, bool gravity = false) {
    auto& rb = go.AddComponent<Rigidbody>();
    rb.SetKinematic(kinematic);
    rb.SetUseGravity(gravity);
    return rb;
  }
  // Needs an object with a Recorder: Box adds one, while a bare Object has none until the test
  // adds it, and the pointer is not checked.
  static std::vector<std::string>& Heard(GameObject& go) { return go.GetComponent<Recorder>()->heard; }
  // Simulated time is n * 0.02 s: 25 steps are half a second, and the 150 or 200 used to let
  // things fall asleep are 3 or 4 seconds.
  void Steps(int n) { scene->RunFrames(n, kStep); }

  std::unique_ptr<Scene> scene;
};

// ---- trigger entries --------------------------------------------------------------------

struct TriggerCase {
  const char* name;
  std::function<void(GameObject&)> addTrigger;  // the trigger's volume, about 1 unit across
  bool moverKinematic;
};

// Runs the same entry test for each trigger shape, with a kinematic or a dynamic mover.
class TriggerEntry : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerEntry, RaisedOnceOnBothSidesAndAgainAfterLeaving) {
  GameObject& gate = Object("Gate", Vec3(0));
  GetParam().addTrigger(gate);
  gate.AddComponent<Recorder>();
  GameObject& mover = Box("Mover", Vec3(5, 0, 0));
  Body(mover, GetParam().moverKinematic);
  // Lets the world see the two apart first, so that the entry below comes from the move and not
  // from the starting layout.
  Steps(2);
  EXPECT_TRUE(Heard(gate).empty());

  mover.transform().SetPosition(Vec3(0.7f, 0, 0));  // overlaps by about 0.3
  Steps(1);
  EXPECT_EQ(Heard(gate), std::vector<std::string>{"Mover"});
  EXPECT_EQ(Heard(mover), std::vector<std::string>{"Gate"});

  Steps(10);  // staying inside raises nothing more
  // Goes deeper without ever leaving, from 0.7 to 0.2 off the centre, so it is still the same
  // visit.
  mover.transform().SetPosition(Vec3(0.2f, 0, 0));
  Steps(5);
  EXPECT_EQ(Heard(gate).size(), 1u);
  EXPECT_EQ(Heard(mover).size(), 1u);

  mover.transform().SetPosition(Vec3(5, 0, 0));
  // The steps outside matter: set to 5 and back with no step between, the world would never see
  // the mover leave, and the second entry would not be due.
  Steps(3);
  // Comes back along z this time; the half widths add up to 1, so 0.6 overlaps by 0.4.
  mover.transform().SetPosition(Vec3(0, 0, 0.6f));
  Steps(1);
  EXPECT_EQ(Heard(gate), (std::vector<std::string>{"Mover", "Mover"}));
  EXPECT_EQ(Heard(mover), (std::vector<std::string>{"Gate", "Gate"}));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerEntry,
    ::testing::Values(
        TriggerCase{"BoxKinematicMover", [](GameObject& g) { g.AddComponent<BoxCollider>().SetTrigger(true); }, true},
        TriggerCase{"BoxDynamicMover", [](GameObject& g) { g.AddComponent<BoxCollider>().SetTrigger(true); }, false},
        TriggerCase{"Sphere",
                    [](GameObject& g) {
                      auto& s = g.AddComponent<SphereCollider>();
                      s.SetRadius(0.5f);
                      s.SetTrigger(true);
                    },
                    true},
        TriggerCase{"Capsule",
                    [](GameObject& g) {
                      auto& c = g.AddComponent<CapsuleCollider>();
                      c.SetRadius(0.5f);
                      // More than twice the radius, so this is a true capsule; a shorter one would
                      // shrink to a sphere.
                      c.SetHeight(3);
                      c.SetTrigger(true);
                    },
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TouchingIsNotEnteringAndNeitherSideWithoutABodyRaises) {
  GameObject& gate = Box("Gate", Vec3(0), true);
  GameObject& wall = Box("Wall", Vec3(0.5f, 0, 0));  // static, overlapping, no rigid body
  // Starts 2 units up, clear of both the gate and the wall, so the only pair overlapping so far is
  // gate and wall, neither with a body.
  GameObject& mover = Box("Mover", Vec3(1.0f, 2, 0));
  Body(mover, true);
  Steps(2);
  EXPECT_TRUE(Heard(gate).empty());
  EXPECT_TRUE(Heard(wall).empty());

  mover.transform().SetPosition(Vec3(1.01f, 0, 0));  // all but touching: in contact range, not inside
  Steps(3);
  EXPECT_TRUE(Heard(gate).empty());
  // Unit boxes touch when their centres are 1 apart: 1.01 leaves a gap of 0.01 and stays silent,
  // 0.98 overlaps by 0.02 and counts.
  mover.transform().SetPosition(Vec3(0.98f, 0, 0));
  Steps(1);
  EXPECT_EQ(Heard(gate), std::vector<std::string>{"Mover"});
}

TEST_F(PhysicsTest, TwoTriggersMeetOnceWhenOneRidesABody) {
  // The player's trigger volume on a kinematic body passing a gate's trigger.
  GameObject& gate = Box("Gate", Vec3(0), true);
  GameObject& player = Box("Player", Vec3(-5, 0, 0), true);
  Body(player, true);
  Steps(1);
  // Moves 0.25 a step from -5 to 4.75. The boxes overlap while |x| is below 1, which is i = 17
  // (-0.75) to i = 23 (0.75), so one pass of seven steps must give a single entry.
  for (int i = 0; i < 40; ++i) {
    player.transform().SetPosition(Vec3(-5 + 0.25f * static_cast<float>(i), 0, 0));
    Steps(1);
  }
  EXPECT_EQ(Heard(gate), std::vector<std::string>{"Player"});
  EXPECT_EQ(Heard(player), std::vector<std::string>{"Gate"});
}

TEST_F(PhysicsTest, TriggerOnAChildOfABodyAlsoTellsTheBodysObject) {
  GameObject& gate = Box("Gate", Vec3(0), true);
  GameObject& player = Object("Player", Vec3(-5, 0, 0));
  // Player has a body and a Recorder but no collider of its own; whatever it hears must come
  // through the child's collider.
  player.AddComponent<Recorder>();
  Body(player, true);
  GameObject& feet = scene->CreateGameObject("Feet", &player.transform());
  feet.AddComponent<BoxCollider>().SetTrigger(true);
  feet.AddComponent<Recorder>();
  Steps(1);
  EXPECT_EQ(feet.GetComponent<Collider>()->attachedRigidbody(), player.GetComponent<Rigidbody>());
  player.transform().SetPosition(Vec3(0));  // the child moves with its parent
  Steps(1);
  // The gate is told of the collider's own object, Feet, and not of the body's. On the other side
  // the entry goes to both, the collider's object and the object carrying the body.
  EXPECT_EQ(Heard(gate), std::vector<std::string>{"Feet"});
  EXPECT_EQ(Heard(feet), std::vector<std::string>{"Gate"});
  EXPECT_EQ(Heard(player), std::vector<std::string>{"Gate"});
}

TEST_F(PhysicsTest, DisabledCollidersAndObjectsRaiseNothingAndReenteringCounts) {
  GameObject& gate = Box("Gate", Vec3(0), true);
  GameObject& mover = Box("Mover", Vec3(5, 0, 0));
  Body(mover, true);
  Steps(1);

  mover.GetComponent<Collider>()->SetEnabled(false);
  mover.transform().SetPosition(Vec3(0));
  Steps(3);
  EXPECT_TRUE(Heard(gate).empty());
  mover.GetComponent<Collider>()->SetEnabled(true);  // back in the world, inside: a new entry
  Steps(1);
  EXPECT_EQ(Heard(gate).size(), 1u);

  // Switching the whole object off and on while it stays inside also counts as leaving and
  // entering, which brings the total to 2.
  mover.SetActive(false);
  Steps(2);
  mover.SetActive(true);
  Steps(1);
  EXPECT_EQ(Heard(gate).size(), 2u);

  gate.GetComponent<Collider>()->SetEnabled(false);
  mover.transform().SetPosition(Vec3(5, 0, 0));
  // This step outside ends the last visit, so coming back would count again if the gate were still
  // on; the totals staying at 2 show that the disabled gate raises nothing.
  Steps(1);
  mover.transform().SetPosition(Vec3(0));
  Steps(3);
  EXPECT_EQ(Heard(gate).size(), 2u);
  EXPECT_EQ(Heard(mover).size(), 2u);
}

TEST_F(PhysicsTest, HandlersMayThrowDisableOrDestroyDuringDispatch) {
  ScopedLogCapture log;
  GameObject& gate = Box("Gate", Vec3(0), true);
  GameObject& a = Box("A", Vec3(5, 0, 0));
  GameObject& b = Box("B", Vec3(-5, 0, 0));
  Body(a, true);
  Body(b, true);
  Steps(1);
  // The gate throws on the first entry, switches B off on the second; B must not hear of it.
  int calls = 0;
  // A and B enter in the same step, and the checks rely on the gate hearing A before B, and on the
  // gate being told before the mover of each pair. Only then can switching B off in the gate's
  // handler keep B from hearing the entry.
  gate.GetComponent<Recorder>()->onEnter = [&](Collider& other) {
    if (++calls == 1) throw std::runtime_error("boom");
    other.gameObject().SetActive(false);
  };
  a.transform().SetPosition(Vec3(0.5f, 0, 0));
  b.transform().SetPosition(Vec3(-0.5f, 0, 0));
  Steps(1);
  EXPECT_EQ(Heard(gate), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Heard(a), std::vector<std::string>{"Gate"});  // still told after the gate threw
  EXPECT_TRUE(Heard(b).empty());
  // The exception is caught and logged with the component, the method, the object and the frame,
  // and the dispatch goes on to A's side of the pair.
  EXPECT_TRUE(log->Contains("Exception in Recorder.OnTriggerEnter on 'Gate' (frame "));
  EXPECT_TRUE(log->Contains("): boom"));

  // An object destroyed during dispatch goes at the end of the frame and leaves nothing behind.
  GameObject& c = Box("C", Vec3(5, 0, 0));
  Body(c, true);
  Steps(1);
  // Replaces the first hook. A is still inside the gate and raises no new entry, so only C is
  // destroyed.
  gate.GetComponent<Recorder>()->onEnter = [&](Collider& other) { scene->Destroy(&other.gameObject()); };
  c.transform().SetPosition(Vec3(0));
  Steps(3);
  EXPECT_EQ(scene->Find("C"), nullptr);
  // B is inactive and C is gone, so neither counts.
  EXPECT_EQ(scene->FindSystem<PhysicsWorld>()->colliderCount(), 2);  // the gate and A
}

TEST_F(PhysicsTest, StaticTriggersFollowTheirTransformAndTheirParent) {
  GameObject& group = Object("Gates", Vec3(0, 0, 20));
  GameObject& gate = scene->CreateGameObject("Gate", &group.transform());
  gate.AddComponent<BoxCollider>().SetTrigger(true);
  gate.AddComponent<Recorder>();
  GameObject& sleeper = Box("Sleeper", Vec3(0));
  Rigidbody& still = Body(sleeper, true);
  // Long enough for the body to fall asleep: the point is that a trigger without a body, moved by
  // code, is still noticed by a body at rest.
  Steps(150);
  EXPECT_TRUE(still.IsSleeping());
  // Moving the group from z = 20 to 5 carries the gate to 5, still clear of the sleeper. The local
  // offset of -4.5 then puts it at 5 - 4.5 = 0.5, overlapping by half a unit.
  group.transform().SetPosition(Vec3(0, 0, 5));
  Steps(2);
  EXPECT_TRUE(Heard(gate).empty());
  gate.transform().SetLocalPosition(Vec3(0, 0, -4.5f));  // the gate swings onto the body
  Steps(1);
  EXPECT_EQ(Heard(gate), std::vector<std::string>{"Sleeper"});
  EXPECT_EQ(Heard(sleeper), std::vector<std::string>{"Gate"});
}

// ---- bodies -----------------------------------------------------------------------------

TEST_F(PhysicsTest, CollidersBelowABodyMoveWithItAndRestOnTheGround) {
  // Centred half a unit down with a height of 1, so the top of the floor is at y = 0.
  GameObject& ground = Object("Ground", Vec3(0, -0.5f, 0));
  ground.AddComponent<BoxCollider>().SetSize(Vec3(50, 1, 50));
  GameObject& cart = Object("Cart", Vec3(0, 5, 0));
  for (float x : {-1.0f, 1.0f}) {
    GameObject& wheel = scene->CreateGameObject("Wheel", &cart.transform());
    // A wheel's half height equals its offset of 0.5, so its bottom is level with the cart's
    // origin and the cart comes to rest at y = 0. One wheel on each side keeps it from tipping.
    wheel.transform().SetLocalPosition(Vec3(x, 0.5f, 0));
    wheel.AddComponent<BoxCollider>();
  }
  Rigidbody& rb = Body(cart, false, true);
  Steps(150);
  EXPECT_EQ(cart.GetComponentInChildren<BoxCollider>()->attachedRigidbody(), &rb);
  EXPECT_NEAR(cart.transform().position().y, 0, 0.05f);  // the wheels' bottoms on the floor
  EXPECT_NEAR(cart.transform().up().y, 1, 1e-3f);
  scene->Destroy(&rb);  // the wheels stay where they are, static now
  Steps(5);
  EXPECT_EQ(cart.GetComponentInChildren<BoxCollider>()->attachedRigidbody(), nullptr);
  EXPECT_NEAR(cart.transform().position().y, 0, 0.05f);
}

TEST_F(PhysicsTest, KinematicAndDynamicSwitchAtRunTime) {
  GameObject& go = Box("Body", Vec3(0, 10, 0));
  Rigidbody& rb = Body(go, false, true);
  // 0.2 s of fall: about 0.2 units down to 9.8, at about 2 units a second.
  Steps(10);
  float y1 = go.transform().position().y;
  EXPECT_LT(y1, 9.9f);
  EXPECT_LT(rb.velocity().y, -1.0f);

  rb.SetKinematic(true);
  Steps(150);  // long enough to rest (and sleep)
  // Compared exactly, since a kinematic body's position comes from its transform and must not
  // drift at all.
  EXPECT_EQ(go.transform().position().y, y1);  // held where it was
  EXPECT_EQ(rb.velocity(), Vec3(0));
  EXPECT_TRUE(rb.IsSleeping());

  rb.SetKinematic(false);  // dynamic again, starting at rest, not frozen
  Steps(10);
  // Another 0.2 s from rest drops it about 0.2, so 0.15 shows that it really fell and was not left
  // asleep.
  EXPECT_LT(go.transform().position().y, y1 - 0.15f);
}

TEST_F(PhysicsTest, GravityIsPerBodyAndSwitchable) {
  GameObject& floating = Box("Floating", Vec3(0, 10, 0));
  GameObject& falling = Box("Falling", Vec3(5, 10, 0));
  Rigidbody& f = Body(floating, false, false);
  Body(falling, false, true);
  Steps(25);
  EXPECT_EQ(floating.transform().position().y, 10.0f);
  // Half a second of fall is 0.5 * 9.81 * 0.25 = 1.23 by the formula. Stepping at 0.02 adds the
  // speed before each move and gives about 1.28, which the tolerance allows for.
  EXPECT_NEAR(falling.transform().position().y, 10 - 0.5f * 9.81f * 0.25f, 0.1f);

  f.SetUseGravity(true);
  Steps(25);
  EXPECT_LT(floating.transform().position().y, 9.0f);
  f.SetUseGravity(false);  // keeps its speed, gains no more
  // One step lets the switch take effect before the speed is read for comparison.
  Steps(1);
  Vec3 v = f.velocity();
  Steps(10);
  EXPECT_NEAR(f.velocity().y, v.y, 1e-3f);

  // With the world's gravity at zero even a body that uses gravity keeps the speed it had.
  scene->System<PhysicsWorld>().SetGravity(Vec3(0));
  Vec3 w = falling.GetComponent<Rigidbody>()->velocity();
  Steps(5);
  EXPECT_NEAR(falling.GetComponent<Rigidbody>()->velocity().y, w.y, 1e-3f);
}

TEST_F(PhysicsTest, DynamicBodiesWriteBackAndFollowCodeMoves) {
  GameObject& parent = Object("Level", Vec3(100, 0, 0));
  // The turned and shifted parent makes world and local positions differ, so a write-back that
  // mixed the two would show. Only y agrees in both, because the parent stands at height 0 and
  // turns about y.
  parent.transform().SetEulerAngles(Vec3(0, 90, 0));
  GameObject& go = scene->CreateGameObject("Body", &parent.transform());
  go.transform().SetLocalPosition(Vec3(0, 10, 0));
  go.AddComponent<SphereCollider>();
  // Left at its defaults, and the fall checked below relies on these being a dynamic body with
  // gravity.
  Rigidbody& rb = go.AddComponent<Rigidbody>();
  Steps(10);
  Vec3 p = go.transform().position();
  EXPECT_NEAR(p.x, 100, 1e-4f);
  EXPECT_LT(p.y, 9.9f);
  EXPECT_NEAR(go.transform().localPosition().y, p.y, 1e-4f);

  go.transform().SetPosition(Vec3(0, 50, 0));  // teleport; the fall goes on from there
  float vy = rb.velocity().y;
  Steps(1);
  // The speed survives the teleport: after 10 steps it is near -1.96, one more step of gravity
  // makes it -2.16, and 0.02 s at that speed ends near 49.96.
  EXPECT_NEAR(go.transform().position().y, 50 + (vy - 9.81f * kStep) * kStep, 0.05f);
  EXPECT_NEAR(go.transform().position().x, 0, 1e-4f);

  parent.transform().SetPosition(Vec3(0, 100, 0));  // moving the parent carries the body
  Steps(1);
  // The parent rises from 0 to 100, so the body goes from about 50 to about 150, less one step of
  // fall.
  EXPECT_GT(go.transform().position().y, 140);
}

TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
  GameObject& ground = Object("Ground", Vec3(0, -0.5f, 0));
  ground.AddComponent<BoxCollider>().SetSize(Vec3(100, 1, 100));
  GameObject& ball = Object("Ball", Vec3(0, 0.5f, 0));
  ball.AddComponent<SphereCollider>();
  ball.AddComponent<Rigidbody>();
  GameObject& pusher = Box("Pusher", Vec3(-3, 0.5f, 0));
  Rigidbody& k = Body(pusher, true);
  Steps(150);  // both at rest and asleep before the push
  EXPECT_TRUE(k.IsSleeping());
  for (int i = 1; i <= 50; ++i) {
    pusher.transform().SetPosition(Vec3(-3 + 0.1f * static_cast<float>(i), 0.5f, 0));  // 5 units/s
    Steps(1);
  }
  // The velocity of a kinematic body follows from how far code moved it: 0.1 in a step of 0.02 s
  // is 5 units a second.
  EXPECT_NEAR(k.velocity().x, 5, 0.01f);
  EXPECT_EQ(pusher.transform().position().x, 2.0f);  // never moved by the world
  // The pusher's front face ends at 2 + 0.5 = 2.5, and a ball it had passed through would still be
  // near 0.
  EXPECT_GT(ball.transform().position().x, 2.5f);    // shoved ahead of it
}

TEST_F(PhysicsTest, KinematicBodiesFollowEveryWayTheirWorldPoseChanges) {
  struct Case {
    const char* name;
    // Gets the chain above the body, Grand and Parent, then a separate root, Other, then the
    // body's own transform; each case moves one or more of them.
    std::function<void(Transform& grand, Transform& parent, Transform& other, Transform& self)> move;
    Vec3 expected;  // the body's world position after one step
  };
  // The body starts at (10, 0, 1), from a parent at x = 10 and a local z of 1. Turning the
  // grandparent by 90 about y sends (x, z) to (z, -x), hence (1, 0, -10). The new parent keeps the
  // local offset, so (-20, 0, 0) gives (-20, 0, 1). Doubling the parent's z scale turns 1 into 2.
  const Case cases[] = {
      {"itself", [](Transform&, Transform&, Transform&, Transform& t) { t.SetLocalPosition({0, 0, 3}); }, {10, 0, 3}},
      {"its parent", [](Transform&, Transform& p, Transform&, Transform&) { p.SetLocalPosition({10, 5, 0}); }, {10, 5, 1}},
      {"its grandparent", [](Transform& g, Transform&, Transform&, Transform&) { g.SetEulerAngles({0, 90, 0}); },
       {1, 0, -10}},
      {"a new parent", [](Transform&, Transform&, Transform& o, Transform& t) { t.SetParent(&o, false); }, {-20, 0, 1}},
      {"a new parent, moved later", [this](Transform&, Transform&, Transform& o, Transform& t) {
         t.SetParent(&o, false);
         // This step settles the body under its new parent, so the move that follows tests that
         // the new parent is watched too, not just the change of parent.
         Steps(1);
         o.SetLocalPosition({-20, 0, 4});
       }, {-20, 0, 5}},
      {"its parent's scale", [](Transform&, Transform& p, Transform&, Transform&) { p.SetLocalScale({1, 1, 2}); },
       {10, 0, 2}},
      {"switched off, moved, on", [](Transform&, Transform&, Transform&, Transform& t) {
         t.gameObject().SetActive(false);
         t.SetLocalPosition({0, 0, 7});
         t.gameObject().SetActive(true);
       }, {10, 0, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& grand = Object("Grand", Vec3(0));
    GameObject& parent = scene->CreateGameObject("Parent", &grand.transform());
    parent.transform().SetLocalPosition({10, 0, 0});
    GameObject& other = Object("Other", Vec3(-20, 0, 0));
    GameObject& self = scene->CreateGameObject("Self", &parent.transform());
    self.transform().SetLocalPosition({0, 0, 1});
    self.AddComponent<BoxCollider>();
    Rigidbody& rb = Body(self, true);
    Steps(150);  // at rest, parked
    // Stops here if the starting pose is off, as the expected position would then mean nothing.
    ASSERT_NEAR(glm::length(rb.position() - Vec3(10, 0, 1)), 0, 1e-4f);
    c.move(grand.transform(), parent.transform(), other.transform(), self.transform());
    Steps(1);
    EXPECT_NEAR(glm::length(rb.position() - c.expected), 0, 1e-3f) << rb.position().x << ", " << rb.position().z;
    // Both roots go, because in some cases the body has moved over to Other; the next case must
    // start from an empty place.
    scene->Destroy(&grand);
    scene->Destroy(&other);
    Steps(1);
  }
  // A kinematic body riding on a falling one follows the world's own write of its carrier.
  GameObject& carrier = Object("Carrier", Vec3(0, 10, 0));
  carrier.AddComponent<SphereCollider>();
  carrier.AddComponent<Rigidbody>();
  GameObject& rider = scene->CreateGameObject("Rider", &carrier.transform());
  rider.transform().SetLocalPosition({0, 2, 0});
  Rigidbody& riding = Body(rider, true);
  Steps(10);
  EXPECT_LT(carrier.transform().position().y, 9.9f);
  // After 0.2 s the carrier falls at about 2 units a second, or 0.04 a step, so the tolerance
  // leaves room for the rider being one step behind.
  EXPECT_NEAR(riding.position().y, carrier.transform().position().y + 2, 0.05f);
}

TEST_F(PhysicsTest, TorqueAsForceLastsOneStepAndAsImpulseActsAtOnce) {
  struct Case {
    ForceMode mode;
    float expected;  // rad/s about x after the push: torque * (dt if continuous) / inertia
  };
  // A unit sphere of mass 2: inertia 2/5 m r^2 = 0.8.
  for (Case c : {Case{ForceMode::Force, 10 * kStep / 0.8f}, Case{ForceMode::Impulse, 10 / 0.8f}}) {
    GameObject& go = Object("Ball", Vec3(0));
    go.AddComponent<SphereCollider>().SetRadius(1);
    Rigidbody& rb = Body(go, false);
    rb.SetMass(2);
    // Without drag the spin must hold for the second check. The raised limit is needed because
    // 12.5 is above the default cap of 7 tested further down.
    rb.SetAngularDrag(0);
    rb.SetMaxAngularVelocity(100);
    Steps(1);
    rb.AddTorque(Vec3(10, 0, 0), c.mode);
    Steps(1);
    EXPECT_NEAR(rb.angularVelocity().x, c.expected, 1e-3f);
    Steps(5);
    // Had the force stayed on, five more steps would have added 0.25 each.
    EXPECT_NEAR(rb.angularVelocity().x, c.expected, 1e-3f);
    scene->Destroy(&go);
    Steps(1);
  }
  // The cap on the spin holds, and kinematic bodies ignore torques.
  GameObject& go = Object("Capped", Vec3(0));
  go.AddComponent<SphereCollider>().SetRadius(1);
  Rigidbody& rb = Body(go, false);
  rb.AddTorque(Vec3(0, 1000, 0), ForceMode::Impulse);
  Steps(2);
  EXPECT_LE(glm::length(rb.angularVelocity()), 7.0001f);
  EXPECT_GT(glm::length(rb.angularVelocity()), 6.9f);
  // Going kinematic drops the spin the body had, and the torque that follows adds none.
  rb.SetKinematic(true);
  rb.AddTorque(Vec3(0, 1000, 0), ForceMode::Impulse);
  Steps(2);
  EXPECT_EQ(rb.angularVelocity(), Vec3(0));
}

TEST_F(PhysicsTest, ScaleChangesReachTheWorld) {
  // A kinematic box grows into a trigger without moving.
  GameObject& gate = Box("Gate", Vec3(0), true);
  GameObject& grower = Box("Grower", Vec3(2, 0, 0));
  Body(grower, true);
  Steps(2);
  EXPECT_TRUE(Heard(gate).empty());
  // The grower's near side was at 2 - 0.5 = 1.5, a unit away from the gate's at 0.5. Four times as
  // wide, it reaches 2 - 2 = 0 and lies inside.
  grower.transform().SetLocalScale(Vec3(4, 1, 1));
  Steps(1);
  EXPECT_EQ(Heard(gate), std::vector<std::string>{"Grower"});
}

// ---- sleepers ---------------------------------------------------------------------------

// A floor and a row of boxes resting on it, 10 units apart, asleep.
class Sleepers : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    GameObject& ground = Object("Ground", Vec3(0, -0.5f, 0));
    ground.AddComponent<BoxCollider>().SetSize(Vec3(400, 1, 20));
    for (int i = 0; i < 5; ++i) {
      GameObject& go = Box("Sleeper" + std::to_string(i), Vec3(10.0f * static_cast<float>(i), 0.5f, 0));
      Rigidbody& rb = Body(go, false, true);
      // Counts wakes by index, so tests can tell the box that was hit from neighbours that should
      // have slept on.
      rb.onWake.Add(&go, [this, i] { ++woke[static_cast<size_t>(i)]; });
      row.push_back(&rb);
    }
    Steps(200);  // settled and asleep
  }
  // Counts what Bullet itself holds, floor and triggers included; a sleeping body that has been
  // taken out is missing here.
  int InBullet() { return scene->System<PhysicsWorld>().bullet().getNumCollisionObjects(); }
  Vec3 At(int i) { return row[static_cast<size_t>(i)]->transform().position(); }

  // Borrowed from the scene in order of x: row[i] stands at x = 10 * i. An entry dangles once a
  // test destroys its object.
  std::vector<Rigidbody*> row;
  int woke[5] = {0, 0, 0, 0, 0};
};

TEST_F(Sleepers, LeaveTheBulletWorldAndComeBackBeforeAnythingReachesThem) {
  for (Rigidbody* rb : row) ASSERT_TRUE(rb->IsSleeping());
  EXPECT_EQ(InBullet(), 1);  // only the floor steps with Bullet
  // A sleeper in a trigger stays in the world: shots fired alike at it and at one that left
  // hit both alike.
  GameObject& zone = Box("Zone", At(3), true);
  zone.transform().SetLocalScale(Vec3(1.5f, 3, 3));
  Steps(2);
  // Floor, zone and the sleeper inside the zone; the other four stay out.
  ASSERT_EQ(InBullet(), 3);
  Rigidbody* shots[2];
  for (int i = 0; i < 2; ++i) {
    // Each shot starts 4 units before its target, at 6 for sleeper 1 and at 26 for sleeper 3, so
    // equal hits must give equal shifts measured from there.
    GameObject& shot = Box("Shot", Vec3(i == 0 ? 6 : 26, 0.5f, 0));
    shots[i] = &Body(shot, false, true);
    shots[i]->SetVelocity(Vec3(15, 0, 0));
  }
  Steps(60);
  EXPECT_GT(At(1).x, 11);
  EXPECT_NEAR(At(1).x - 10, At(3).x - 30, 0.05f);
  EXPECT_NEAR(shots[0]->transform().position().x - 6, shots[1]->transform().position().x - 26, 0.05f);
  EXPECT_LT(shots[0]->transform().position().x, At(1).x - 0.99f);  // never went through it
  EXPECT_EQ(woke[1], 1);
  // Sleeper 3 is left out of the sum; only the boxes that nothing touched must have slept through.
  EXPECT_EQ(woke[0] + woke[2] + woke[4], 0);
  // x and z are compared exactly, while y is held against itself because settling may have shifted
  // it slightly.
  EXPECT_EQ(At(4), Vec3(40, At(4).y, 0));
  scene->Destroy(&zone);
  for (Rigidbody* shot : shots) scene->Destroy(&shot->gameObject());
  Steps(300);  // everything asleep again, and out once more
  EXPECT_TRUE(row[1]->IsSleeping());
  EXPECT_EQ(InBullet(), 1);
}

TEST_F(Sleepers, AnswerEveryCallAsIfTheyHadNeverLeft) {
  struct Case {
    const char* name;
    std::function<void(Rigidbody&)> act;
    std::function<void(Rigidbody&)> check;  // after a few steps
  };
  const Case cases[] = {
      {"moved by code", [](Rigidbody& rb) { rb.transform().SetPosition(Vec3(20, 3, 0)); },
       [](Rigidbody& rb) {
         EXPECT_NEAR(rb.transform().position().x, 20, 1e-3f);
         // Three steps of fall are only about 0.02 units, so a limit just under 3 is enough to
         // show that it moves.
         EXPECT_LT(rb.transform().position().y, 2.99f);  // falling from there
       }},
      {"pushed", [](Rigidbody& rb) { rb.AddForce(Vec3(0, 0, 5), ForceMode::VelocityChange); },
       [](Rigidbody& rb) { EXPECT_GT(rb.transform().position().z, 0.2f); }},
      {"given a speed", [](Rigidbody& rb) { rb.SetVelocity(Vec3(0, 4, 0)); },
       [](Rigidbody& rb) { EXPECT_GT(rb.transform().position().y, 0.6f); }},
      {"woken", [](Rigidbody& rb) { rb.WakeUp(); }, [](Rigidbody& rb) { EXPECT_FALSE(rb.IsSleeping()); }},
      {"made kinematic and moved", [](Rigidbody& rb) {
         rb.SetKinematic(true);
         rb.transform().SetPosition(Vec3(20, 5, 0));
       }, [](Rigidbody& rb) { EXPECT_EQ(rb.transform().position(), Vec3(20, 5, 0)); }},
      {"its parent moved", [](Rigidbody& rb) {
         rb.transform().SetParent(nullptr);
         GameObject& holder = rb.scene().CreateGameObject("Holder");
         rb.transform().SetParent(&holder.transform());
         // The holder starts at the origin, so raising it by 4 lifts the body from 0.5 to about
         // 4.5, where it is free to fall.
         holder.transform().SetPosition(Vec3(0, 4, 0));
       }, [](Rigidbody& rb) { EXPECT_GT(rb.transform().position().y, 3.5f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rigidbody& rb = *row[2];
    // Each case must begin with the whole row out of Bullet, or it would not be testing a parked
    // body.
    ASSERT_EQ(InBullet(), 1);
    c.act(rb);
    Steps(3);
    c.check(rb);
    EXPECT_EQ(At(3).x, 30.0f);  // its neighbours stay put
    // Undoes whatever the case did, in an order that works for all of them: dynamic again,
    // detached from a holder, then pose and speed, then time to fall asleep once more.
    rb.SetKinematic(false);
    rb.transform().SetParent(nullptr);
    rb.transform().SetPositionAndRotation(Vec3(20, 0.5f, 0), Quat(1, 0, 0, 0));
    rb.SetVelocity(Vec3(0));
    Steps(200);
  }
  // Gone while out of the world, and the world itself going, leave nothing behind.
  scene->Destroy(&row[4]->gameObject());
  Steps(2);
  // Five less the one destroyed: the count covers bodies that are out of Bullet as well.
  EXPECT_EQ(scene->System<PhysicsWorld>().bodyCount(), 4);
}

TEST_F(Sleepers, MeetABodyMovedOntoThemByCodeInTheSameStep) {
  GameObject& dropper = Box("Dropper", Vec3(100, 0.5f, 0));
  Rigidbody& rb = Body(dropper, false, true);
  Steps(1);
  ASSERT_TRUE(row[2]->IsSleeping());
  // Placed a little into the sleeper's top: the step that follows must see them touch.
  dropper.transform().SetPosition(Vec3(20, 1.4f, 0));
  // The dropper's bottom is at 1.4 - 0.5 = 0.9, a tenth inside the sleeper's top at 1.0. The
  // sleeper has to be back in Bullet within this one step, or the contact would be missed.
  Steps(1);
  EXPECT_FALSE(row[2]->IsSleeping());
  Steps(60);
  // Resting on top means a centre near 1.5; on the floor it would be 0.5.
  EXPECT_GT(rb.transform().position().y, 1.3f);  // resting on it, not sunk through
}

TEST_F(Sleepers, AreBroughtBackByAnyBodySweepingIntoThem) {
  // A kinematic body moved a little each frame (by code, as a tween does, or through its
  // parent; fresh, or parked after resting a while) reaches a parked sleeper as a dynamic
  // one at the same speed does.
  struct Case {
    const char* name;
    bool kinematic;
    bool throughParent;
    int restFirst;  // steps standing still before it sets off
  };
  const Case cases[] = {{"dynamic", false, false, 0},
                        {"kinematic moved by code", true, false, 0},
                        {"kinematic moved with its parent", true, true, 0},
                        {"kinematic parked, then moved by code", true, false, 200},
                        {"kinematic parked, then moved with its parent", true, true, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(InBullet(), 1);
    // The counters run on from case to case, and putting the row back may add to them, so each
    // case compares with its own start.
    const int wokeBefore = woke[1];
    GameObject& holder = Object("Holder", Vec3(0));
    GameObject& mover = Box("Mover", Vec3(6, 0.5f, 0));
    // The holder is at the origin, so this leaves the mover in place, and moving the holder by an
    // offset moves the mover by the same.
    mover.transform().SetParent(&holder.transform());
    Rigidbody& rb = Body(mover, c.kinematic);
    Steps(c.restFirst);
    const float speed = 8;  // units a second
    if (!c.kinematic) rb.SetVelocity(Vec3(speed, 0, 0));
    // 8 units a second is 0.16 a step. The mover's face starts at 6.5 and the sleeper's is at 9.5,
    // so they meet in the 19th step, and the remaining steps push the sleeper along.
    for (int i = 1; i <= 40; ++i) {
      if (c.kinematic) {
        const Vec3 step(speed * kStep * static_cast<float>(i), 0, 0);
        if (c.throughParent)
          holder.transform().SetPosition(step);
        else
          mover.transform().SetPosition(Vec3(6, 0.5f, 0) + step);
      }
      Steps(1);
    }
    EXPECT_EQ(woke[1], wokeBefore + 1);
    EXPECT_GT(At(1).x, 11);  // pushed along, not passed through
    EXPECT_EQ(woke[0] + woke[2], 0);
    scene->Destroy(&holder);
    row[1]->transform().SetPositionAndRotation(Vec3(10, 0.5f, 0), Quat(1, 0, 0, 0));
    row[1]->SetVelocity(Vec3(0));
    row[1]->SetAngularVelocity(Vec3(0));
    // The next case asserts that only the floor is left in Bullet, so the pushed box needs time to
    // fall asleep and be taken out again.
    Steps(300);
  }
}

TEST_F(Sleepers, StayInWhileInATriggerAndMeetOneMovedOntoThem) {
  GameObject& zone = Box("Zone", Vec3(0, 0.5f, 0), true);
  zone.transform().SetLocalScale(Vec3(3, 3, 3));
  Steps(200);
  // Waking inside the zone must not look like a new entry. The zone reaches into the floor as
  // well, but neither has a body, so the floor is never heard.
  row[0]->WakeUp();
  Steps(2);
  EXPECT_EQ(Heard(zone), std::vector<std::string>{"Sleeper0"});  // once, however long it sleeps there
  // Sleeper 3 is out of Bullet when the zone arrives, and it still has to be brought back and
  // told.
  zone.transform().SetPosition(Vec3(30, 0.5f, 0));
  Steps(2);
  EXPECT_EQ(Heard(zone), (std::vector<std::string>{"Sleeper0", "Sleeper3"}));
  EXPECT_EQ(Heard(row[3]->gameObject()), std::vector<std::string>{"Zone"});
}

TEST_F(PhysicsTest, OnWakeIsRaisedWhenARestingBodyMovesAgain) {
  GameObject& ground = Object("Ground", Vec3(0, -0.5f, 0));
  ground.AddComponent<BoxCollider>().SetSize(Vec3(50, 1, 50));
  GameObject& go = Box("Body", Vec3(0, 0.5f, 0));
  Rigidbody& rb = Body(go, false, true);
  int woke = 0;
  rb.onWake.Add(&go, [&] { ++woke; });
  Steps(200);
  ASSERT_TRUE(rb.IsSleeping());
  EXPECT_EQ(woke, 0);  // awake from the start: nothing to wake from
  rb.AddForce(Vec3(0, 0, 3), ForceMode::VelocityChange);
  Steps(5);
  EXPECT_EQ(woke, 1);
  Steps(200);
  // Turning a resting body by code wakes it just as a push does.
  go.transform().Rotate(Vec3(0, 45, 0));
  Steps(1);
  EXPECT_EQ(woke, 2);
  Steps(200);
  rb.SetEnabled(false);  // out of the world: no longer held at rest
  // Checked without a step in between: leaving the world raises the event at once.
  EXPECT_EQ(woke, 3);
  rb.SetEnabled(true);
  Steps(5);
  rb.SetEnabled(false);  // awake when it left: nothing to tell
  EXPECT_EQ(woke, 3);
  rb.SetEnabled(true);
  rb.SetKinematic(true);
  Steps(5);
  EXPECT_EQ(woke, 3);
  rb.SetKinematic(false);  // free to move again: as good as woken
  Steps(1);
  EXPECT_EQ(woke, 4);
  Steps(1);
  // The switch back to dynamic raises the event once, and the following step does not repeat it.
  EXPECT_EQ(woke, 4);
}

// ---- bounds -----------------------------------------------------------------------------

struct BoundsCase {
  const char* name;
  // Adds the collider to the placed object, sets its shape and returns it for the test to query.
  std::function<Collider&(GameObject&)> add;
  Vec3 scale, euler, position;
  // The expected world box, worked out by hand from the shape and the pose.
  Vec3 center, size;
};

class ColliderBounds : public PhysicsTest, public ::testing::WithParamInterface<BoundsCase> {};

TEST_P(ColliderBounds, AreTheWorldBoxAroundTheVolume) {
  const BoundsCase& c = GetParam();
  GameObject& go = Object("Volume", c.position);
  go.transform().SetLocalScale(c.scale);
  go.transform().SetEulerAngles(c.euler);
  Collider& col = c.add(go);
  for (int pass = 0; pass < 2; ++pass) {  // the same before and after the world has seen it
    // The first pass asks before any step has run, so the bounds must come from the current
    // transform and not wait for the physics world.
    Bounds b = col.bounds();
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(b.center[i], c.center[i], 1e-4f) << "axis " << i;
      EXPECT_NEAR(b.size()[i], c.size[i], 1e-4f) << "axis " << i;
      EXPECT_NEAR(b.extents[i], c.size[i] / 2, 1e-4f);
      EXPECT_NEAR(b.min()[i], c.center[i] - c.size[i] / 2, 1e-4f);
      EXPECT_NEAR(b.max()[i], c.center[i] + c.size[i] / 2, 1e-4f);
    }
    Steps(1);
  }
}

// A tall thin box standing on its origin, scaled unevenly (as the game's laid domino is).
constexpr Vec3 kSlabScale{2.0f, 1.5f, 2.0f};
// Scaled by (2, 1.5, 2), the box of 1.5 x 5 x 0.75 becomes 3 x 7.5 x 1.5 with its centre at 2.5 *
// 1.5 = 3.75. A quarter turn about y swaps the x and z sizes, giving 1.5 x 7.5 x 3.
Collider& Slab(GameObject& g) {
  auto& box = g.AddComponent<BoxCollider>();
  box.SetSize(Vec3(1.5f, 5.0f, 0.75f));
  box.SetCenter(Vec3(0, 2.5f, 0));
  return box;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ColliderBounds,
    ::testing::Values(
        BoundsCase{"ScaledSlab", Slab, kSlabScale, Vec3(0), Vec3(0), Vec3(0, 3.75f, 0), Vec3(3, 7.5f, 1.5f)},
        BoundsCase{"ScaledSlabTurned", Slab, kSlabScale, Vec3(0, 90, 0), Vec3(1, 0, 2),
                   Vec3(1, 3.75f, 2), Vec3(1.5f, 7.5f, 3)},
        BoundsCase{"BoxTiltedAboutX",
                   [](GameObject& g) -> Collider& {
                     auto& b = g.AddComponent<BoxCollider>();
                     // A quarter turn about x lays the height of 2 along z and the zero depth
                     // along y. The zero has to stay zero, with no margin added.
                     b.SetSize(Vec3(1, 2, 0));
                     return b;
                   },
                   Vec3(1), Vec3(90, 0, 0), Vec3(0), Vec3(0), Vec3(1, 0, 2)},
        BoundsCase{"SphereTakesTheLargestScale",
                   [](GameObject& g) -> Collider& {
                     auto& s = g.AddComponent<SphereCollider>();
                     // The centre is scaled per axis, 1 * 2 = 2 in x, and then moved up by 5. The
                     // radius takes the largest scale by size, 3 from the -3, so a default
                     // diameter of 1 becomes 3.
                     s.SetCenter(Vec3(1, 0, 0));
                     return s;
                   },
                   Vec3(2, 1, -3), Vec3(0), Vec3(0, 5, 0), Vec3(2, 5, 0), Vec3(3)},
        BoundsCase{"CapsuleAlongZLyingAlongX",
                   [](GameObject& g) -> Collider& {
                     auto& c = g.AddComponent<CapsuleCollider>();
                     // Direction 2 is the z axis, which the 90 about y turns onto x. The height of
                     // 4 includes the round ends, so the box is 4 x 1 x 1 and not 5 long.
                     c.SetDirection(2);
                     c.SetRadius(0.5f);
                     c.SetHeight(4);
                     return c;
                   },
                   Vec3(1), Vec3(0, 90, 0), Vec3(0), Vec3(0), Vec3(4, 1, 1)},
        BoundsCase{"ShortCapsuleIsASphere",
                   [](GameObject& g) -> Collider& {
                     auto& c = g.AddComponent<CapsuleCollider>();
                     c.SetRadius(1);
                     // Less than the diameter of 2, so no straight part is left and the bounds are
                     // those of a sphere of radius 1.
                     c.SetHeight(1);
                     return c;
                   },
                   Vec3(1), Vec3(0), Vec3(0), Vec3(0), Vec3(2)}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
