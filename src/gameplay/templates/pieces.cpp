// Domino, services, gates, obstacles and the finish.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/async_service.h"
#include "core/pool_manager.h"
#include "engine/runtime/transform.h"
#include "engine/physics/physics.h"
#include "engine/scene/renderers.h"
#include "gameplay/constants.h"
#include "gameplay/domino.h"
#include "gameplay/domino_body.h"
#include "gameplay/finish_brain.h"
#include "gameplay/finish_framing.h"
#include "gameplay/gate_kinds.h"
#include "gameplay/obstacles.h"
#include "gameplay/prefab_holder.h"
#include "gameplay/templates/gameplay_templates.h"

namespace gameplay::templates {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec3;
namespace phys = gameplay;

const Palette& DefaultPalette() {
  static const Palette p;
  return p;
}

namespace {

GameObject& Child(Transform& parent, const std::string& name, Vec3 localPosition = {0, 0, 0}) {
  GameObject& go = parent.scene().CreateGameObject(name, &parent);
  go.transform().SetLocalPosition(localPosition);
  return go;
}

void Place(GameObject& go, Pose pose) {
  go.transform().SetPosition(pose.position);
  go.transform().SetEulerAngles({0, pose.yaw, 0});
}

engine::MeshRenderer& Mesh(GameObject& go, engine::MeshKind kind, Vec3 size, Color color, Vec3 offset = {0, 0, 0}) {
  auto& r = go.AddComponent<engine::MeshRenderer>();
  r.mesh = kind;
  r.size = size;
  r.offset = offset;
  r.material().color = color;
  return r;
}

engine::BoxCollider& Trigger(GameObject& go, Vec3 size, Vec3 center = {0, 0, 0}) {
  auto& c = go.AddComponent<engine::BoxCollider>();
  c.SetSize(size);
  c.SetCenter(center);
  c.SetTrigger(true);
  return c;
}

engine::TextLabel& Label(GameObject& go, const std::string& text, float size, Color color = Color::White()) {
  auto& l = go.AddComponent<engine::TextLabel>();
  l.text = text;
  l.size = size;
  l.color = color;
  return l;
}

// The looks of the colour gates, indexed as DoorBase expects (index 1 unused).
std::vector<engine::Material> ColourGateMaterials(const Palette& p) {
  auto m = [](Color c) {
    engine::Material mat;
    mat.color = Color(c.r, c.g, c.b, 0.75f);
    return mat;
  };
  return {m(p.blue), m(Color::White()), m(p.orange), m(p.yellow), m(p.green), m(p.purple), m(p.pink)};
}

bool IsColour(DoorsType t) {
  const GateKind* kind = FindGateKind(t);
  return kind && kind->colour;
}

// As large as the panel's width lets the label be: read from two seconds away, never
// spilling onto the panel beside it.
float LabelSize(const std::string& text, float panelWidth) {
  // Advance in line heights: lower-case letters run narrower than digits, signs and capitals.
  float ems = 0;
  for (unsigned char c : text) {
    if ((c & 0xC0) == 0x80) continue;  // UTF-8 continuation byte
    ems += (c >= 'a' && c <= 'z') ? 0.45f : 0.62f;
  }
  const float fit = 0.85f * panelWidth / std::max(ems, 0.62f);
  return std::clamp(fit, 1.2f, 3.6f);
}

// White bands around a red obstacle's body, so it reads as a hazard from afar. Mesh only:
// the obstacle's trigger stays the body's.
void Bands(GameObject& body, Vec3 size, int count, const Palette& p) {
  const float band = size.y / (2 * count + 1);
  for (int i = 0; i < count; ++i) {
    const float y = -size.y / 2 + band * (2 * i + 1.5f);
    Mesh(Child(body.transform(), "Band", {0, y, 0}), engine::MeshKind::Box,
         {size.x * 1.02f, band, size.z * 1.02f}, p.dangerBand);
  }
}

// An obstacle's body: a red rounded block with white bands and a trigger of the same size.
void DangerBlock(GameObject& body, Vec3 size) {
  Mesh(body, engine::MeshKind::RoundedBox, size, DefaultPalette().danger);
  Bands(body, size, 2, DefaultPalette());
  Trigger(body, size);
}

}  // namespace

engine::Template DominoTemplate() {
  return engine::Template("Domino", [](GameObject& root) {
    // Lying on its side in the stack: the thin side (z) stays the stacking extent and the
    // 2 x length stacking step equals the lying height.
    root.transform().SetLocalEulerAngles({0, 0, 90});
    // Equal x and z keep the pile gapless; y sets the width across the runner's chest. The
    // laid scale replaces all three, so the laid domino does not depend on these.
    root.transform().SetLocalScale({0.25f, 0.36f, 0.25f});
    auto& domino = root.AddComponent<Domino>();
    domino.rigid = engine::Ref<engine::Rigidbody>(&phys::AddDominoBody(root));
    auto& mesh = Mesh(root, engine::MeshKind::RoundedBox, phys::kDominoSize, DefaultPalette().stackDefault,
                      phys::kDominoCenter);
    mesh.blobShadow = true;
  });
}

Services AddGameplayServices(engine::Scene& scene, const engine::Template& domino, Color defaultColor) {
  using namespace KelvoStandardUtils::Scripts::Core;
  // The chain at the finish was tuned under these world settings (a stronger gravity, so a
  // domino falls well within the 1 s after which it is frozen).
  scene.System<engine::PhysicsWorld>().SetSettings(phys::DominoWorldSettings());
  Services s;
  s.pool = engine::Ref<PoolManager>(&scene.CreateGameObject("PoolManager").AddComponent<PoolManager>());
  s.async = engine::Ref<AsyncService>(&scene.CreateGameObject("AsyncService").AddComponent<AsyncService>());
  auto& holder = scene.CreateGameObject("PrefabHolder").AddComponent<PrefabHolder>();
  holder.dominoPrefab = domino;
  holder.defaultColor = defaultColor;
  holder.activeColor = defaultColor;
  s.prefabs = engine::Ref<PrefabHolder>(&holder);
  return s;
}

GameObject& BuildGateRow(Transform& parent, Pose pose, const std::vector<GatePanel>& panels, float swingX,
                         float swingSeconds, const Palette& palette) {
  constexpr float kHeight = 6, kDepth = 0.4f;
  bool colour = !panels.empty();
  for (const auto& p : panels) colour = colour && IsColour(p.type);
  GameObject& row = Child(parent, colour ? "ColorGateRow" : "GateRow");
  Place(row, pose);
  // The row's own group object, so a sideways swing moves the panels and the group trigger.
  GameObject& group = Child(row.transform(), "Doors");
  float left = 0, right = 0;
  for (const auto& p : panels) {
    left = std::min(left, p.x - p.width / 2);
    right = std::max(right, p.x + p.width / 2);
  }
  // The group's trigger reaches from the panels' front to just past them: no panel can be
  // touched without clearing the row, even by a runner standing inside it while the row
  // swings doors across it (each entry would apply its door again).
  constexpr float kGroupFront = -kDepth / 2, kGroupBack = 1.2f;
  Trigger(group, {right - left, kHeight, kGroupBack - kGroupFront},
          {(left + right) / 2, kHeight / 2, (kGroupFront + kGroupBack) / 2});
  DoorDestroyColor* colourClear = colour ? &group.AddComponent<DoorDestroyColor>() : nullptr;
  if (!colour) group.AddComponent<DoorDestroy>();
  for (const auto& p : panels) {
    GameObject& panel = Child(group.transform(), "Door", {p.x, 0, 0});
    panel.SetTag(Constants::TAG_DOOR);
    const bool good = p.type == DoorsType::Add || p.type == DoorsType::Multiply;
    auto& mesh = Mesh(panel, engine::MeshKind::Box, {p.width - 0.2f, kHeight, kDepth},
                      colour ? Color::White() : (good ? palette.goodPanel : palette.badPanel), {0, kHeight / 2, 0});
    Trigger(panel, {p.width - 0.2f, kHeight, kDepth}, {0, kHeight / 2, 0});
    GameObject& labelObject = Child(panel.transform(), "Label", {0, kHeight * 0.55f, -kDepth});
    Label(labelObject, "", LabelSize(DoorBase::LabelFor(p.type, p.count), p.width - 0.2f));
    auto& label = *labelObject.GetComponent<engine::TextLabel>();
    auto& door = panel.AddComponent<DoorBase>();
    door.doorsType = p.type;
    door.count = p.count;
    door.text = engine::Ref<engine::TextLabel>(&label);
    door.materials = ColourGateMaterials(palette);
    door.yellowColor = palette.yellow;
    door.orangeColor = palette.orange;
    door.greenColor = palette.green;
    door.blueColor = palette.blue;
    door.purpleColor = palette.purple;
    door.pinkColor = palette.pink;
    if (colourClear) {
      colourClear->doorMaterials.emplace_back(&mesh);
      colourClear->textMaterials.emplace_back(&label);
    }
  }
  if (swingX != 0) {
    auto& mov = group.AddComponent<DoorMov>();
    mov.xStartValue = swingX;
    mov.speed = swingSeconds;
    mov.ease = engine::tween::Ease::InOutSine;
  }
  return row;
}

GameObject& BuildSwingObstacle(Transform& parent, Pose pose, const SwingDesc& desc) {
  constexpr float kPivotHeight = 11;
  GameObject& root = Child(parent, "SwingObstacle");
  Place(root, pose);
  Mesh(Child(root.transform(), "Post", {-6, 0, 0}), engine::MeshKind::Cylinder, {0.6f, kPivotHeight, 0.6f},
       {0.35f, 0.35f, 0.4f, 1}, {0, kPivotHeight / 2, 0});
  Mesh(Child(root.transform(), "Post", {6, 0, 0}), engine::MeshKind::Cylinder, {0.6f, kPivotHeight, 0.6f},
       {0.35f, 0.35f, 0.4f, 1}, {0, kPivotHeight / 2, 0});
  Mesh(Child(root.transform(), "Beam", {0, kPivotHeight, 0}), engine::MeshKind::Box, {12.6f, 0.6f, 0.6f},
       {0.35f, 0.35f, 0.4f, 1});
  // The pivot turns about its local Z, which points along the track: the hammer sweeps across.
  GameObject& pivot = Child(root.transform(), "Pivot", {0, kPivotHeight, 0});
  auto& swing = pivot.AddComponent<Obstacle>();
  swing.firstPosition = desc.firstPosition;
  swing.lastPosition = desc.lastPosition;
  swing.speed = desc.speed;
  swing.returnSpeed = desc.returnSpeed;
  swing.ease = desc.ease;
  swing.returnEase = desc.returnEase;
  Mesh(Child(pivot.transform(), "Rod"), engine::MeshKind::Cylinder, {0.3f, 8, 0.3f}, {0.5f, 0.5f, 0.55f, 1},
       {0, -4, 0});
  GameObject& hammer = Child(pivot.transform(), "Hammer", {0, -8.5f, 0});
  hammer.SetTag(Constants::TAG_OBSTACLE);
  DangerBlock(hammer, {2.5f, 2.5f, 2.5f});
  // The pole hits too: a second trigger on the hammer's object, over the rod that is drawn,
  // so the one tag still makes one hit.
  Trigger(hammer, {0.4f, 8, 0.4f}, {0, 4.5f, 0});
  return root;
}

GameObject& BuildSlideObstacle(Transform& parent, Pose pose, const SlideDesc& desc) {
  GameObject& root = Child(parent, "SlideObstacle");
  Place(root, pose);
  GameObject& block = Child(root.transform(), "Slider", {0, 1.5f, 0});
  block.SetTag(Constants::TAG_OBSTACLE);
  DangerBlock(block, {3, 3, 1.5f});
  auto& slide = block.AddComponent<RightLeftObs>();
  slide.xStartValue = desc.xStartValue;
  slide.speed = desc.speed;
  slide.isRail = desc.isRail;
  slide.isRailMove = desc.isRailMove;
  slide.railRotSpeed = desc.railRotSpeed;
  slide.railMoveTime = desc.railMoveTime;
  slide.ease = engine::tween::Ease::InOutSine;
  return root;
}

GameObject& BuildBlockObstacle(Transform& parent, Pose pose, const BlockDesc& desc) {
  GameObject& root = Child(parent, "BlockObstacle");
  Place(root, pose);
  GameObject& block = Child(root.transform(), "Block", {0, 1.5f, 0});
  block.SetTag(Constants::TAG_OBSTACLE);
  DangerBlock(block, {4, 3, 2});
  auto& moves = block.AddComponent<StableObstacle>();
  moves.targetVectors = desc.targetVectors;
  moves.durations = desc.durations;
  moves.eases = desc.eases;
  moves.rotationY = desc.rotationY;
  moves.rotationSpeed = desc.rotationSpeed;
  if (desc.clearAfterTouch) block.AddComponent<ObstacleClear>();
  return root;
}

GameObject& BuildFinish(Transform& parent, Pose pose, engine::Ref<GameObject> player, Vec3 lineMiddle, float width) {
  GameObject& root = Child(parent, "Finish");
  Place(root, pose);
  root.SetTag(Constants::TAG_FINISH);
  Mesh(root, engine::MeshKind::Box, {width, 0.05f, 2}, {0.1f, 0.1f, 0.1f, 1}, {0, 0.03f, 0});
  // A chequered band over the dark strip.
  const int squares = std::max(2, static_cast<int>(width));
  const float square = width / static_cast<float>(squares);
  for (int row = 0; row < 2; ++row)
    for (int i = row % 2; i < squares; i += 2)
      Mesh(Child(root.transform(), "Check", {-width / 2 + square * (i + 0.5f), 0.06f, (row - 0.5f) * 1.0f}),
           engine::MeshKind::Box, {square, 0.02f, 1.0f}, {0.97f, 0.97f, 0.97f, 1});
  Trigger(root, {width, 6, 1}, {0, 3, 0});
  auto& finish = root.AddComponent<FinishBrain>();
  finish.player = player;
  // Between the finish camera and the runner, low in its view: below the character, clear of
  // the line it looks down.
  GameObject& hint = Child(root.transform(), "FinishHint", {0, 3, 8.5f});
  Label(hint, "TAP!", 2.8f, {1, 0.9f, 0.2f, 1});
  hint.SetActive(false);
  finish.finishCanvas = engine::Ref<GameObject>(&hint);
  // Past the finish line, high and a little to the side, looking back over the runner along
  // the line it laid: the runner turns to face the line, and the wave it starts runs away
  // from this camera. The move from the follow camera (behind the runner, looking ahead)
  // passes over the runner looking down, so the runner stays in view all the way.
  const Vec3 anchorAt{18, 44, 6}, looksAt{0, 0, -22};
  const Vec3 view = looksAt - anchorAt;
  GameObject& triggerAnchor = Child(root.transform(), "FinishTriggerCamera", anchorAt);
  triggerAnchor.transform().SetLocalEulerAngles({glm::degrees(std::atan2(-view.y, std::hypot(view.x, view.z))),
                                                 glm::degrees(std::atan2(view.x, view.z)), 0});
  // Above the line for the top-down view of the toppling chain; from the tap it rides above
  // the falling front and at the end rises over the whole line (WaveFraming).
  GameObject& topAnchor = parent.scene().CreateGameObject("FinishCamera", &parent);
  topAnchor.transform().SetPosition(lineMiddle + Vec3{0, 90, 0});
  topAnchor.AddComponent<WaveFraming>();
  return root;
}

}  // namespace gameplay::templates
