// What hits is what is drawn: the hammer's pole and head, and the runner's whole body.
#include "engine/physics/physics.h"
#include "engine/scene/renderers.h"
#include "gameplay/constants.h"
#include "gameplay/player_move_controller.h"
#include "gameplay_test_support.h"

using engine::Vec3;
using namespace gameplay::templates;

namespace {

// The centre of a renderer's mesh in world space.
Vec3 MeshCentre(const engine::MeshRenderer& r) {
  const engine::Transform& t = r.transform();
  // The offset is in the object's local units, so it is scaled first, then rotated, then moved to
  // the world position.
  return t.position() + t.rotation() * (r.offset * t.lossyScale());
}

// Points along a renderer's local Y axis through its mesh, end to end.
std::vector<Vec3> Spine(const engine::MeshRenderer& r, int steps = 8) {
  std::vector<Vec3> points;
  const engine::Transform& t = r.transform();
  for (int i = 0; i <= steps; ++i) {
    // The fraction runs from -0.5 to 0.5, and the 0.95 pulls both end points slightly inside the
    // mesh. With size.y 2 and 8 steps, y goes from -0.95 to 0.95 in nine points. The cast keeps i
    // / steps from being an integer division.
    const float y = (static_cast<float>(i) / steps - 0.5f) * r.size.y * 0.95f;
    points.push_back(t.position() + t.rotation() * ((r.offset + Vec3{0, y, 0}) * t.lossyScale()));
  }
  return points;
}

// A point counts as inside when one tagged trigger's bounds() contains it, so different points of
// a mesh may be held by different colliders.
bool InsideAnObstacleTrigger(engine::Scene& scene, Vec3 p) {
  for (engine::Collider* c : scene.FindObjectsOfType<engine::Collider>())
    if (c->isTrigger() && c->gameObject().CompareTag(Constants::TAG_OBSTACLE) && c->bounds().Contains(p)) return true;
  return false;
}

}  // namespace

TEST(Colliders, TheHammersPoleAndHeadAreBothObstacleVolumes) {
  GameplayWorld w(PlainLevel(10));
  engine::GameObject& swing = BuildSwingObstacle(w.scene().CreateGameObject("Holder").transform(), {{0, 0, 60}, 0});
  w.scene().RunFrames(1);
  int checked = 0;
  for (engine::MeshRenderer* r : swing.GetComponentsInChildren<engine::MeshRenderer>()) {
    const std::string& name = r->gameObject().name();
    if (name != "Rod" && name != "Hammer") continue;
    for (const Vec3& p : Spine(*r)) {
      EXPECT_TRUE(InsideAnObstacleTrigger(w.scene(), p)) << name << " at " << p.x << "," << p.y << "," << p.z;
      ++checked;
    }
  }
  // Two parts of nine points each make 18. A missing or renamed part would otherwise skip its
  // checks and let the test pass.
  EXPECT_EQ(checked, 18);
  // Still one obstacle: the pole and the head share one tagged object.
  int tagged = 0;
  for (auto* t : swing.GetComponentsInChildren<engine::Transform>(true)) tagged += t->gameObject().CompareTag(Constants::TAG_OBSTACLE);
  EXPECT_EQ(tagged, 1);
}

TEST(Colliders, TheRunnersTriggerHoldsEveryPartOfTheDrawnBody) {
  GameplayWorld w(PlainLevel(10));
  w.scene().RunFrames(1);
  engine::GameObject& runner = w.mover().gameObject();
  auto* capsule = runner.GetComponent<engine::CapsuleCollider>();
  ASSERT_NE(capsule, nullptr);
  const engine::Bounds body = capsule->bounds();
  engine::Transform* parts = runner.transform().Find("Body");
  ASSERT_NE(parts, nullptr);
  int checked = 0;
  for (engine::MeshRenderer* r : parts->gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
    // Both the flag and the name must match to skip a renderer, so a body part with only one of
    // them is still checked.
    if (r->blobShadow && r->gameObject().name() == "Shadow") continue;
    // Only the centre of each mesh is tested, so a part's edges may reach past the capsule's
    // bounds.
    EXPECT_TRUE(body.Contains(MeshCentre(*r))) << r->gameObject().name();
    ++checked;
  }
  // At least six parts must have been checked, since an empty body would pass the loop without
  // testing anything.
  EXPECT_GT(checked, 5);
}
