#include "game/game_scene.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "engine/runtime/text.h"
#include "engine/audio/audio.h"
#include "engine/io/late_files.h"
#include "engine/runtime/log.h"
#include "engine/runtime/transform.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "gameplay/feedback_events.h"
#include "gameplay/finish_brain.h"
#include "gameplay/run_presenter.h"
#include "shell/game_states.h"
#include "game/keyboard_controls.h"
#include "ui/focus_navigator.h"
#include "game/localiser.h"
#include "game/spoken_controls.h"
#include "game/menu_stillness.h"
#include "game/option_effects.h"
#include "platform/haptics.h"
#include "ui/game_options_panel.h"
#include "ui/level_select.h"
#include "ui/localisation.h"
#include "ui/key_bindings.h"
#include "ui/option_rows.h"
#include "ui/screen_fade.h"
#include "ui/storage_notice.h"
#include "platform/startup_hooks.h"
#include "shell/player_options.h"

namespace topple {

namespace gt = gameplay::templates;

namespace {

Sound MakeSound(const std::string& name, const std::string& file, engine::AudioMixerGroupPtr group, bool loop,
                bool playOnAwake, float volume) {
  Sound s;
  s.clipName = name;
  // A file the browser's later download brings is silent until it comes (LateAssets).
  std::error_code ec;
  const bool coming = engine::late_files::Current() == engine::late_files::State::Coming &&
                      !std::filesystem::exists(file, ec);
  s.clip = coming ? engine::AudioClip::Silent(name) : engine::AudioClip::Load(file);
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
constexpr const char* kGoodGateSound = "GateRise";
constexpr const char* kBadGateSound = "GateFall";
constexpr const char* kRattleSound = "ToppleTick";
constexpr const char* kStarSound = "StarPop";

// The mix: each sound's bus and its fixed trim (the source volume), set so that at the
// default levels every effect stands a few dB over the music in its first 100 ms, also on
// a phone's small speaker, and a level plays near -18 LUFS.
struct MixEntry {
  const char* name;
  const char* file;
  AudioBus bus;
  float trim;
};
constexpr MixEntry kMix[] = {
    {"Music", "music_loop.ogg", AudioBus::Music, 1.0f},
    {kSuccessSound, "success_fanfare.ogg", AudioBus::Effects, 0.194f},
    {kFailSound, "fail_sting.ogg", AudioBus::Effects, 0.513f},
    {kToppleSound, "topple_clatter.ogg", AudioBus::Effects, 0.709f},
    {kGateSound, "gate_chime.ogg", AudioBus::Effects, 0.767f},
    {kHitSound, "obstacle_thud.ogg", AudioBus::Effects, 0.669f},
    {kLaySound, "domino_tick.ogg", AudioBus::Ticks, 1.0f},
    {kGoodGateSound, "gate_rise.ogg", AudioBus::Effects, 0.624f},
    {kBadGateSound, "gate_fall.ogg", AudioBus::Effects, 0.525f},
    {kRattleSound, "topple_tick.ogg", AudioBus::Effects, 0.958f},
    {kStarSound, "star_pop.ogg", AudioBus::Effects, 0.631f},
};

}  // namespace

std::vector<SoundFile> GameSoundFiles(const std::string& assetsDir) {
  std::vector<SoundFile> files;
  for (const MixEntry& e : kMix) files.push_back({e.name, assetsDir + "/sounds/" + e.file});
  return files;
}

namespace {

// Plays the level's sounds through the audio manager: the failure on the level event, the
// clatter at the finish tap and a rattle that follows the wave (rising in pitch as it runs
// down the line), the fanfare when the results card comes out and a pop for each star, a
// rising chime at a helpful door and a falling one at a harmful door, a thud at a hit and a
// tick for every domino laid.
class GameSounds : public engine::Component {
 public:
  void Awake() override {
    VortanLevelManager::On_LevelFailed.Add<&GameSounds::Failed>(this);
    gameplay::FeedbackEvents::On_GateTaken.Add<&GameSounds::Gate>(this);
    gameplay::FeedbackEvents::On_ObstacleHit.Add<&GameSounds::Hit>(this);
    gameplay::FeedbackEvents::On_DominoLaid.Add<&GameSounds::Laid>(this);
    gameplay::FeedbackEvents::On_DominoToppled.Add<&GameSounds::Toppled>(this);
    gameplay::FeedbackEvents::On_ResultShown.Add<&GameSounds::Card>(this);
    gameplay::FeedbackEvents::On_StarLit.Add<&GameSounds::Star>(this);
    SubscribeToState<&GameSounds::Paused>(PauseState::Instance, &PauseState::PauseState_OnEntered, this);
    SubscribeToState<&GameSounds::Resumed>(PauseState::Instance, &PauseState::PauseState_OnExited, this);
  }
  void Update() override {
    // The music comes back up once the fanfare is over.
    if (fanfare_) {
      auto audio = VortanAudioManager::Instance();
      const Sound* s = audio ? Find(*audio, kSuccessSound) : nullptr;
      if (!audio || !s || !s->audioSource() || !s->audioSource()->isPlaying()) {
        fanfare_ = false;
        if (audio) audio->DuckMusic(false, kSuccessSound);
      }
    }
    // The finish of the current level changes with the level; follow it.
    finishLink_.Connect(FinishBrain::Instance().get(), this, &GameSounds::Topple);
  }

 private:
  static Sound* Find(VortanAudioManager& audio, const char* name) {
    for (Sound& s : audio.sounds)
      if (s.clipName == name) return &s;
    return nullptr;
  }
  static void PlayNamed(const char* name, float pitch = 1) {
    auto audio = VortanAudioManager::Instance();
    if (!audio) return;
    if (Sound* s = Find(*audio, name))
      if (engine::AudioSource* source = s->audioSource()) source->pitch = s->pitch * pitch;
    audio->PlayAudio(name);
  }
  static void Duck(bool on, const char* reason) {
    if (auto audio = VortanAudioManager::Instance()) audio->DuckMusic(on, reason);
  }
  void Paused() { Duck(true, "pause"); }
  void Resumed() { Duck(false, "pause"); }
  // The music steps back under the fanfare until it ends.
  void Card(int) {
    PlayNamed(kSuccessSound);
    Duck(true, kSuccessSound);
    fanfare_ = true;
  }
  // Each star a step higher.
  void Star(int index) { PlayNamed(kStarSound, 1.0f + 0.12f * static_cast<float>(index)); }
  void Failed() { PlayNamed(kFailSound); }
  void Topple() { PlayNamed(kToppleSound); }
  void Gate(DoorBase& door, const std::string&) {
    platform::Haptics::Current().Gate();
    switch (door.doorsType) {
      case DoorsType::Add:
      case DoorsType::Multiply: PlayNamed(kGoodGateSound); return;
      case DoorsType::Subtract:
      case DoorsType::Divide: PlayNamed(kBadGateSound); return;
      case DoorsType::Yellow:
      case DoorsType::Orange:
      case DoorsType::Green:
      case DoorsType::Blue:
      case DoorsType::Purple:
      case DoorsType::Pink: PlayNamed(kGateSound); return;
    }
  }
  void Hit(int, engine::Vec3) { PlayNamed(kHitSound); }
  void Laid(engine::Vec3) { PlayNamed(kLaySound); }
  // A knock for every domino that falls, higher as the wave runs down the line.
  void Toppled(int down, int of) {
    const float share = of > 0 ? static_cast<float>(down) / static_cast<float>(of) : 0;
    PlayNamed(kRattleSound, 0.85f + 0.6f * share);
    // A tap in the hand every tenth domino down, and at the last.
    if (down % 10 == 0 || down == of) platform::Haptics::Current().ToppleBurst();
  }
  engine::ScopedConnection<FinishBrain> finishLink_{&FinishBrain::onDominoAddForce};
  bool fanfare_ = false;
};

}  // namespace

// Makes a level that can be played in place of a broken file. The practice layout is built under a
// name that carries the file's name without its folder, and the message adds the pointer in
// brackets if the loader gave one.
engine::Template StandInTemplate(const LevelLoadResult& broken, const engine::Template& domino) {
  const std::string file = std::filesystem::path(broken.file).filename().string();
  gt::LevelDesc desc = gt::TestLevelDesc();
  desc.name = "Stand-in for " + file;
  const engine::Template practice = gt::LevelTemplate(desc, domino);
  const std::string says = file + " is broken" + (broken.pointer.empty() ? "" : " (" + broken.pointer + ")");
  // The template and the message are captured by value, because this function runs later, whenever
  // the level is built, when the load result passed in may be gone.
  return engine::Template(desc.name, [practice, says](engine::GameObject& root) {
    practice.BuildInto(root);
#ifndef NDEBUG
    // The sign is a child of the level's root, so it moves with the level and goes away with it.
    // Builds with NDEBUG leave it out.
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

namespace {

// The shipped levels in their order; a broken file keeps its place in the list (as a
// stand-in), so every level after it keeps its number and a stored level still names the
// same level.
void AddLevels(ShellSceneOptions& shell, const std::vector<LevelLoadResult>& files, const engine::Template& domino,
               const std::string& levelsDir) {
  const bool anyPlayable = std::any_of(files.begin(), files.end(), [](auto& f) { return f.level.has_value(); });
  if (!anyPlayable)
    engine::Log::Error(engine::text::Printable(levelsDir) + ": no usable level file; playing the built-in practice level");
  if (files.empty()) shell.levels.push_back(gt::LevelTemplate(gt::TestLevelDesc(), domino));
  for (const LevelLoadResult& file : files) {
    shell.levels.push_back(file.level ? gt::LevelTemplate(ToLevelDesc(*file.level), domino)
                                      : StandInTemplate(file, domino));
    shell.levelStandIns.push_back(file.level ? "" : file.error);
    shell.levelTypes.push_back(file.level ? file.level->type : LevelType::Normal);
    shell.levelStars.push_back(file.level ? file.level->stars : game_progress::StarRule{});
  }
}

decltype(ShellSceneOptions::makeSounds) SoundMaker(const std::string& assetsDir) {
  return [assets = assetsDir](const engine::AudioMixerPtr& sfx, const engine::AudioMixerPtr& music) {
    auto bus = [&](AudioBus b) {
      const engine::AudioMixerPtr& mixer = b == AudioBus::Music ? music : sfx;
      return mixer->Share(*mixer->FindGroup(VortanAudioManager::BusGroupName(b)));
    };
    std::vector<Sound> list;
    const std::vector<SoundFile> files = GameSoundFiles(assets);
    for (size_t i = 0; i < files.size(); ++i) {
      const MixEntry& e = kMix[i];
      list.push_back(MakeSound(e.name, files[i].file, bus(e.bus), e.bus == AudioBus::Music, e.bus == AudioBus::Music,
                               e.trim));
    }
    return list;
  };
}

// The switches are scene data, set before anything wakes so start-up lines pass too.
void ApplyDebugSwitches(engine::Scene& s, unsigned bits) {
  VortanDebugManager* debug = s.FindObjectOfType<VortanDebugManager>();
  if (!debug) return;
  auto on = [bits](DebugType t) { return (bits >> static_cast<unsigned>(t) & 1u) != 0; };
  debug->UIDebug = on(DebugType::UI);
  debug->InputDebug = on(DebugType::Input);
  debug->StateDebug = on(DebugType::State);
  debug->GameManager = on(DebugType::GameManager);
  debug->SingletonManager = on(DebugType::SingletonManager);
  debug->AudioManager = on(DebugType::AudioManager);
}

// The player's own levels (the options' sliders) over the settings file's.
void ApplyStoredVolumes(engine::Scene& s, const GameSettings& settings) {
  auto* audio = s.FindObjectOfType<VortanAudioManager>();
  if (!audio) return;
  audio->SetBusVolume(AudioBus::Music, StoredVolume(AudioBus::Music, settings.musicVolume));
  audio->SetBusVolume(AudioBus::Effects, StoredVolume(AudioBus::Effects, settings.effectsVolume));
  audio->SetBusVolume(AudioBus::Ticks, StoredVolume(AudioBus::Ticks, settings.tickVolume));
}

// A high sun well to the side with a generous ambient: the runner is seen from behind on
// the run and from the other side at the finish, and neither view is left in shade.
void AddSun(engine::Scene& s) {
  engine::GameObject& sun = s.CreateGameObject("Sun");
  sun.transform().SetEulerAngles({58, -60, 0});
  auto& light = sun.AddComponent<engine::DirectionalLight>();
  light.intensity = 0.7f;
  light.ambient = engine::Color(0.62f, 0.62f, 0.68f, 1);
}

// The game's own components over the shell: sounds, the run's texts, keys and focus,
// options, language, fades, the level select and the outside services.
void AddGameComponents(engine::Scene& s, const GameSettings& settings) {
  s.CreateGameObject("GameSounds").AddComponent<GameSounds>();
  s.CreateGameObject("RunPresenter").AddComponent<RunPresenter>();
  const engine::Ref<UIInputManager> relay(s.FindObjectOfType<UIInputManager>());
  engine::GameObject& keys = s.CreateGameObject("KeyboardControls");
  keys.AddComponent<KeyboardControls>().input = relay;
  keys.AddComponent<FocusNavigator>();
  keys.AddComponent<SpokenControls>();
  s.CreateGameObject("OptionEffects").AddComponent<OptionEffects>();
  s.CreateGameObject("MenuStillness").AddComponent<MenuStillness>();
  player_options::ApplyTextSize();
  s.CreateGameObject("GameOptions").AddComponent<GameOptionsPanel>();
  s.CreateGameObject("Localiser").AddComponent<Localiser>();
  s.CreateGameObject("ScreenFade").AddComponent<ScreenFade>();
  s.CreateGameObject("StorageNotice").AddComponent<StorageNotice>();
  auto& levelSelect = s.CreateGameObject("LevelSelect").AddComponent<LevelSelect>();
  levelSelect.input = relay;
  levelSelect.unlockAll = settings.unlockAllLevels;
  // The outside services start from these components, placed like any other scene data.
  s.CreateGameObject("Vemo_Initialize").AddComponent<Vemo_Initialize>();
  s.CreateGameObject("Quillo_Initialize").AddComponent<Quillo_Initialize>();
}

}  // namespace

ShellScene BuildGameScene(engine::Scene& scene, const GameSceneOptions& options) {
  // The vibration switch sits between the game and the device.
  platform::Haptics::Install(std::make_shared<SwitchedHaptics>(std::make_shared<platform::LocalHaptics>()));
  // The texts' languages, from the assets beside the sounds (read once a folder).
  if (!options.assetsDir.empty()) localisation::LoadCatalogues(options.assetsDir + "/locales");
  const std::vector<LevelLoadResult> files = options.levels ? *options.levels : LoadLevelSlots(options.levelsDir);
  const engine::Template domino = gt::DominoTemplate();
  ShellSceneOptions shell;
  const GameSettings& settings = options.settings;
  shell.family = settings.family;
  shell.input = settings.controls;
  shell.debugOn = settings.debugLog;
  shell.adminButton = settings.adminPanel;
  AddLevels(shell, files, domino, options.levelsDir);
  shell.makeSounds = SoundMaker(options.assetsDir);
  // The settings file's log switch lets every channel through; --debug picks channels.
  const unsigned allTypes = ~0u;
  shell.extra = [domino, settings, bits = settings.debugLog ? allTypes : options.debugTypes](engine::Scene& s) {
    ApplyDebugSwitches(s, bits);
    ApplyStoredVolumes(s, settings);
    key_bindings::ApplyStored();
    gt::AddGameplayServices(s, domino, settings.stackColor);
    AddSun(s);
    AddGameComponents(s, settings);
  };
  shell.wakeLater = options.wakeLater;
  return BuildShellScene(scene, shell);
}

}  // namespace topple
