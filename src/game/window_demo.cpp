/*
 * Builds a small scene in code and runs it in a window. RunWindowDemo turns the options into run
 * settings, opens audio if there is a display, boots the framework and has BuildWindowDemo fill
 * the scene before the loop starts. Track, player, gates and dominoes all take their place from
 * TrackPoint, so they follow one curve. A button click toggles DemoToppler, whose Update poses the
 * domino pivots from elapsed time alone, without physics; the same click starts the burst and the
 * sound when the line goes down.
 */
#include "game/window_demo.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/render/app.h"
#include "engine/runtime/connection.h"
#include "engine/scene/camera.h"
#include "engine/scene/particles.h"
#include "engine/scene/renderers.h"
#include "engine/ui/ui.h"
#include "framework/startup.h"

#if __has_include("engine/audio/audio.h")
#include "engine/audio/audio.h"
// Defined only when the audio header is present; without it the sound member and calls below drop
// out and the demo still builds.
#define TOPPLE_DEMO_AUDIO 1
#endif

namespace topple {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// The track's centre line: a gentle S running away from the camera.
Vec3 TrackPoint(float z) { return {3.2f * std::sin(z * 0.075f), 0, z}; }
// A central difference over one unit of z. Its z part is 1, so the vector cannot be zero and
// normalising it is defined.
Vec3 TrackTangent(float z) { return glm::normalize(TrackPoint(z + 0.5f) - TrackPoint(z - 0.5f)); }

Color Hue(float t) {
  // A warm-to-cool run of saturated colours along the line.
  const Color stops[] = {{0.98f, 0.33f, 0.33f}, {1.0f, 0.62f, 0.2f}, {0.98f, 0.84f, 0.25f},
                         {0.35f, 0.8f, 0.45f},  {0.25f, 0.6f, 0.95f}, {0.6f, 0.42f, 0.95f}};
  // Six stops make five spans. Capping t just below 1 keeps i at 4 or less, so stops[i + 1] stays
  // inside the array. For example, 0.5 becomes 2.5, halfway between stops 2 and 3.
  t = std::clamp(t, 0.0f, 0.9999f) * 5;
  int i = static_cast<int>(t);
  return Color::Lerp(stops[i], stops[i + 1], t - static_cast<float>(i));
}

// Knocks the line over one domino after another, and stands it back up on the next call.
class DemoToppler : public engine::Component {
 public:
  // In falling order, because the index sets the delay. Update skips an entry that reads null, and
  // the others keep their timing.
  std::vector<engine::Ref<GameObject>> pivots;
  // Seconds between one start and the next. With 44 pivots the last starts at 43 × 0.07 = 3.01 s
  // and comes to rest at 3.33 s.
  float interval = 0.07f;
  float fallTime = 0.32f;

  // The clock restarts so that a new fall begins at the first domino. Standing up needs no clock:
  // the next Update sets every angle to 0 at once.
  void Toggle() {
    toppling_ = !toppling_;
    elapsed_ = 0;
  }
  bool toppling() const { return toppling_; }

  void Update() override {
    elapsed_ += engine::Time::deltaTime();
    for (size_t i = 0; i < pivots.size(); ++i) {
      GameObject* p = pivots[i].get();
      if (!p) continue;
      float angle = 0;
      if (toppling_) {
        // The clamp holds a domino upright until its turn and at the full 78 degrees afterwards.
        // At 0.5 s, domino 5 has t = (0.5 - 0.35) / 0.32 = 0.47, which gives about 17 degrees.
        float t = std::clamp((elapsed_ - static_cast<float>(i) * interval) / fallTime, 0.0f, 1.0f);
        angle = 78.0f * t * t;  // accelerates like a falling body, rests on the next one
      }
      // Keeps the yaw that AddLine gave the pivot to follow the track; only the pitch is animated.
      Vec3 e = p->transform().localEulerAngles();
      p->transform().SetLocalEulerAngles({angle, e.y, 0});
    }
  }

 private:
  bool toppling_ = false;
  float elapsed_ = 0;
};

// pos is relative to parent, or a world position when parent is null. size goes to the renderer
// and leaves the transform's scale alone, so children are not stretched.
GameObject& Mesh(engine::Scene& s, const char* name, engine::MeshKind kind, Vec3 pos, Vec3 size, Color c,
                 engine::Transform* parent = nullptr) {
  GameObject& go = s.CreateGameObject(name, parent);
  go.transform().SetLocalPosition(pos);
  auto& r = go.AddComponent<engine::MeshRenderer>();
  r.mesh = kind;
  r.size = size;
  r.material().color = c;
  return go;
}

GameObject& UiObject(engine::Scene& s, const char* name, engine::Transform& parent, Vec2 anchor, Vec2 pos,
                     Vec2 size) {
  GameObject& go = s.CreateGameObject(name, &parent);
  go.AddComponent<engine::ui::RectTransform>().Place(anchor, pos, size);
  return go;
}

void AddCameraAndLight(engine::Scene& s) {
  using namespace engine;
  GameObject& cam = s.CreateGameObject("Main Camera");
  cam.SetTag("MainCamera");
  Vec3 camPos{0, 10.5f, -11};
  cam.transform().SetPosition(camPos);
  // The direction is target minus position, aimed at a ground point at z = 12.
  cam.transform().SetRotation(LookRotation(Vec3(0, 0, 12) - camPos));
  auto& camera = cam.AddComponent<Camera>();
  camera.fieldOfView = 58;
  camera.farClipPlane = 400;
  camera.backgroundColor = {0.56f, 0.8f, 0.97f, 1};

  GameObject& sun = s.CreateGameObject("Directional Light");
  sun.transform().SetEulerAngles({52, -35, 0});
  auto& light = sun.AddComponent<DirectionalLight>();
  light.intensity = 0.85f;
  light.ambient = {0.52f, 0.54f, 0.6f, 1};
}

void AddGroundAndTrack(engine::Scene& s) {
  using namespace engine;
  // Lies 0.4 below the track points, which are at y = 0, so the two surfaces do not coincide.
  Mesh(s, "Ground", MeshKind::Plane, {0, -0.4f, 40}, {240, 1, 240}, {0.47f, 0.78f, 0.58f});
  GameObject& track = s.CreateGameObject("Track");
  auto& ribbon = track.AddComponent<MeshRenderer>();
  ribbon.mesh = MeshKind::Ribbon;
  ribbon.ribbonWidth = 5;
  ribbon.ribbonThickness = 0.4f;
  ribbon.material().color = {0.97f, 0.93f, 0.86f};
  // Samples the curve every 1.5 units. The last point is at z = 119.5, well beyond the finish
  // label at 86.8.
  for (float z = -8; z <= 120; z += 1.5f) ribbon.ribbonPoints.push_back(TrackPoint(z));
}

// The character stand-in with its stack and score label.
GameObject& AddPlayer(engine::Scene& s) {
  using namespace engine;
  GameObject& player =
      Mesh(s, "Player", MeshKind::Capsule, {TrackPoint(1).x, 1.3f, 1}, {1.3f, 1.3f, 1.3f}, {1.0f, 0.55f, 0.25f});
  player.GetComponent<MeshRenderer>()->blobShadow = true;
  // Positions are relative to the player, on the side facing the camera. Centres run from y = -0.9
  // to 0.7 in steps of 0.4; at 0.34 high, the pieces keep a gap of 0.06.
  for (int i = 0; i < 5; ++i)
    Mesh(s, "Stacked", MeshKind::RoundedBox, {0, -0.9f + 0.4f * static_cast<float>(i), -0.75f}, {1.1f, 0.34f, 0.5f},
         Hue(static_cast<float>(i) / 5), &player.transform());
  GameObject& score = s.CreateGameObject("Score", &player.transform());
  score.transform().SetLocalPosition({0, 2.6f, 0});
  auto& scoreLabel = score.AddComponent<TextLabel>();
  scoreLabel.text = "12";
  scoreLabel.size = 1.1f;
  return player;
}

// Two gates: a transparent pane between posts with its operation written on it.
void AddGates(engine::Scene& s) {
  using namespace engine;
  struct GateDef {
    float z;
    float side;
    const char* text;
    Color color;
  };
  const GateDef gates[] = {{14, -1, "×2", {0.2f, 0.55f, 1.0f, 0.45f}}, {14, 1, "÷2", {1.0f, 0.3f, 0.3f, 0.45f}}};
  for (const GateDef& g : gates) {
    // side is -1 or 1, placing the pair at one z on either side of the centre line. Centres 2.5
    // apart and panes 2.3 wide leave 0.2 between them.
    Vec3 c = TrackPoint(g.z) + Vec3(g.side * 1.25f, 0, 0);
    GameObject& gate = s.CreateGameObject("Gate");
    gate.transform().SetPosition(c);
    Mesh(s, "Pane", MeshKind::Box, {0, 1.4f, 0}, {2.3f, 2.8f, 0.08f}, g.color, &gate.transform());
    Mesh(s, "Post", MeshKind::Cylinder, {-1.2f, 1.4f, 0}, {0.18f, 1.4f, 0.18f}, {0.95f, 0.95f, 0.98f}, &gate.transform());
    Mesh(s, "Post", MeshKind::Cylinder, {1.2f, 1.4f, 0}, {0.18f, 1.4f, 0.18f}, {0.95f, 0.95f, 0.98f}, &gate.transform());
    GameObject& label = s.CreateGameObject("GateLabel", &gate.transform());
    // On the camera's side of the pane, whose half depth is 0.04, so the text is not buried in it.
    label.transform().SetLocalPosition({0, 1.5f, -0.1f});
    auto& t = label.AddComponent<TextLabel>();
    t.text = g.text;
    t.size = 1.3f;
    t.faceCamera = false;
  }
}

// The laid line: each domino stands on a pivot at its foot so it falls about its edge. Ends in
// the finish label.
DemoToppler& AddLine(engine::Scene& s) {
  using namespace engine;
  GameObject& line = s.CreateGameObject("Line");
  auto& toppler = line.AddComponent<DemoToppler>();
  // The subtitle in AddCanvas spells this number out, so the two must change together.
  const int count = 44;
  for (int i = 0; i < count; ++i) {
    float z = 20 + static_cast<float>(i) * 1.45f;
    GameObject& pivot = s.CreateGameObject("DominoPivot", &line.transform());
    // The pivot is 0.15 forward and the box 0.15 back, half the box's thickness, which puts the
    // hinge under its front face. Raising the box by 1.2, half its height, puts its foot at the
    // pivot.
    pivot.transform().SetPosition(TrackPoint(z) + Vec3(0, 0, 0.15f));
    pivot.transform().SetRotation(LookRotation(TrackTangent(z)));
    Mesh(s, "Domino", MeshKind::Box, {0, 1.2f, -0.15f}, {1.5f, 2.4f, 0.3f}, Hue(static_cast<float>(i) / count),
         &pivot.transform());
    toppler.pivots.push_back(&pivot);
  }
  GameObject& finish = s.CreateGameObject("FinishLabel");
  // The loop's spacing formula with i = count gives the slot after the last domino; 3 more units
  // bring the label to z = 86.8.
  finish.transform().SetPosition(TrackPoint(20 + count * 1.45f + 3) + Vec3(0, 2.2f, 0));
  auto& fin = finish.AddComponent<TextLabel>();
  fin.text = "İyi şanslar · Hızlı";
  fin.size = 1.0f;
  fin.color = {1, 1, 1, 0.9f};
  return toppler;
}

// A title panel and the settings gear.
GameObject& AddCanvas(engine::Scene& s) {
  using namespace engine;
  GameObject& canvasGo = s.CreateGameObject("Canvas");
  canvasGo.SetLayer("UI");
  canvasGo.AddComponent<ui::Canvas>();
  GameObject& panel = UiObject(s, "TopPanel", canvasGo.transform(), {0.5f, 1}, {0, -60}, {900, 230});
  auto& panelImg = panel.AddComponent<ui::Image>();
  panelImg.shape = ui::ImageShape::RoundedRectangle;
  panelImg.cornerRadius = 48;
  panelImg.color = {1, 1, 1, 0.88f};
  GameObject& title = UiObject(s, "Title", panel.transform(), {0.5f, 0.5f}, {0, 28}, {860, 110});
  auto& titleText = title.AddComponent<ui::Text>();
  titleText.text = "TOPPLE";
  titleText.fontSize = 96;
  titleText.fontStyle = ui::FontStyle::Bold;
  titleText.color = {0.18f, 0.2f, 0.3f, 1};
  GameObject& sub = UiObject(s, "Subtitle", panel.transform(), {0.5f, 0.5f}, {0, -58}, {860, 70});
  auto& subText = sub.AddComponent<ui::Text>();
  subText.text = "Level 1  ·  44 dominoes";
  subText.fontSize = 50;
  subText.color = {0.35f, 0.38f, 0.5f, 1};

  GameObject& gear = UiObject(s, "Settings", canvasGo.transform(), {1, 1}, {-40, -320}, {130, 130});
  auto& gearBg = gear.AddComponent<ui::Image>();
  gearBg.shape = ui::ImageShape::Circle;
  gearBg.color = {0.18f, 0.2f, 0.3f, 0.55f};
  GameObject& gearIcon = UiObject(s, "Icon", gear.transform(), {0.5f, 0.5f}, {0, 0}, {84, 84});
  auto& gi = gearIcon.AddComponent<ui::Image>();
  gi.icon = ui::Icon::Gear;
  gi.raycastTarget = false;
  return canvasGo;
}

// What the button changes when it is pressed.
struct ToppleButtonTargets {
  // The click handler keeps its own copy of these Refs and tests them at each click, so an empty
  // one is simply skipped.
  engine::Ref<DemoToppler> toppler;
  engine::Ref<engine::ParticleSystem> burst;
#ifdef TOPPLE_DEMO_AUDIO
  engine::Ref<engine::AudioSource> clatter;
#endif
};

// The button that topples the line and stands it back up.
void AddToppleButton(engine::Scene& s, engine::Transform& canvas, const ToppleButtonTargets& targets) {
  using namespace engine;
  GameObject& button = UiObject(s, "PlayButton", canvas, {0.5f, 0}, {0, 170}, {660, 190});
  auto& face = button.AddComponent<ui::Image>();
  face.shape = ui::ImageShape::RoundedRectangle;
  // Half the button's height of 190, which rounds the ends into half circles.
  face.cornerRadius = 95;
  face.color = {0.27f, 0.78f, 0.42f, 1};
  auto& btn = button.AddComponent<ui::Button>();
  GameObject& icon = UiObject(s, "Icon", button.transform(), {0, 0.5f}, {120, 0}, {90, 90});
  auto& playIcon = icon.AddComponent<ui::Image>();
  playIcon.icon = ui::Icon::Play;
  // Keeps the icon out of hit testing, so a press on it reaches the button behind.
  playIcon.raycastTarget = false;
  GameObject& label = UiObject(s, "Label", button.transform(), {0.5f, 0.5f}, {55, 0}, {420, 150});
  auto& labelText = label.AddComponent<ui::Text>();
  labelText.text = "TOPPLE";
  labelText.fontSize = 72;
  labelText.fontStyle = ui::FontStyle::Bold;

  // The listener runs after this function has returned, so it captures Refs by value instead of
  // the local references.
  Ref<ui::Text> labelRef(&labelText);
  Ref<ui::Image> iconRef(&playIcon);
  btn.onClick.AddListener([=]() {
    if (!targets.toppler) return;
    targets.toppler->Toggle();
    // Read after Toggle, so it is the new state: the first click shows RESET and fires the
    // effects, the second restores TOPPLE without them.
    bool down = targets.toppler->toppling();
    if (labelRef) labelRef->text = down ? "RESET" : "TOPPLE";
    if (iconRef) iconRef->icon = down ? ui::Icon::Retry : ui::Icon::Play;
    if (down && targets.burst) targets.burst->Play();
#ifdef TOPPLE_DEMO_AUDIO
    if (down && targets.clatter) targets.clatter->Play();
#endif
  });
}

}  // namespace

void BuildWindowDemo(engine::Scene& scene, const std::string& assetDir) {
  using namespace engine;
  // assetDir is captured by reference and must stay alive until the callback has run.
  scene.Load([&](Scene& s) {
    AddCameraAndLight(s);
    AddGroundAndTrack(s);
    GameObject& player = AddPlayer(s);
    AddGates(s);
    DemoToppler& toppler = AddLine(s);

    GameObject& burst = s.CreateGameObject("Burst", &player.transform());
    burst.transform().SetLocalPosition({0, 1.2f, 0});
    auto& particles = burst.AddComponent<ParticleSystem>();
    particles.burstCount = 36;
    particles.material().color = {1.0f, 0.86f, 0.2f};
    ToppleButtonTargets targets;
    targets.toppler = Ref<DemoToppler>(&toppler);
    targets.burst = Ref<ParticleSystem>(&particles);

#ifdef TOPPLE_DEMO_AUDIO
    std::string clip = assetDir + "/sounds/topple_clatter.ogg";
    // An empty assetDir would make the path start at the filesystem root, so it is ruled out
    // first. Without the file, targets.clatter stays empty and the click is silent.
    if (!assetDir.empty() && std::filesystem::exists(clip)) {
      AudioSource& clatter = toppler.gameObject().AddComponent<AudioSource>();
      clatter.clip = AudioClip::Load(clip);
      // The sound belongs to the click, not to the scene's start.
      clatter.playOnAwake = false;
      targets.clatter = Ref<AudioSource>(&clatter);
    }
#endif
    // Comes last because the listener copies targets here; a Ref set later would not reach it.
    AddToppleButton(s, AddCanvas(s).transform(), targets);
  });
  (void)assetDir;
}

int RunWindowDemo(const Options& options, const std::string& assetDir) {
  engine::render::RunOptions run;
  if (options.frames) {
    // Zero frames succeeds at once, before any audio, framework or scene work.
    if (*options.frames == 0) return 0;
    // The cap is applied in 64 bits, before the cast, so a huge count cannot overflow int.
    run.frames = static_cast<int>(std::min<uint64_t>(*options.frames, 100000000));
  }
  run.screenshotPath = options.screenshotFile;
  run.window.width = options.windowWidth;
  run.window.height = options.windowHeight;
#ifdef TOPPLE_DEMO_AUDIO
  if (engine::render::DisplayAvailable()) engine::AudioDevice::Open();
  // A local, so the connection object lives through the whole windowed run.
  engine::Connection pauseAudio(engine::render::Application::onPause, [](bool paused) {
    if (paused)
      engine::AudioDevice::Pause();
    else
      engine::AudioDevice::Resume();
  });
#endif
  engine::Scene scene;
  KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();  // the framework boots first
  BuildWindowDemo(scene, assetDir);
  return engine::render::RunWindowed(scene, run);
}

}  // namespace topple
