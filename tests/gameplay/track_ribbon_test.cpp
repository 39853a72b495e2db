// The level template's track: its drawn centre line is the path's fine samples thinned, and
// must cover the same ground.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/runtime/engine.h"
#include "engine/path/path_creator.h"
#include "engine/scene/renderers.h"
#include "gameplay/templates/gameplay_templates.h"

using namespace gameplay::templates;
using engine::Vec3;

namespace {

float DistanceToPolyline(Vec3 p, const std::vector<Vec3>& line) {
  float best = 1e30f;
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const Vec3 a = line[i], ab = line[i + 1] - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.0f, 1.0f);
    best = std::min(best, glm::length(p - (a + ab * t)));
  }
  return best;
}

}  // namespace

TEST(TrackRibbon, ThinnedToTwoUnitStepsOnStraightsAndDenserOnBendsOverTheSameGround) {
  engine::ResetEngineStatics();
  LevelDesc desc = TestLevelDesc();
  // A straight, a tight bend (radius about 25), a straight.
  desc.path = {{0, 0, 0}, {0, 0, 80}, {25, 0, 110}, {55, 0, 115}, {160, 0, 115}};
  desc.finishAt = -1;
  engine::Template level = LevelTemplate(desc, DominoTemplate());
  engine::Transform& root = level.sample().transform();
  const auto* track = root.Find("Track")->gameObject().GetComponent<engine::MeshRenderer>();
  const auto* edge = root.Find("TrackEdge")->gameObject().GetComponent<engine::MeshRenderer>();
  const engine::Path& path = root.Find("Path")->gameObject().GetComponent<engine::PathCreator>()->path();
  const std::vector<Vec3>& line = track->ribbonPoints;
  ASSERT_GE(line.size(), 10u);
  EXPECT_EQ(edge->ribbonPoints.size(), line.size());
  // Far fewer points than the path's 0.1-unit table...
  EXPECT_LT(line.size() * 10, path.vertices().size());
  // ...none more than 2 units apart, with every sample of the path within a centimetre.
  for (size_t i = 2; i < line.size(); ++i) ASSERT_LE(glm::length(line[i] - line[i - 1]), 2.0f + 1e-4f) << i;
  for (const Vec3& v : path.vertices()) ASSERT_LE(DistanceToPolyline(v + Vec3{0, 0.02f, 0}, line), 0.011f);
  // Both ends kept: the run-up behind the start and the path's last sample.
  EXPECT_NEAR(line.front().z, -12, 1e-3f);
  EXPECT_LT(glm::length(line.back() - (path.vertices().back() + Vec3{0, 0.02f, 0})), 1e-4f);
  // Steps on the bend are shorter than on the straights.
  float straight = 0, bend = 1e30f;
  for (size_t i = 2; i < line.size(); ++i) {
    const float step = glm::length(line[i] - line[i - 1]);
    if (line[i].z < 60) straight = std::max(straight, step);
    if (line[i].z > 85 && line[i].x < 40) bend = std::min(bend, step);
  }
  EXPECT_GT(straight, 1.9f);
  EXPECT_LT(bend, 1.5f);
  engine::ResetEngineStatics();
}
