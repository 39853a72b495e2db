#include "gameplay/templates/runner_body.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/transform.h"
#include "engine/scene/renderers.h"
#include "gameplay/player_animator_controller.h"

namespace gameplay::templates {

using engine::AnimationClip;
using engine::AnimationPose;
using engine::Color;
using engine::GameObject;
using engine::Vec3;

namespace {

constexpr float kTau = 6.2831853f;
// Arms reach forward under the stack held before the chest; the run only bobs them.
constexpr float kHoldArms = -70;

GameObject& Part(GameObject& parent, const std::string& name, Vec3 at) {
  GameObject& go = parent.scene().CreateGameObject(name, &parent.transform());
  go.transform().SetLocalPosition(at);
  return go;
}

engine::MeshRenderer& Mesh(GameObject& go, engine::MeshKind kind, Vec3 size, Vec3 offset, Color color) {
  auto& r = go.AddComponent<engine::MeshRenderer>();
  r.mesh = kind;
  r.size = size;
  r.offset = offset;
  r.material().color = color;
  return r;
}

// Limb pivots sit at the joints, so a rotation about local X swings the limb.
void Limbs(AnimationPose& p, float legL, float legR, float armL, float armR) {
  p.SetLocalEulerAngles("LegL", {legL, 0, 0});
  p.SetLocalEulerAngles("LegR", {legR, 0, 0});
  p.SetLocalEulerAngles("ArmL", {armL, 0, 0});
  p.SetLocalEulerAngles("ArmR", {armR, 0, 0});
}

std::shared_ptr<AnimationClip> Clip(std::string name, float length, bool loop,
                                    std::function<void(AnimationPose&, float)> sample) {
  return std::make_shared<AnimationClip>(AnimationClip{std::move(name), length, loop, std::move(sample)});
}

std::shared_ptr<engine::AnimatorController> RunnerController() {
  auto idle = Clip("Idle", 2.0f, true, [](AnimationPose& p, float t) {
    const float breathe = std::sin(kTau * t);
    Limbs(p, 0, 0, kHoldArms + 3 * breathe, kHoldArms - 3 * breathe);
    p.SetLocalPosition("Hips", {0, 2.2f + 0.04f * breathe, 0});
    p.SetLocalEulerAngles("Hips", {0, 0, 0});
  });
  auto run = Clip("Run", 0.55f, true, [](AnimationPose& p, float t) {
    const float s = std::sin(kTau * t);
    Limbs(p, 45 * s, -45 * s, kHoldArms - 8 * s, kHoldArms + 8 * s);
    p.SetLocalPosition("Hips", {0, 2.2f + 0.15f * std::abs(std::cos(kTau * t)), 0});
    p.SetLocalEulerAngles("Hips", {10, 0, 0});
  });
  auto fail = Clip("Fail", 0.8f, false, [](AnimationPose& p, float t) {
    // Slumps forward onto its knees.
    Limbs(p, -70 * t, -70 * t, -20 * t, -20 * t);
    p.SetLocalPosition("Hips", {0, 2.2f - 0.9f * t, 0});
    p.SetLocalEulerAngles("Hips", {45 * t, 0, 0});
  });
  auto push = Clip("Push", 0.5f, false, [](AnimationPose& p, float t) {
    // Both arms thrust forward, weight on the front leg.
    const float k = std::sin(0.5f * kTau * std::min(t * 1.4f, 1.0f) * 0.5f);
    Limbs(p, -25 * k, 15 * k, -90 * k, -90 * k);
    p.SetLocalPosition("Hips", {0, 2.2f, 0});
    p.SetLocalEulerAngles("Hips", {15 * k, 0, 0});
  });
  auto ctrl = std::make_shared<engine::AnimatorController>();
  auto& base = ctrl->AddLayer("Base Layer");
  base.AddState("Idle", idle);
  base.AddState("Run", run);
  base.AddState("Fail", fail);
  base.AddState("Push", push);
  base.AddAnyStateTransition("Idle", "isIdle");
  base.AddAnyStateTransition("Run", "isRun");
  base.AddAnyStateTransition("Fail", "isFail");
  base.AddAnyStateTransition("Push", "isPush");
  return ctrl;
}

}  // namespace

void BuildRunnerBody(GameObject& root) {
  // A warm shirt that reads against the pale track and stays apart from the red of the
  // obstacles; dark trousers and hair give the figure a clear outline from above.
  const Color shirt{0.99f, 0.62f, 0.12f, 1}, skin{0.98f, 0.80f, 0.65f, 1}, trousers{0.16f, 0.20f, 0.42f, 1};
  const Color hair{0.25f, 0.16f, 0.10f, 1};
  GameObject& body = Part(root, "Body", {0, 0, 0});
  // Modelled about 5 units tall; drawn nearly as tall as a laid domino so the runner reads
  // beside its line. The clips pose the parts in this scaled frame.
  body.transform().SetLocalScale({kRunnerBodyScale, kRunnerBodyScale, kRunnerBodyScale});
  GameObject& hips = Part(body, "Hips", {0, 2.2f, 0});
  // The torso's blob shadow grounds the figure on the track.
  Mesh(Part(hips, "Torso", {0, 0, 0}), engine::MeshKind::RoundedBox, {1.4f, 1.8f, 0.8f}, {0, 0.9f, 0}, shirt)
      .blobShadow = true;
  GameObject& head = Part(hips, "Head", {0, 2.2f, 0});
  Mesh(head, engine::MeshKind::Sphere, {1.0f, 1.0f, 1.0f}, {0, 0.3f, 0}, skin);
  Mesh(Part(head, "Hair", {0, 0, 0}), engine::MeshKind::Sphere, {1.06f, 0.7f, 1.06f}, {0, 0.55f, -0.06f}, hair);
  for (const char* side : {"L", "R"}) {
    const float x = side[0] == 'L' ? -1 : 1;
    GameObject& arm = Part(hips, std::string("Arm") + side, {0.85f * x, 1.65f, 0});
    Mesh(arm, engine::MeshKind::Capsule, {0.35f, 0.7f, 0.35f}, {0, -0.7f, 0}, shirt);
    GameObject& leg = Part(hips, std::string("Leg") + side, {0.4f * x, 0, 0});
    Mesh(leg, engine::MeshKind::Capsule, {0.45f, 1.1f, 0.45f}, {0, -1.1f, 0}, trousers);
  }
  root.AddComponent<engine::Animator>().SetController(RunnerController());
  root.AddComponent<PlayerAnimatorController>();
}

}  // namespace gameplay::templates
