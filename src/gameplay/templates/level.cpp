// The runner character and a whole level along a path.
#include <algorithm>
#include <cmath>

#include "core/async_service.h"
#include "engine/runtime/transform.h"
#include "engine/path/path_creator.h"
#include "engine/physics/physics.h"
#include "engine/scene/camera.h"
#include "engine/scene/particles.h"
#include "engine/scene/renderers.h"
#include "gameplay/camera_brain.h"
#include "gameplay/constants.h"
#include "gameplay/follow_framing.h"
#include "gameplay/depth_range_fit.h"
#include "gameplay/domino_body.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_animator_controller.h"
#include "gameplay/player_base.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay/stack_compression.h"
#include "gameplay/templates/gameplay_templates.h"
#include "gameplay/templates/runner_body.h"
#include "gameplay/tutorial_hints.h"

namespace gameplay::templates {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vec3;
namespace phys = gameplay;

namespace {

GameObject& Child(Transform& parent, const std::string& name, Vec3 localPosition = {0, 0, 0}) {
  GameObject& go = parent.scene().CreateGameObject(name, &parent);
  go.transform().SetLocalPosition(localPosition);
  return go;
}

// Where the first stacked domino sits: on the hands reaching out before the character's
// chest, so the camera behind sees the runner and its stack. The template lies on its side, which moves its box
// off the domino's origin; the stack is shifted back by as much.
Vec3 StackOrigin(const engine::Template& domino) {
  const Transform& t = domino.sample().transform();
  const Vec3 boxOffset = t.localRotation() * (phys::kDominoCenter * t.localScale());
  return Vec3{-boxOffset.x, 4.1f, 1.75f};
}

// The runner's trigger volume (see BuildPlayer).
constexpr float kBodyRadius = 1.3f, kBodyHeight = 7.0f, kBodyForward = 0.5f;

// The follow camera's place and the point it looks at, in the character's frame.
constexpr Vec3 kFollowCameraAt{0, 24, -10};
constexpr Vec3 kFollowCameraLooksAt{0, 0, 13};

Pose PoseAt(const engine::Path& path, float distance, float side = 0) {
  const Vec3 p = path.GetPointAtDistance(distance, engine::EndOfPathInstruction::Stop);
  const Vec3 dir = path.GetDirectionAtDistance(distance, engine::EndOfPathInstruction::Stop);
  const float yaw = glm::degrees(std::atan2(dir.x, dir.z));
  const Vec3 right = engine::EulerToQuat({0, yaw, 0}) * engine::kRight;
  return {p + right * side, yaw};
}

float DistanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
  const Vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return glm::length(p - (a + ab * t));
}

// The path's fine samples thinned for drawing: a point every 2 units on straights, and on
// bends as often as keeps every sample within 1 cm of the strip's centre line. The strip
// looks the same, without thousands of sliver triangles.
std::vector<Vec3> ThinForDrawing(const std::vector<Vec3>& fine) {
  constexpr float kMaxStep = 2.0f, kTolerance = 0.01f;
  if (fine.size() < 3) return fine;
  std::vector<Vec3> out{fine.front()};
  size_t last = 0;
  while (last + 1 < fine.size()) {
    size_t next = last + 1;
    for (size_t j = last + 2; j < fine.size() && glm::length(fine[j] - fine[last]) <= kMaxStep; ++j) {
      bool straight = true;
      for (size_t k = last + 1; k < j && straight; ++k) straight = DistanceToSegment(fine[k], fine[last], fine[j]) <= kTolerance;
      if (!straight) break;
      next = j;
    }
    out.push_back(fine[next]);
    last = next;
  }
  return out;
}

// The track's centre line: the path, led in by a straight run-up behind the start.
std::vector<Vec3> TrackStrip(const engine::Path& path) {
  std::vector<Vec3> points = ThinForDrawing(path.vertices());
  if (points.empty() || path.closed()) return points;
  const Vec3 back = -path.GetDirectionAtDistance(0, engine::EndOfPathInstruction::Stop);
  points.insert(points.begin(), points.front() + back * 12.0f);
  return points;
}

}  // namespace

PlayerParts BuildPlayer(Transform& parent, const engine::Template& domino, int startDominoes, Transform& lineParent) {
  PlayerParts parts;
  GameObject& root = Child(parent, "Player");
  root.SetTag(Constants::TAG_PLAYER);
  parts.root = &root;

  auto& walker = root.AddComponent<PathWalker>();
  walker.speed = 0;  // standing until the first press
  root.AddComponent<PlayerMoveController>();
  auto& body = root.AddComponent<engine::Rigidbody>();
  body.SetKinematic(true);
  body.SetUseGravity(false);
  // As large as the body that is drawn: from the feet to the top of the head, and forward
  // over the arms that hold the stack, so a hammer is felt where it is seen.
  auto& trigger = root.AddComponent<engine::CapsuleCollider>();
  trigger.SetRadius(kBodyRadius);
  trigger.SetHeight(kBodyHeight);
  trigger.SetCenter({0, kBodyHeight / 2, kBodyForward});
  trigger.SetTrigger(true);

  BuildRunnerBody(root);

  GameObject& stackObject = Child(root.transform(), "Stack", StackOrigin(domino));
  auto& stack = stackObject.AddComponent<PlayerStackController>();
  // A stack of any size keeps the runner and the doors ahead readable.
  stackObject.AddComponent<StackCompression>();
  stack.dominoPrefab = domino;
  stack.DominoCount = startDominoes;
  GameObject& marker = Child(lineParent, "LineMarker");
  stack.go = Ref<GameObject>(&marker);
  parts.stack = &stack;

  auto& score = root.AddComponent<PlayerBase>();
  // Over the head, on the camera's side of the stack so a tall stack never covers it.
  GameObject& labelObject = Child(root.transform(), "ScoreLabel", {0, 10, -0.5f});
  auto& label = labelObject.AddComponent<engine::TextLabel>();
  label.size = 2.2f;
  label.color = Color(1, 0.92f, 0.25f, 1);
  score.scoreText = Ref<engine::TextLabel>(&label);
  GameObject& burst = Child(root.transform(), "HitParticle", {0, 3, 0.5f});
  auto& particles = burst.AddComponent<engine::ParticleSystem>();
  particles.burstCount = 30;
  score.hitObstacleParticle = Ref<engine::ParticleSystem>(&particles);

  // The rig follows the character; the shaker moves the camera under it, so the finish's
  // anchor moves (on the rig) and the shake (on the camera) never fight over one transform.
  // High and steep, close behind: a domino just laid hides the legs for only a unit of the
  // run, the runner sits in the lower third and the track ahead fills the rest of the view.
  const Vec3 rigAt = kFollowCameraAt, lookAt = kFollowCameraLooksAt;
  const Vec3 view = lookAt - rigAt;
  GameObject& rig = Child(root.transform(), "CameraRig", rigAt);
  auto& framing = rig.AddComponent<FollowFraming>();
  framing.restAt = rigAt;
  framing.restLooksAt = lookAt;
  rig.transform().SetLocalEulerAngles({glm::degrees(std::atan2(-view.y, std::hypot(view.x, view.z))),
                                       glm::degrees(std::atan2(view.x, view.z)), 0});
  GameObject& cameraObject = Child(rig.transform(), "MainCamera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.fieldOfView = 60;
  // The top-down finish shot of a long line stands several hundred units up.
  camera.farClipPlane = 3000;
  cameraObject.AddComponent<DepthRangeFit>();
  auto& shake = cameraObject.AddComponent<CameraShake>();
  cameraObject.AddComponent<DepthTexture>();
  auto& brain = root.AddComponent<CameraBrain>();
  brain.mainCamera = Ref<Transform>(&rig.transform());
  brain.cameraShake = Ref<CameraShake>(&shake);
  parts.cameraBrain = &brain;
  parts.camera = &cameraObject;
  return parts;
}

namespace {

// The ground the chain falls on, the grass to the horizon, and the track drawn over it.
void BuildGroundAndTrack(Transform& root, const LevelDesc& desc, const engine::Path& path) {
  Vec3 lo = desc.path.empty() ? Vec3{0, 0, 0} : desc.path.front(), hi = lo;
  for (const Vec3& p : desc.path) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  GameObject& ground = Child(root, "Ground");
  const float margin = 40;
  ground.transform().SetPosition({(lo.x + hi.x) / 2, -0.5f, (lo.z + hi.z) / 2});
  auto& groundBox = ground.AddComponent<engine::BoxCollider>();
  groundBox.SetSize({hi.x - lo.x + 2 * margin, 1, hi.z - lo.z + 2 * margin});
  groundBox.SetFriction(phys::kGroundFriction);
  auto& groundMesh = ground.AddComponent<engine::MeshRenderer>();
  // Drawn as a grid over the collider's top: lighting and fog are worked out per vertex, and
  // a box's few far corners would tint the whole field.
  groundMesh.mesh = engine::MeshKind::Plane;
  groundMesh.size = groundBox.size();
  groundMesh.offset = {0, 0.5f, 0};
  groundMesh.material().color = Color(0.42f, 0.72f, 0.45f, 1);
  // A darker kerb a little wider than the track marks its edges against the grass.
  // Grass on to the horizon, under the ground's top so it is never what the chain lands on.
  GameObject& far = Child(root, "FarGround");
  far.transform().SetPosition({(lo.x + hi.x) / 2, -0.05f, (lo.z + hi.z) / 2});
  auto& farMesh = far.AddComponent<engine::MeshRenderer>();
  farMesh.mesh = engine::MeshKind::Plane;
  farMesh.size = {hi.x - lo.x + 5000, 1, hi.z - lo.z + 5000};
  farMesh.material().color = groundMesh.material().color;
  GameObject& kerb = Child(root, "TrackEdge");
  auto& edge = kerb.AddComponent<engine::MeshRenderer>();
  edge.mesh = engine::MeshKind::Ribbon;
  edge.ribbonWidth = desc.trackWidth + 1.2f;
  edge.material().color = Color(0.36f, 0.38f, 0.50f, 1);
  // The strip starts a little behind the path, so the runner waits on the track.
  const std::vector<Vec3> strip = TrackStrip(path);
  for (const Vec3& v : strip) edge.ribbonPoints.push_back(v + Vec3{0, 0.01f, 0});
  GameObject& track = Child(root, "Track");
  auto& ribbon = track.AddComponent<engine::MeshRenderer>();
  ribbon.mesh = engine::MeshKind::Ribbon;
  ribbon.ribbonWidth = desc.trackWidth;
  // A mid grey: the sun and ambient together light an upward face at about 1.25, so a
  // lighter track burns out to white, and a fallen domino (an upward face too, the stack's
  // near-white by default) seen from the top-down finish shot vanishes against it.
  ribbon.material().color = Color(0.50f, 0.51f, 0.53f, 1);
  for (const Vec3& v : strip) ribbon.ribbonPoints.push_back(v + Vec3{0, 0.02f, 0});
}

// The gate rows and the obstacles along the path.
void BuildPieces(Transform& root, const LevelDesc& desc, const engine::Path& path) {
  for (const auto& g : desc.gates) BuildGateRow(root, PoseAt(path, g.at), g.panels, g.swingX, g.swingSeconds);
  for (const auto& o : desc.obstacles) {
    const Pose pose = PoseAt(path, o.at, o.side);
    switch (o.kind) {
      case ObstacleAt::Swing: BuildSwingObstacle(root, pose, o.swing); break;
      case ObstacleAt::Slide: BuildSlideObstacle(root, pose, o.slide); break;
      case ObstacleAt::Block: BuildBlockObstacle(root, pose, o.block); break;
    }
  }
}

// The tutorial's signs, hidden until the runner comes up to them.
void BuildHints(GameObject& level, const LevelDesc& desc, const engine::Path& path) {
  if (desc.hints.empty()) return;
  Transform& root = level.transform();
  auto& hints = level.AddComponent<TutorialHints>();
  for (const HintAt& h : desc.hints) {
    // Over the track a few units short of the piece, read as the runner comes up to it.
    GameObject& sign = Child(root, "TutorialHint");
    const Pose pose = PoseAt(path, std::max(0.0f, h.at - kHintAhead));
    sign.transform().SetPosition(pose.position + Vec3{0, kHintHeight, 0});
    auto& label = sign.AddComponent<engine::TextLabel>();
    label.text = h.text;
    label.size = 2.2f;
    label.color = Color(1, 0.92f, 0.3f, 1);
    sign.SetActive(false);
    hints.signs.emplace_back(&sign);
  }
}

}  // namespace

engine::Template LevelTemplate(const LevelDesc& desc, const engine::Template& domino) {
  return engine::Template(desc.name, [desc, domino](GameObject& level) {
    const engine::Path path(desc.path, desc.closed);
    Transform& root = level.transform();

    GameObject& pathObject = Child(root, "Path");
    auto& creator = pathObject.AddComponent<engine::PathCreator>();
    creator.SetPath(path);
    BuildGroundAndTrack(root, desc, path);

    GameObject& line = Child(root, "Line");
    const Pose start = PoseAt(path, 0);
    PlayerParts player = BuildPlayer(root, domino, desc.startDominoes, line.transform());
    player.root->transform().SetPosition(start.position);
    player.root->transform().SetEulerAngles({0, start.yaw, 0});
    auto* walker = player.root->GetComponent<PathWalker>();
    walker->path = Ref<engine::PathCreator>(&creator);
    walker->endOfPathInstruction = engine::EndOfPathInstruction::Stop;

    BuildPieces(root, desc, path);
    BuildHints(level, desc, path);
    const float finishAt = desc.finishAt >= 0 ? desc.finishAt : std::max(0.0f, path.length() - 15);
    GameObject& finish = BuildFinish(root, PoseAt(path, finishAt), Ref<GameObject>(player.root),
                                     path.GetPointAtDistance(finishAt / 2, engine::EndOfPathInstruction::Stop),
                                     desc.trackWidth + 2);
    player.cameraBrain->finishTriggerParent = Ref<Transform>(finish.transform().Find("FinishTriggerCamera"));
    player.cameraBrain->finishParent = Ref<Transform>(root.Find("FinishCamera"));
  });
}

LevelDesc TestLevelDesc() {
  LevelDesc desc;
  desc.name = "TestLevel";
  desc.path = {{0, 0, 0}, {0, 0, 80}, {0, 0, 160}};
  desc.startDominoes = 20;
  GateRowDesc gate;
  gate.at = 30;
  gate.panels = {{DoorsType::Add, 20, 0, 5}, {DoorsType::Subtract, 5, 5.5f, 5}};
  desc.gates = {gate};
  ObstacleAt block;
  block.at = 75;
  block.kind = ObstacleAt::Block;
  desc.obstacles = {block};
  desc.finishAt = 120;
  return desc;
}

}  // namespace gameplay::templates
