/*
 * Builds a complete, runnable shell in a scene and offers helpers that press its buttons.
 * BuildShellScene makes the two mixers first, then one build function creates the canvas, input,
 * managers and game manager, storing a reference to each in the returned ShellScene. The game
 * manager comes last because it is wired to the references gathered before it. Tap finds a button
 * by name and passes its centre to TapAt, which feeds pointer events to the engine and runs
 * frames.
 */
#include "ui/shell_scene_builder.h"

#include "engine/runtime/input.h"
#include "engine/ui/rect_transform.h"
#include "shell/level_changer.h"

using engine::GameObject;
using engine::Ref;
namespace ui = engine::ui;

namespace {
std::vector<Sound> DefaultSounds(const engine::AudioMixerPtr& sfx, const engine::AudioMixerPtr& music) {
  std::vector<Sound> sounds(2);
  sounds[0].clipName = "Music";
  // The samples are zero-initialised, so both default clips are silent: 22050 samples at a rate of
  // 22050 last one second, and the click's 2205 a tenth of that.
  sounds[0].clip = engine::AudioClip::FromSamples("Music", 1, 22050, std::vector<int16_t>(22050));
  // The group is dereferenced unchecked, so the mixer must already hold one under this bus name.
  // MakeMixer creates it with the same BusGroupName call.
  sounds[0].audioMixerGroup = music->Share(*music->FindGroup(VortanAudioManager::BusGroupName(AudioBus::Music)));
  sounds[0].Loop = true;
  sounds[0].PlayOnAwake = true;
  sounds[1].clipName = "Click";
  sounds[1].clip = engine::AudioClip::FromSamples("Click", 1, 22050, std::vector<int16_t>(2205));
  sounds[1].audioMixerGroup = sfx->Share(*sfx->FindGroup(VortanAudioManager::BusGroupName(AudioBus::Effects)));
  return sounds;
}

// A mixer whose exposed parameter (the switch) drives `group`; the player's level buses sit
// under it, so a switch silences them all and a level never turns a switch back on.
engine::AudioMixerPtr MakeMixer(const std::string& name, const std::string& group, const std::string& parameter,
                                std::initializer_list<AudioBus> buses) {
  auto mixer = std::make_shared<engine::AudioMixer>(name);
  engine::AudioMixerGroup& top = mixer->AddGroup(group);
  mixer->ExposeParameter(parameter, top);
  // Each bus becomes a child of the top group: the sound mixer gets Effects and Ticks under "SFX".
  for (AudioBus bus : buses) mixer->AddGroup(VortanAudioManager::BusGroupName(bus), &top);
  return mixer;
}
}  // namespace

ShellScene BuildShellScene(engine::Scene& scene, const ShellSceneOptions& options) {
  ShellScene s;
  s.scene = &scene;
  s.audioMixer = MakeMixer("SoundMixer", "SFX", "myMasterVol", {AudioBus::Effects, AudioBus::Ticks});
  s.musicMixer = MakeMixer("MusicMixer", "Music", "myMusicVol", {AudioBus::Music});
  // Captures the result and the options by reference, so it has to run before this function
  // returns; the references in `s` are filled in as it goes.
  auto build = [&](engine::Scene& sc) {
    GameObject& canvasGo = sc.CreateGameObject("Canvas");
    s.canvas = Ref<ui::Canvas>(&canvasGo.AddComponent<ui::Canvas>());
    GameObject& inputGo = sc.CreateGameObject("UIInputManager");
    s.input = Ref<UIInputManager>(&inputGo.AddComponent<UIInputManager>());

    GameObject& managers = sc.CreateGameObject("Managers");
    auto& debug = managers.AddComponent<VortanDebugManager>();
    debug.UIDebug = debug.InputDebug = debug.StateDebug = options.debugOn;
    debug.SingletonManager = debug.GameManager = debug.AudioManager = options.debugOn;
    s.debugManager = Ref<VortanDebugManager>(&debug);
    s.prefsManager = Ref<PlayerPrefsManager>(&managers.AddComponent<PlayerPrefsManager>());

    auto& uiManager = managers.AddComponent<VortanUIManager>();
    uiManager.VortanUICanvas = s.canvas;
    uiManager.Type = options.family;
    uiManager._input = options.input;
    auto makePanels = [&](UI_TYPE family) {
      return options.panels ? options.panels(s.input) : DefaultPanelTemplates(family, s.input, options.adminButton);
    };
    // The family's member pointer selects which panel list of the manager is filled; the other
    // lists are not touched. If no family matches the type, no templates are made.
    if (const PanelFamily* family = FindPanelFamily(options.family)) uiManager.*(family->list) = makePanels(options.family);
    s.uiManager = Ref<VortanUIManager>(&uiManager);

    GameObject& audioGo = sc.CreateGameObject("AudioManager");
    auto& audio = audioGo.AddComponent<VortanAudioManager>();
    audio.audioMixer = s.audioMixer;
    audio.musicMixer = s.musicMixer;
    // makeSounds wins. Otherwise the default pair is used when it is allowed and `sounds` is
    // empty; with defaultSounds off, an empty list stays empty.
    if (options.makeSounds)
      audio.sounds = options.makeSounds(s.audioMixer, s.musicMixer);
    else
      audio.sounds = options.defaultSounds && options.sounds.empty() ? DefaultSounds(s.audioMixer, s.musicMixer)
                                                                     : options.sounds;
    s.audioManager = Ref<VortanAudioManager>(&audio);

    auto& levels = managers.AddComponent<VortanLevelManager>();
    if (!options.levels.empty()) {
      for (size_t k = 0; k < options.levels.size(); ++k) {
        Level& level = levels.AddLevel(options.levels[k],
                                       k < options.levelTypes.size() ? options.levelTypes[k] : LevelType::Normal);
        level.standIn = k < options.levelStandIns.size() ? options.levelStandIns[k] : "";
        if (k < options.levelStars.size()) level.stars = options.levelStars[k];
      }
    } else {
      // Numbering starts at 1, and `i` is captured by value so that each template keeps its own
      // number after the loop has moved on. A count of zero adds no levels.
      for (int i = 1; i <= options.levelCount; ++i)
        levels.AddLevel(engine::Template("Level" + std::to_string(i), [i](GameObject& root) {
          root.AddComponent<KelvoStandardUtils::Scripts::Core::LevelChanger>().level = i;
        }));
    }
    s.levelManager = Ref<VortanLevelManager>(&levels);

    auto& objects = managers.AddComponent<ObjectManager>();
    objects.pools = options.pools;
    objects.isActive = options.objectManagerActive;
    s.objectManager = Ref<ObjectManager>(&objects);

    GameObject& gmGo = sc.CreateGameObject("GameManager");
    auto& gm = gmGo.AddComponent<GameManager>();
    // These references are set inside the build function, so they are in place before the scene
    // wakes the manager.
    gm._vortanUIManager = s.uiManager;
    gm._vortanLevelManager = s.levelManager;
    gm._vortanAudioManager = s.audioManager;
    gm._vortanDebugManager = s.debugManager;
    gm._vortanPlayerPrefsManager = s.prefsManager;
    gm._vortanObjectManager = s.objectManager;
    s.gameManager = Ref<GameManager>(&gm);

    // Runs after the shell's objects exist, so extra content can look them up in the scene.
    if (options.extra) options.extra(sc);
  };
  // Both calls receive the same build function; with wakeLater the returned references point to
  // objects that have not been woken yet.
  options.wakeLater ? scene.Construct(build) : scene.Load(build);
  return s;
}

ui::Button* ShellScene::FindButton(const std::string& name) const {
  // A missing scene, an unknown name and an object without a Button all give nullptr.
  GameObject* go = scene ? scene->Find(name) : nullptr;
  return go ? go->GetComponent<ui::Button>() : nullptr;
}

void ShellScene::TapAt(engine::Vec2 screenPoint) const {
  engine::Input::Push({engine::PointerEvent::Action::Down, screenPoint});
  // The press gets a frame of its own, so press and release are seen as separate steps. The scene
  // must be set: unlike FindButton, this does not check it.
  scene->RunFrames(1);
  engine::Input::Push({engine::PointerEvent::Action::Up, screenPoint});
  scene->RunFrames(1);
}

bool ShellScene::Tap(const std::string& buttonName) const {
  ui::Button* button = FindButton(buttonName);
  if (!button) return false;
  // The centre is worked out at the moment of the tap, so a button that has moved since the build
  // is still hit. A name that is not found returns above without running a frame.
  TapAt(ui::RectTransform::ScreenRectOf(button->gameObject()).center());
  return true;
}
