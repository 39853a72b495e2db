/*
 * Checks paths against answers known from geometry: straight lines, a circle, an S bend, a ramp
 * and collapsed input. Each test builds a path from control points, samples it by distance and
 * compares the point, direction or rotation. WalkerPose turns a sampled rotation into the upright
 * pose some tests judge, and AngleBetween measures the jump between neighbouring samples. The last
 * test puts a path on a turned, moved scene object and expects world-space answers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/path/path_creator.h"

using namespace engine;

namespace {

constexpr float kPi = 3.14159265358979f;

// Spaces the points evenly from +x towards +z without repeating the first one at the end, since
// the closed flag joins the two ends.
Path Circle(float radius, int points, Vec3 centre = Vec3(0)) {
  std::vector<Vec3> pts;
  for (int i = 0; i < points; ++i) {
    const float a = 2 * kPi * float(i) / float(points);
    pts.push_back(centre + Vec3(radius * std::cos(a), 0, radius * std::sin(a)));
  }
  return Path(pts, true);
}

// A flat S through the level: curves both ways.
Path SCurve() {
  return Path({{0, 0, 0}, {0, 0, 20}, {15, 0, 35}, {15, 0, 60}, {-10, 0, 80}, {-10, 0, 100}});
}

// The walker's pose: the path's rotation read as Euler (x, y, z), set as (x, y, z + 90).
Quat WalkerPose(Quat pathRotation) {
  // The extra 90 about z is a roll around the forward axis: the facing stays on the tangent while
  // the sideways normal gives way to the true up.
  const Vec3 e = QuatToEuler(pathRotation);
  return EulerToQuat({e.x, e.y, e.z + 90});
}

float AngleBetween(Quat a, Quat b) {
  // The dot product is the cosine of half the angle, hence the doubling. The absolute value treats
  // q and -q as the one rotation they are, and the cap at 1 keeps rounding from turning acos into
  // NaN.
  return glm::degrees(2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b)))));
}

TEST(Path, StraightLineHasExactAnswers) {
  const Path line({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
  EXPECT_NEAR(line.length(), 20, 1e-4);
  for (float d : {0.0f, 2.5f, 5.0f, 13.0f, 20.0f}) {
    const Vec3 p = line.GetPointAtDistance(d, EndOfPathInstruction::Stop);
    EXPECT_NEAR(p.x, d, 1e-4) << d;
    EXPECT_NEAR(glm::length(Vec3(0, p.y, p.z)), 0, 1e-5) << d;
    EXPECT_NEAR(glm::distance(line.GetDirectionAtDistance(d), kRight), 0, 1e-5) << d;
  }
  // Only the offset along the line counts, so (7, 3, -2) lands at 7; targets past either end
  // clamp, -5 to 0 and 25 to 20.
  EXPECT_NEAR(line.GetClosestDistanceAlongPath({7, 3, -2}), 7, 1e-4);
  EXPECT_NEAR(line.GetClosestDistanceAlongPath({-5, 1, 0}), 0, 1e-6);
  EXPECT_NEAR(line.GetClosestDistanceAlongPath({25, 0, 1}), 20, 1e-4);
  EXPECT_NEAR(glm::distance(line.GetClosestPointOnPath({7, 3, -2}), Vec3(7, 0, 0)), 0, 1e-4);
}

TEST(Path, CircleMatchesTheTrueCircle) {
  const float r = 10;
  const Vec3 centre(5, 1, -3);
  const Path circle = Circle(r, 24, centre);
  EXPECT_NEAR(circle.length(), 2 * kPi * r, 2 * kPi * r * 1e-3);
  for (int k = 0; k < 36; ++k) {
    const float d = circle.length() * float(k) / 36;
    const Vec3 p = circle.GetPointAtDistance(d) - centre;
    EXPECT_NEAR(glm::length(p), r, 0.01f) << d;
    const float angle = std::atan2(p.z, p.x);
    // atan2 stays within -180 to 180 while d / r runs to 350 degrees: at k = 27 they read -90 and
    // 270, which DeltaAngle takes as equal.
    EXPECT_NEAR(DeltaAngle(glm::degrees(angle), glm::degrees(d / r)), 0, 0.2f) << d;
    // A point off the circle at that angle projects back to the same distance.
    const Vec3 outside = centre + Vec3(std::cos(angle), 0, std::sin(angle)) * (r + 4);
    const float back = circle.GetClosestDistanceAlongPath(outside);
    // Distance 0 and the full length are the same place on a closed path, so the shorter way round
    // counts.
    const float diff = std::fmod(std::abs(back - d), circle.length());
    EXPECT_LT(std::min(diff, circle.length() - diff), 0.05f) << d;
  }
}

TEST(Path, EndOfPathInstructions) {
  const Path line({{0, 0, 0}, {20, 0, 0}});
  struct Case {
    EndOfPathInstruction end;
    float distance, x;
  };
  // On a length of 20, Loop wraps (25 to 5, -5 to 15), Reverse runs to and fro with a period of 40
  // (25 to 40 - 25 = 15, 45 to 5) and Stop clamps. The line starts at 0 along x, so x doubles as
  // the mapped distance.
  const std::vector<Case> cases = {
      {EndOfPathInstruction::Loop, 5, 5},      {EndOfPathInstruction::Loop, 25, 5},
      {EndOfPathInstruction::Loop, -5, 15},    {EndOfPathInstruction::Loop, 60, 0},
      {EndOfPathInstruction::Reverse, 25, 15}, {EndOfPathInstruction::Reverse, 45, 5},
      {EndOfPathInstruction::Reverse, -5, 5},  {EndOfPathInstruction::Reverse, 40, 0},
      {EndOfPathInstruction::Stop, 25, 20},    {EndOfPathInstruction::Stop, -5, 0},
      {EndOfPathInstruction::Stop, 12, 12},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(line.GetPointAtDistance(c.distance, c.end).x, c.x, 1e-4)
        << "instruction " << int(c.end) << " at " << c.distance;
    EXPECT_NEAR(line.MapDistance(c.distance, c.end), c.x, 1e-4);
  }
}

TEST(Path, WalkerStandsUprightFacingAlongAFlatPath) {
  for (const Path& path : {SCurve(), Circle(12, 16)}) {
    for (float d = 0; d < path.length(); d += 0.7f) {
      const Quat pose = WalkerPose(path.GetRotationAtDistance(d));
      const Vec3 tangent = path.GetDirectionAtDistance(d);
      EXPECT_NEAR(glm::distance(pose * kUp, kUp), 0, 1e-3) << d;
      EXPECT_NEAR(glm::distance(pose * kForward, tangent), 0, 1e-3) << d;
      // The rotation's up is the flat normal on the right of the tangent.
      EXPECT_NEAR(glm::distance(path.GetNormalAtDistance(d), glm::normalize(glm::cross(kUp, tangent))), 0, 1e-3);
    }
  }
  // On a ramp the walker faces up the slope and stands at right angles to it.
  const Path ramp({{0, 0, 0}, {0, 5, 10}, {0, 10, 20}});
  const Quat pose = WalkerPose(ramp.GetRotationAtDistance(ramp.length() / 2));
  const Vec3 slope = glm::normalize(Vec3(0, 5, 10));
  EXPECT_NEAR(glm::distance(pose * kForward, slope), 0, 1e-3);
  EXPECT_NEAR(glm::dot(pose * kUp, slope), 0, 1e-3);
  // The right angle alone would also pass for a walker upside down; this 1 in 2 slope gives an up
  // with y of about 0.89.
  EXPECT_GT((pose * kUp).y, 0.8f);
}

TEST(Path, RotationIsContinuousAlongCurvesAndAcrossTheSeam) {
  struct Case {
    Path path;
    float maxStepDegrees;
  };
  // Steps of 0.25 units: the S bends at radius ~15 at the tightest (about 1 degree per step),
  // the loop below passes a vertical stretch where the normal carries over.
  const std::vector<Case> cases = {
      {SCurve(), 3},
      {Circle(6, 12), 4},
      {Path({{0, 0, 0}, {0, 0, 10}, {0, 10, 10.001f}, {0, 20, 10.002f}, {0, 20, 20}}), 12},
  };
  for (const Case& c : cases) {
    const float step = 0.25f;
    Quat prev = c.path.GetRotationAtDistance(0);
    float worst = 0;
    // Runs past the length so that the end is crossed too. On the circle of radius 6 a step turns
    // 0.25 / 6 rad, about 2.4 degrees, under its limit of 4.
    for (float d = step; d <= c.path.length() + step; d += step) {
      const Quat q = c.path.GetRotationAtDistance(d);
      worst = std::max(worst, AngleBetween(prev, q));
      prev = q;
    }
    EXPECT_LT(worst, c.maxStepDegrees) << "length " << c.path.length();
  }
}

TEST(Path, DegenerateInputIsSafe) {
  const Path none;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.GetPointAtDistance(3), Vec3(0));
  EXPECT_EQ(none.GetClosestDistanceAlongPath({1, 2, 3}), 0);
  // Two equal points collapse into one, even on a closed path: it counts as empty yet still
  // answers with that point.
  const Path one({{1, 2, 3}, {1, 2, 3}}, true);
  EXPECT_TRUE(one.empty());
  EXPECT_EQ(one.GetPointAtDistance(-7, EndOfPathInstruction::Reverse), Vec3(1, 2, 3));
  EXPECT_EQ(one.MapDistance(5), 0);
  const Path dup({{0, 0, 0}, {0, 0, 0}, {0, 0, 10}, {0, 0, 10}});
  EXPECT_NEAR(dup.length(), 10, 1e-4);
  EXPECT_EQ(dup.controlPoints().size(), 2u);
  EXPECT_EQ(dup.GetPointAtDistance(std::nanf("")), Vec3(0));
}

TEST(PathCreator, AnswersInWorldSpaceAndNotifiesChanges) {
  ResetEngineStatics();
  Scene scene;
  GameObject& go = scene.CreateGameObject("Path");
  go.transform().SetPosition({100, 0, 0});
  go.transform().SetEulerAngles({0, 90, 0});  // local +z runs along world +x
  auto& creator = go.AddComponent<PathCreator>();
  int updates = 0;
  creator.pathUpdated.Add(&updates, [&] { ++updates; });
  // Local (0, 0, 5) turns to (5, 0, 0) and shifts to (105, 0, 0); the closest distance goes the
  // other way, taking world (112, 4, 0) back to 12.
  creator.SetControlPoints({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
  EXPECT_EQ(updates, 1);
  EXPECT_NEAR(glm::distance(creator.GetPointAtDistance(5), Vec3(105, 0, 0)), 0, 1e-3);
  EXPECT_NEAR(glm::distance(creator.GetDirectionAtDistance(5), kRight), 0, 1e-4);
  EXPECT_NEAR(creator.GetClosestDistanceAlongPath({112, 4, 0}), 12, 1e-3);
  const Quat pose = WalkerPose(creator.GetRotationAtDistance(5));
  EXPECT_NEAR(glm::distance(pose * kUp, kUp), 0, 1e-3);
  EXPECT_NEAR(glm::distance(pose * kForward, kRight), 0, 1e-3);
  creator.SetControlPoints({{0, 0, 0}, {0, 0, 1}});
  EXPECT_EQ(updates, 2);
  EXPECT_NEAR(creator.length(), 1, 1e-5);
  ResetEngineStatics();
}

}  // namespace
