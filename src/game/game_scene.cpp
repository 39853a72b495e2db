#include "game/game_scene.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/audio/audio.h"
#include "engine/runtime/log.h"
#include "engine/runtime/transform.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "gameplay/feedback_events.h"
#include "gameplay/finish_brain.h"
#include "gameplay/run_presenter.h"
#include "game/keyboard_controls.h"
#include "ui/focus_navigator.h"
#include "game/localiser.h"
#include "game/option_effects.h"
#include "ui/game_options_panel.h"
#include "ui/level_select.h"
#include "ui/screen_fade.h"
#include "platform/startup_hooks.h"

namespace topple {

namespace gt = gameplay::templates;

namespace {

DoorsType ToDoorsType(GateOp op) {
  switch (op) {
    case GateOp::Add: return DoorsType::Add;
    case GateOp::Subtract: return DoorsType::Subtract;
    case GateOp::Multiply: return DoorsType::Multiply;
    case GateOp::Divide: return DoorsType::Divide;
  }
  return DoorsType::Add;
}

DoorsType ToDoorsType(GateColor c) {
  switch (c) {
    case GateColor::Yellow: return DoorsType::Yellow;
    case GateColor::Orange: return DoorsType::Orange;
    case GateColor::Green: return DoorsType::Green;
    case GateColor::Blue: return DoorsType::Blue;
    case GateColor::Purple: return DoorsType::Purple;
    case GateColor::Pink: return DoorsType::Pink;
  }
  return DoorsType::Blue;
}

// The door the runner takes spans the middle of the track; a second one stands beside it.
std::vector<gt::GatePanel> Panels(DoorsType door, int count, std::optional<std::pair<DoorsType, int>> beside,
                                  float side, float trackWidth) {
  std::vector<gt::GatePanel> panels{{door, count, 0, trackWidth * 0.5f}};
  if (beside) panels.push_back({beside->first, beside->second, side * trackWidth * 0.5f, trackWidth * 0.45f});
  return panels;
}

Sound MakeSound(const std::string& name, const std::string& file, engine::AudioMixerGroupPtr group, bool loop,
                bool playOnAwake, float volume) {
  Sound s;
  s.clipName = name;
  s.clip = engine::AudioClip::Load(file);
  s.audioMixerGroup = std::move(group);
  s.Loop = loop;
  s.PlayOnAwake = playOnAwake;
  s.volume = volume;
  return s;
}

constexpr const char* kSuccessSound = "SuccessFanfare";
constexpr const char* kFailSound = "FailSting";
constexpr const char* kToppleSound = "ToppleClatter";
constexpr const char* kGateSound = "GateChime";
constexpr const char* kHitSound = "ObstacleThud";
constexpr const char* kLaySound = "DominoTick";

// Plays the level's sounds through the audio manager: the fanfare and the failure on the
// level events, the clatter at the finish tap, a chime at a gate, a thud at a hit and a
// tick for every domino laid.
class GameSounds : public engine::Component {
 public:
  void Awake() override {
    VortanLevelManager::On_LevelCompleted.Add<&GameSounds::Completed>(this);
    VortanLevelManager::On_LevelFailed.Add<&GameSounds::Failed>(this);
    gameplay::FeedbackEvents::On_GateTaken.Add<&GameSounds::Gate>(this);
    gameplay::FeedbackEvents::On_ObstacleHit.Add<&GameSounds::Hit>(this);
    gameplay::FeedbackEvents::On_DominoLaid.Add<&GameSounds::Laid>(this);
    gameplay::FeedbackEvents::On_DominoToppled.Add<&GameSounds::Toppled>(this);
  }
  void Update() override {
    // The finish of the current level changes with the level; follow it.
    FinishBrain* finish = FinishBrain::Instance().get();
    if (finish == finish_.get()) return;
    if (finish_) finish_->onDominoAddForce.Remove(this, &GameSounds::Topple);
    finish_ = engine::Ref<FinishBrain>(finish);
    if (finish) finish->onDominoAddForce.Add<&GameSounds::Topple>(this);
  }

 private:
  static void PlayNamed(const char* name) {
    if (auto audio = VortanAudioManager::Instance()) audio->PlayAudio(name);
  }
  void Completed() { PlayNamed(kSuccessSound); }
  void Failed() { PlayNamed(kFailSound); }
  void Topple() { PlayNamed(kToppleSound); }
  void Gate(DoorBase&, const std::string&) { PlayNamed(kGateSound); }
  void Hit(int, engine::Vec3) { PlayNamed(kHitSound); }
  void Laid(engine::Vec3) { PlayNamed(kLaySound); }
  // A click for every domino that falls: the clatter runs along with the wave.
  void Toppled(int, int) { PlayNamed(kLaySound); }
  engine::Ref<FinishBrain> finish_;
};

}  // namespace

gt::LevelDesc ToLevelDesc(const LevelData& level) {
  gt::LevelDesc desc;
  desc.name = level.name;
  desc.path = level.path;
  desc.closed = level.closed;
  desc.trackWidth = level.trackWidth;
  desc.startDominoes = level.startDominoes;
  desc.finishAt = level.finishAt.value_or(-1);
  for (const GateRow& g : level.gates) {
    gt::GateRowDesc row;
    row.at = g.at;
    std::optional<std::pair<DoorsType, int>> beside;
    if (g.beside) beside = std::make_pair(ToDoorsType(g.beside->op), g.beside->count);
    row.panels = Panels(ToDoorsType(g.door.op), g.door.count, beside, g.side, level.trackWidth);
    row.swingX = g.swingX;
    row.swingSeconds = g.swingDuration;
    desc.gates.push_back(row);
  }
  for (const ColorGateRow& c : level.colorGates) {
    gt::GateRowDesc row;
    row.at = c.at;
    std::optional<std::pair<DoorsType, int>> beside;
    if (c.beside) beside = std::make_pair(ToDoorsType(*c.beside), 0);
    row.panels = Panels(ToDoorsType(c.color), 0, beside, c.side, level.trackWidth);
    desc.gates.push_back(row);
  }
  for (const ObstacleDesc& o : level.obstacles) {
    gt::ObstacleAt at;
    at.at = o.at;
    at.side = o.side;
    switch (o.kind) {
      case ObstacleKind::Swing:
        at.kind = gt::ObstacleAt::Swing;
        at.swing.firstPosition = static_cast<int>(o.from);
        at.swing.lastPosition = static_cast<int>(o.to);
        at.swing.speed = o.duration;
        at.swing.returnSpeed = o.returnDuration;
        break;
      case ObstacleKind::Slide:
        at.kind = gt::ObstacleAt::Slide;
        at.slide.xStartValue = o.slideX;
        at.slide.speed = o.duration;
        at.slide.isRail = o.spin != 0;
        at.slide.railRotSpeed = o.spin;
        break;
      case ObstacleKind::Block:
        at.kind = gt::ObstacleAt::Block;
        at.block.targetVectors = o.moves;
        at.block.durations = o.moveDurations;
        at.block.eases.assign(o.moves.size(), engine::tween::Ease::InOutSine);
        at.block.rotationY = o.spin != 0;
        at.block.rotationSpeed = o.spin;
        break;
    }
    desc.obstacles.push_back(at);
  }
  // Gates and obstacles are placed in track order whatever order the file lists them in.
  std::sort(desc.gates.begin(), desc.gates.end(), [](auto& a, auto& b) { return a.at < b.at; });
  std::sort(desc.obstacles.begin(), desc.obstacles.end(), [](auto& a, auto& b) { return a.at < b.at; });
  // A tutorial level teaches the two things a runner that cannot steer can do.
  if (level.type == LevelType::Tutorial) {
    if (!desc.obstacles.empty()) desc.hints.push_back({desc.obstacles.front().at, "Let go to wait"});
    for (const gt::GateRowDesc& g : desc.gates)
      if (g.swingX != 0) {
        desc.hints.push_back({g.at, "Time it"});
        break;
      }
  }
  return desc;
}

engine::Template StandInTemplate(const LevelLoadResult& broken, const engine::Template& domino) {
  const std::string file = std::filesystem::path(broken.file).filename().string();
  gt::LevelDesc desc = gt::TestLevelDesc();
  desc.name = "Stand-in for " + file;
  const engine::Template practice = gt::LevelTemplate(desc, domino);
  const std::string says = file + " is broken" + (broken.pointer.empty() ? "" : " (" + broken.pointer + ")");
  return engine::Template(desc.name, [practice, says](engine::GameObject& root) {
    practice.BuildInto(root);
#ifndef NDEBUG
    engine::GameObject& sign = root.scene().CreateGameObject("StandInLabel", &root.transform());
    sign.transform().SetLocalPosition({0, 9, 30});
    auto& label = sign.AddComponent<engine::TextLabel>();
    label.text = says;
    label.size = 1.6f;
    label.color = engine::Color(1, 0.25f, 0.2f, 1);
#else
    (void)says;
#endif
  });
}

ShellScene BuildGameScene(engine::Scene& scene, const GameSceneOptions& options) {
  // The vibration switch sits between the game and the device.
  platform::Haptics::Install(std::make_shared<SwitchedHaptics>(std::make_shared<platform::LocalHaptics>()));
  const std::vector<LevelLoadResult> files = options.levels ? *options.levels : LoadLevelSlots(options.levelsDir);
  const engine::Template domino = gt::DominoTemplate();
  ShellSceneOptions shell;
  const GameSettings& settings = options.settings;
  shell.family = settings.family;
  shell.input = settings.controls;
  shell.debugOn = settings.debugLog;
  shell.adminButton = settings.adminPanel;
  const bool anyPlayable = std::any_of(files.begin(), files.end(), [](auto& f) { return f.level.has_value(); });
  if (!anyPlayable)
    engine::Log::Error(options.levelsDir + ": no usable level file; playing the built-in practice level");
  if (files.empty()) shell.levels.push_back(gt::LevelTemplate(gt::TestLevelDesc(), domino));
  // A broken file keeps its place in the list, so every level after it keeps its number and
  // a stored level still names the same level.
  for (const LevelLoadResult& file : files) {
    shell.levels.push_back(file.level ? gt::LevelTemplate(ToLevelDesc(*file.level), domino)
                                      : StandInTemplate(file, domino));
    shell.levelStandIns.push_back(file.level ? "" : file.error);
    shell.levelTypes.push_back(file.level ? file.level->type : LevelType::Normal);
    shell.levelStars.push_back(file.level ? file.level->stars : game_progress::StarRule{});
  }

  const std::string sounds = options.assetsDir + "/sounds/";
  shell.makeSounds = [sounds, settings](const engine::AudioMixerPtr& sfx, const engine::AudioMixerPtr& music) {
    auto sfxGroup = sfx->Share(*sfx->FindGroup("SFX"));
    auto musicGroup = music->Share(*music->FindGroup("Music"));
    return std::vector<Sound>{
        MakeSound("Music", sounds + "music_loop.ogg", musicGroup, true, true, settings.musicVolume),
        MakeSound(kSuccessSound, sounds + "success_fanfare.ogg", sfxGroup, false, false, settings.effectsVolume),
        MakeSound(kFailSound, sounds + "fail_sting.ogg", sfxGroup, false, false, settings.effectsVolume),
        MakeSound(kToppleSound, sounds + "topple_clatter.ogg", sfxGroup, false, false, settings.effectsVolume),
        MakeSound(kGateSound, sounds + "gate_chime.ogg", sfxGroup, false, false, settings.effectsVolume),
        MakeSound(kHitSound, sounds + "obstacle_thud.ogg", sfxGroup, false, false, settings.effectsVolume),
        MakeSound(kLaySound, sounds + "domino_tick.ogg", sfxGroup, false, false, settings.tickVolume),
    };
  };
  // The settings file's log switch lets every channel through; --debug picks channels.
  const unsigned allTypes = ~0u;
  shell.extra = [domino, settings, bits = settings.debugLog ? allTypes : options.debugTypes](engine::Scene& s) {
    // The switches are scene data, set before anything wakes so start-up lines pass too.
    if (VortanDebugManager* debug = s.FindObjectOfType<VortanDebugManager>()) {
      auto on = [bits](DebugType t) { return (bits >> static_cast<unsigned>(t) & 1u) != 0; };
      debug->UIDebug = on(DebugType::UI);
      debug->InputDebug = on(DebugType::Input);
      debug->StateDebug = on(DebugType::State);
      debug->GameManager = on(DebugType::GameManager);
      debug->SingletonManager = on(DebugType::SingletonManager);
      debug->AudioManager = on(DebugType::AudioManager);
    }
    gt::AddGameplayServices(s, domino, settings.stackColor);
    // A high sun well to the side with a generous ambient: the runner is seen from behind on
    // the run and from the other side at the finish, and neither view is left in shade.
    engine::GameObject& sun = s.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({58, -60, 0});
    auto& light = sun.AddComponent<engine::DirectionalLight>();
    light.intensity = 0.7f;
    light.ambient = engine::Color(0.62f, 0.62f, 0.68f, 1);
    s.CreateGameObject("GameSounds").AddComponent<GameSounds>();
    s.CreateGameObject("RunPresenter").AddComponent<RunPresenter>();
    const engine::Ref<UIInputManager> relay(s.FindObjectOfType<UIInputManager>());
    engine::GameObject& keys = s.CreateGameObject("KeyboardControls");
    keys.AddComponent<KeyboardControls>().input = relay;
    keys.AddComponent<FocusNavigator>();
    s.CreateGameObject("OptionEffects").AddComponent<OptionEffects>();
    s.CreateGameObject("GameOptions").AddComponent<GameOptionsPanel>();
    s.CreateGameObject("Localiser").AddComponent<Localiser>();
    s.CreateGameObject("ScreenFade").AddComponent<ScreenFade>();
    auto& levelSelect = s.CreateGameObject("LevelSelect").AddComponent<LevelSelect>();
    levelSelect.input = relay;
    levelSelect.unlockAll = settings.unlockAllLevels;
    // The outside services start from these components, placed like any other scene data.
    s.CreateGameObject("Vemo_Initialize").AddComponent<Vemo_Initialize>();
    s.CreateGameObject("Quillo_Initialize").AddComponent<Quillo_Initialize>();
  };
  return BuildShellScene(scene, shell);
}

}  // namespace topple
