/*
 * Pins down the rotation and parenting conventions of transforms: angles in degrees, +z forward,
 * +y up, +x right, and positive pitch turning forward downwards. Tests that need transforms build
 * their own scene, set a pose and compare the resulting axes or positions within a tolerance,
 * while the Euler read-back tests call the quaternion functions directly.
 */
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"

using namespace engine;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

// Angles to set, with the world-space directions the three local axes must then have.
struct EulerCase {
  Vec3 euler;
  Vec3 forward, up, right;
};

TEST(Transform, EulerConventions) {
  const EulerCase cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},     // camera pitched 90 looks straight down
      {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},   // yaw +180 faces back
      {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},     // yaw +90 turns forward into right
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},     // roll
      {{30, 90, 0}, {0.866025f, -0.5f, 0}, {0.5f, 0.866025f, 0}, {0, 0, -1}},  // pitch applied before yaw
  };
  Scene scene;
  Transform& t = scene.CreateGameObject("t").transform();
  for (const auto& c : cases) {
    // Replaces the whole rotation, so the cases can share one transform without adding up.
    t.SetEulerAngles(c.euler);
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectNear(t.forward(), c.forward);
    ExpectNear(t.up(), c.up);
    ExpectNear(t.right(), c.right);
  }
}

TEST(Transform, EulerReadBackInZeroTo360) {
  const Vec3 in[] = {{-10, 0, 0}, {0, -90, 0}, {0, 0, -45}, {10, 370, 0}, {45, 200, 30}, {0, 359.5f, 0}};
  const Vec3 out[] = {{350, 0, 0}, {0, 270, 0}, {0, 0, 315}, {10, 10, 0}, {45, 200, 30}, {0, 359.5f, 0}};
  for (size_t i = 0; i < std::size(in); ++i) {
    // Angles come back modulo 360, so -10 reads as 350 and 370 as 10.
    Vec3 e = QuatToEuler(EulerToQuat(in[i]));
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(e[k], 0.0f);
      EXPECT_LT(e[k], 360.0f);
    }
    ExpectNear(e, out[i], 2e-3f);
  }
}

TEST(Transform, EulerXAloneIsTheFullReadBacksX) {
  // Every angle through the poles and the wrap, about tilted axes too, unnormalised input.
  for (int i = 0; i < 2000; ++i) {
    const float a = static_cast<float>(i) * 0.37f - 370;
    for (Vec3 axis : {Vec3(1, 0, 0), Vec3(1, 2, -0.5f), Vec3(0, 1, 1), Vec3(-3, 0.1f, 2)}) {
      const Quat q = AngleAxis(a, axis) * 1.7f;
      // Compared exactly, without a tolerance: the shortcut for x must give the very same float as
      // the full conversion.
      ASSERT_EQ(QuatToEulerX(q), QuatToEuler(q).x) << a;
    }
  }
}

TEST(Transform, ParentingKeepsWorldPoseOrLocalPose) {
  Scene scene;
  Transform& parent = scene.CreateGameObject("parent").transform();
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& a = scene.CreateGameObject("a").transform();
  a.SetPosition({10, 0, 5});
  a.SetParent(&parent, true);
  ExpectNear(a.position(), {10, 0, 5});
  ExpectNear(a.lossyScale(), {1, 1, 1});
  // The world offset (0, 0, 5) is (-5, 0, 0) in the parent's axes, since its yaw of 90 points
  // local x to world -z; dividing by the scale 2 gives -2.5.
  ExpectNear(a.localPosition(), {-2.5f, 0, 0});
  Transform& b = scene.CreateGameObject("b").transform();
  b.SetPosition({0, 0, 1});
  b.SetParent(&parent, false);
  ExpectNear(b.localPosition(), {0, 0, 1});
  ExpectNear(b.position(), {12, 0, 0});  // local z=1 scaled by 2 and turned to +x
  ExpectNear(b.forward(), {1, 0, 0});
  b.SetParent(nullptr, true);
  ExpectNear(b.position(), {12, 0, 0});
  // Detaching puts the object at the end of the scene's root list.
  EXPECT_EQ(scene.roots().back(), &b.gameObject());
}

TEST(Transform, RotateInSelfAndWorldSpace) {
  Scene scene;
  Transform& t = scene.CreateGameObject("t").transform();
  t.SetEulerAngles({0, 90, 0});
  t.Rotate({90, 0, 0}, Space::Self);  // pitch about its own right (world -z)
  ExpectNear(t.forward(), {0, -1, 0});
  // Sets the yaw again so the world-space turn starts from the same pose as the one above.
  t.SetEulerAngles({0, 90, 0});
  t.Rotate({90, 0, 0}, Space::World);  // about world x: forward (1,0,0) stays
  ExpectNear(t.forward(), {1, 0, 0});
  ExpectNear(t.up(), {0, 0, 1});
}
