/*
 * Builds a complete shell scene in code: canvas, button relay, managers, levels and panel
 * templates, wired together through Refs. BuildShellScene does the work inside one scene load and
 * returns a ShellScene that points at the parts. The panels come as templates whose functions fill
 * a root object they are handed, so one generic builder serves three families of panel classes.
 * Most buttons call an operation of the UIInputManager, which therefore has to exist before any
 * panel is filled; a few open or close a sibling panel directly. The ShellScene can then be driven
 * by button name, with pointer events pushed through the engine's input.
 */
#include "shell/shell_scene_builder.h"

#include "engine/core/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "shell/level_changer.h"
#include "ui/casual_panels.h"
#include "ui/race_panels.h"
#include "ui/runner_panels.h"

using engine::GameObject;
using engine::Ref;
using engine::Template;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

// Alpha comes last, so this backdrop lets 45 percent of what lies behind it show through.
const engine::Color kPanelDim{0, 0, 0, 0.55f};
const engine::Color kButtonFace{0.16f, 0.55f, 0.95f, 1};
const engine::Color kText = engine::Color::White();
// Denser than kPanelDim because the settings panel opens over the main menu, whose title and
// buttons would otherwise show through it.
const engine::Color kOverlayDim{0, 0, 0, 0.8f};
const engine::Color kCard{0.16f, 0.17f, 0.21f, 1};
const engine::Color kShadow{0.05f, 0.08f, 0.15f, 0.55f};
const engine::Color kTitle{0.10f, 0.36f, 0.85f, 1};

// Creates a child object on its parent's layer. The layer is copied once, at creation, so a root
// has to get its layer before its first child is made.
GameObject& Child(GameObject& parent, const std::string& name) {
  GameObject& go = parent.scene().CreateGameObject(name, &parent.transform());
  go.SetLayer(parent.layer());
  return go;
}

// Reuses an existing RectTransform and adds one only when there is none, so the helpers can be
// called on an object whichever way it was made.
ui::RectTransform& Rect(GameObject& go) {
  auto* r = go.GetComponent<ui::RectTransform>();
  return r ? *r : go.AddComponent<ui::RectTransform>();
}

// Panel root: fills the canvas; a dim backdrop that catches taps when `blocking`.
void PanelRoot(GameObject& root, bool blocking) {
  Rect(root).Fill();
  if (blocking) {
    // The image keeps its default raycastTarget, and that is what stops a tap from reaching the
    // game behind the panel.
    auto& bg = root.AddComponent<ui::Image>();
    bg.color = kPanelDim;
  }
}

// Returns the text component so that a caller can override the defaults set here, as Heading does
// with the colour.
ui::Text& Label(GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                Vec2 size, float fontSize) {
  GameObject& go = Child(parent, name);
  Rect(go).Place(anchor, pos, size);
  auto& t = go.AddComponent<ui::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = kText;
  t.fontStyle = ui::FontStyle::Bold;
  return t;
}

// A heading with a soft drop shadow, so it reads over a bright scene as well as a dark one.
void Heading(GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
             Vec2 size, float fontSize, engine::Color color = kText) {
  // The offset grows with the font: a size of 160 moves the shadow 8 units right and 8 down. The
  // shadow label is made first, because later siblings draw over earlier ones.
  const float drop = fontSize * 0.05f;
  Label(parent, name + "Shadow", text, anchor, {pos.x + drop, pos.y - drop}, size, fontSize).color = kShadow;
  Label(parent, name, text, anchor, pos, size, fontSize).color = color;
}

// A dark rounded backing that keeps white text readable over the bright track.
void Pill(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  // Create the pill before the text it backs, or it would cover that text. It is no raycast
  // target, so a tap on it goes to whatever lies behind.
  GameObject& go = Child(parent, name);
  Rect(go).Place(anchor, pos, size);
  auto& pill = go.AddComponent<ui::Image>();
  pill.shape = ui::ImageShape::RoundedRectangle;
  pill.color = kShadow;
  pill.raycastTarget = false;
}

// A button: a rounded face with an optional icon and a caption, bound to `click`.
ui::Button& MakeButton(GameObject& parent, const std::string& name, const std::string& caption, ui::Icon icon,
                       Vec2 anchor, Vec2 pos, Vec2 size, std::string label, std::function<void()> click,
                       const engine::Object* target) {
  // The face image receives the taps for the whole button. Icon and caption are children of it,
  // sized from the button's height, so a new button size needs no further numbers.
  GameObject& go = Child(parent, name);
  Rect(go).Place(anchor, pos, size);
  auto& face = go.AddComponent<ui::Image>();
  face.shape = ui::ImageShape::RoundedRectangle;
  face.color = kButtonFace;
  auto& button = go.AddComponent<ui::Button>();
  // With a target the click is registered together with the object it acts on; without one, only
  // the label and the action are stored.
  if (target)
    button.onClick.AddPersistent(*target, std::move(label), std::move(click));
  else
    button.onClick.AddPersistent(std::move(label), std::move(click));
  if (icon != ui::Icon::None) {
    GameObject& ig = Child(go, "Icon");
    // The margin is 18 percent of the height, which gives 27 units on a round button 150 high.
    Rect(ig).Fill(size.y * 0.18f);
    auto& img = ig.AddComponent<ui::Image>();
    img.icon = icon;
    img.raycastTarget = false;
  }
  if (!caption.empty()) {
    GameObject& tg = Child(go, "Caption");
    Rect(tg).Fill();
    auto& t = tg.AddComponent<ui::Text>();
    t.text = caption;
    // A main button 180 high gets a caption of size 75.6, and a wide one 150 high gets 63.
    t.fontSize = size.y * 0.42f;
    t.color = kText;
  }
  return button;
}

// Makes a button that calls one UIInputManager operation. The member pointer `op` decides what
// runs, while `opName` only goes into the label, so the two have to be changed together.
ui::Button& InputButton(GameObject& parent, const std::string& name, const std::string& caption, ui::Icon icon,
                        Vec2 anchor, Vec2 pos, Vec2 size, const Ref<UIInputManager>& input,
                        void (UIInputManager::*op)(), const char* opName) {
  // The raw pointer is taken once, while the panel is being filled, and the click action keeps it.
  // The relay must exist by then and has to outlive the button.
  UIInputManager* target = input.get();
  return MakeButton(parent, name, caption, icon, anchor, pos, size, std::string("UIInputManager.") + opName,
                    [target, op] { (target->*op)(); }, target);
}

// An image that shows one side of a switch.
Ref<GameObject> SwitchImage(GameObject& button, const std::string& name, ui::Icon icon, bool active) {
  // The on and off images of a switch fill the same area of one button, so they are made with
  // opposite `active` values. The returned Ref lets the panel swap them later. Neither takes taps,
  // which leaves those to the button underneath.
  GameObject& go = Child(button, name);
  Rect(go).Fill(20);
  auto& img = go.AddComponent<ui::Image>();
  img.icon = icon;
  img.raycastTarget = false;
  go.SetActive(active);
  return Ref<GameObject>(&go);
}

// Anchors are fractions of the parent, with x running left to right and y bottom to top. Offsets
// from a top or right anchor are therefore negative when they point inward, such as {-110, -110}
// from kTopRight.
constexpr Vec2 kCenter{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kTopRight{1, 1};
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kWide{640, 150};
constexpr Vec2 kRound{150, 150};
// The one call to action of a screen.
constexpr Vec2 kMain{720, 180};

// Fills the settings panel for any class that has the four switch image fields and HidePanel. The
// component is handed back through `out`, because the caller links it to the menu after the whole
// tree is built.
template <class Settings>
void BuildSettings(GameObject& menu, Settings*& out, const Ref<UIInputManager>& input) {
  GameObject& go = Child(menu, "SettingsPanel");
  PanelRoot(go, true);
  // This image exists because PanelRoot was called with blocking set; without that there would be
  // no component here to recolour.
  go.GetComponent<ui::Image>()->color = kOverlayDim;
  auto& panel = go.AddComponent<Settings>();
  // The card is made before the title and buttons, which are its siblings rather than its
  // children, so they draw on top of it.
  GameObject& card = Child(go, "Card");
  Rect(card).Place(kCenter, {0, 0}, {820, 960});
  auto& face = card.AddComponent<ui::Image>();
  face.shape = ui::ImageShape::RoundedRectangle;
  face.color = kCard;
  Label(go, "Title", "Settings", kCenter, {0, 340}, {800, 140}, 104);
  // The two switches are 260 wide with their positions 340 apart, which leaves a gap of 80 between
  // them.
  ui::Button& sound = InputButton(go, shell_buttons::kSound, "", ui::Icon::None, kCenter, {-170, 80}, {260, 260},
                                  input, &UIInputManager::SoundToggle, "SoundToggle");
  panel.AudioImageOn = SwitchImage(sound.gameObject(), "AudioImageOn", ui::Icon::Speaker, true);
  panel.AudioImageOff = SwitchImage(sound.gameObject(), "AudioImageOff", ui::Icon::SpeakerOff, false);
  ui::Button& music = InputButton(go, shell_buttons::kMusic, "", ui::Icon::None, kCenter, {170, 80}, {260, 260},
                                  input, &UIInputManager::MusicToggle, "MusicToggle");
  panel.MusicImageOn = SwitchImage(music.gameObject(), "MusicImageOn", ui::Icon::Note, true);
  panel.MusicImageOff = SwitchImage(music.gameObject(), "MusicImageOff", ui::Icon::NoteOff, false);
  // Closing changes no game state, so the click goes straight to the panel and raises no input
  // event.
  MakeButton(go, shell_buttons::kSettingsClose, "Close", ui::Icon::None, kCenter, {0, -260}, kWide,
             "SettingsPanel.HidePanel", [p = &panel] { p->HidePanel(); }, &panel);
  go.SetActive(false);  // opened by the gear button
  out = &panel;
}

template <class Tutorial>
void BuildTutorial(GameObject& menu, Tutorial*& out, const Ref<UIInputManager>& input) {
  // Not a raycast target itself: a tap on the hint area is a tap on the game.
  GameObject& go = Child(menu, "TutorialPanel");
  // Only a rect and no image, unlike PanelRoot with blocking, so nothing here catches a tap.
  Rect(go).Fill();
  auto& panel = go.AddComponent<Tutorial>();
  UIInputManager* target = input.get();
  // A start that comes from the tutorial takes the same path as the Play button, so subscribers of
  // On_PlayButton need not tell them apart.
  panel.On_MainMenuStart.AddPersistent(*target, "UIInputManager.PlayButton", [target] { target->PlayButton(); });
  // One row per hint. The member pointer names the panel field that receives the hint object, so a
  // new control style needs a field of that name in all three tutorial classes and a row in the
  // table.
  struct Hint {
    Ref<GameObject> Tutorial::*field;
    const char* name;
    const char* text;
  };
  const Hint hints[] = {
      {&Tutorial::DragToMove, "DragToMove", "Drag to move"}, {&Tutorial::TapAndHold, "TapAndHold", "Hold to run"},
      {&Tutorial::Swipe, "Swipe", "Swipe to steer"},          {&Tutorial::Swerve, "Swerve", "Slide to steer"},
      {&Tutorial::TapToStart, "TapToStart", "Tap to start"},  {&Tutorial::Sling, "Sling", "Pull and release"},
  };
  for (const Hint& h : hints) {
    GameObject& hint = Child(go, h.name);
    // Along the bottom edge, under the character standing in the lower third.
    Rect(hint).Place({0.5f, 0}, {0, 150}, {900, 300});
    // The backing comes first so that text and hand draw over it. The text sits 50 to the right of
    // centre to leave room for the hand at -290.
    Pill(hint, "Backing", kCenter, {0, -70}, {760, 140});
    Label(hint, "Text", h.text, kCenter, {50, -70}, {640, 120}, 72);
    GameObject& hand = Child(hint, "Hand");
    Rect(hand).Place(kCenter, {-290, -70}, {110, 110});
    auto& img = hand.AddComponent<ui::Image>();
    img.icon = ui::Icon::Hand;
    img.raycastTarget = false;
    // All hints share one position, so they start hidden and would overlap if more than one were
    // active.
    hint.SetActive(false);  // the panel shows the one of the control style
    panel.*(h.field) = Ref<GameObject>(&hint);
  }
  out = &panel;
}

// Turns one family's eight panel classes into six templates. The settings and tutorial classes get
// no template of their own, since they are built as children of the main menu. The classes of
// different families need no common base for this, only the same field and method names.
struct Families {
  template <class MainMenuT, class SettingsT, class TutorialT, class GamePlayT, class PauseT, class RetryT,
            class CompletedT, class FailedT>
  static std::vector<Template> Make(const std::string& prefix, const Ref<UIInputManager>& input) {
    std::vector<Template> out;
    // The Ref is captured by value, because the template is returned and its function may run long
    // after Make has ended.
    out.emplace_back(prefix + "MainMenu", [input](GameObject& root) {
      // Has to come before anything else is built, since Child copies the layer at creation.
      root.SetLayer("Main Menu");
      PanelRoot(root, false);
      auto& menu = root.AddComponent<MainMenuT>();
      // Title and level over the track ahead, the play button above the runner's stack.
      Heading(root, "Title", "Topple", kTop, {0, -580}, {1000, 200}, 160, kTitle);
      // The level caption changes with the level; a dark pill behind keeps it readable.
      Pill(root, "LevelBadge", kTop, {0, -750}, {400, 120});
      GameObject& level = Child(root, "LevelText");
      Rect(level).Place(kTop, {0, -750}, {800, 120});
      auto& levelText = level.AddComponent<ui::Text>();
      levelText.text = "Level 1";
      levelText.fontSize = 72;
      levelText.fontStyle = ui::FontStyle::Bold;
      menu.dinamicLevelText = Ref<ui::Text>(&levelText);
      InputButton(root, shell_buttons::kPlay, "Play", ui::Icon::None, kCenter, {0, -40}, kMain, input,
                  &UIInputManager::PlayButton, "PlayButton");
      // Both pointers are filled by the builders below. The order of the calls is also the drawing
      // order: hints, then the gear button, then the settings panel on top.
      SettingsT* settings = nullptr;
      TutorialT* tutorial = nullptr;
      BuildTutorial(root, tutorial, input);
      // Before the settings panel, so the open panel covers it.
      MakeButton(root, shell_buttons::kSettings, "", ui::Icon::Gear, kTopRight, {-110, -110}, kRound,
                 "SettingsPanel.ShowPanel", [m = &menu] {
                   // The field is read at click time, not when the button is bound, so it does not
                   // matter that settingsPanel is assigned further down.
                   if (m->settingsPanel) m->settingsPanel->ShowPanel();
                 }, &menu);
      BuildSettings(root, settings, input);
      menu.settingsPanel = Ref<SettingsT>(settings);
      menu.tutorialPanel = Ref<TutorialT>(tutorial);
    });
    out.emplace_back(prefix + "GamePlay", [input](GameObject& root) {
      PanelRoot(root, false);
      auto& panel = root.AddComponent<GamePlayT>();
      InputButton(root, shell_buttons::kPause, "", ui::Icon::Pause, kTopRight, {-110, -110}, kRound, input,
                  &UIInputManager::PauseButton, "PauseButton");
      // Built in full first and switched off at the end, so its buttons are already bound when the
      // panel is first shown.
      GameObject& admin = Child(root, "AdminPanel");
      PanelRoot(admin, true);
      auto& adminPanel = admin.AddComponent<AdminPanel>();
      Label(admin, "Title", "Levels", kCenter, {0, 420}, {800, 140}, 96);
      // The five buttons are 150 high and placed 180 apart, which leaves 30 between neighbours. A
      // sixth would follow at -680.
      InputButton(admin, shell_buttons::kPreLevel, "Previous", ui::Icon::None, kCenter, {0, 220}, kWide, input,
                  &UIInputManager::PreLevelButton, "PreLevelButton");
      InputButton(admin, shell_buttons::kNextLevel, "Next", ui::Icon::None, kCenter, {0, 40}, kWide, input,
                  &UIInputManager::NextLevelButton, "NextLevelButton");
      InputButton(admin, shell_buttons::kRestartLevel, "Restart", ui::Icon::None, kCenter, {0, -140}, kWide, input,
                  &UIInputManager::RestartLevelButton, "RestartLevelButton");
      InputButton(admin, shell_buttons::kResetLevels, "First level", ui::Icon::None, kCenter, {0, -320}, kWide,
                  input, &UIInputManager::ResetLevelButton, "ResetLevelButton");
      MakeButton(admin, shell_buttons::kAdminClose, "Close", ui::Icon::None, kCenter, {0, -500}, kWide,
                 "AdminPanel.HidePanel", [p = &adminPanel] { p->HidePanel(); }, &adminPanel);
      admin.SetActive(false);
      // The opener belongs to the root rather than to the admin panel, because it would be hidden
      // together with a closed panel.
      MakeButton(root, shell_buttons::kAdmin, "", ui::Icon::Star, kTopLeft, {110, -110}, {110, 110},
                 "AdminPanel.ShowPanel", [p = &adminPanel] { p->ShowPanel(); }, &adminPanel);
      panel.adminPanel = Ref<AdminPanel>(&adminPanel);
    });
    out.emplace_back(prefix + "Pause", [input](GameObject& root) {
      // The blocking backdrop keeps taps beside the buttons from reaching the game while it is
      // paused.
      PanelRoot(root, true);
      root.AddComponent<PauseT>();
      Heading(root, "Title", "Paused", kCenter, {0, 440}, {800, 180}, 130);
      InputButton(root, shell_buttons::kResume, "Resume", ui::Icon::None, kCenter, {0, 160}, kMain, input,
                  &UIInputManager::ResumeButton, "ResumeButton");
      // Retry raises On_RetryButton, which is a different event from the On_RestartLevelButton
      // that makes the level manager rebuild its level.
      InputButton(root, shell_buttons::kRetry, "Retry", ui::Icon::None, kCenter, {0, -60}, kMain, input,
                  &UIInputManager::RetryButton, "RetryButton");
      InputButton(root, shell_buttons::kHome, "Home", ui::Icon::None, kCenter, {0, -280}, kMain, input,
                  &UIInputManager::HomeButton, "HomeButton");
    });
    out.emplace_back(prefix + "Retry", [input](GameObject& root) {
      PanelRoot(root, true);
      root.AddComponent<RetryT>();
      Heading(root, "Title", "Try again?", kCenter, {0, 400}, {1000, 180}, 130);
      // Shares its object name with the restart buttons of the admin and level failed panels, and
      // also the operation it calls.
      InputButton(root, shell_buttons::kRestartLevel, "Restart", ui::Icon::None, kCenter, {0, 100}, kMain, input,
                  &UIInputManager::RestartLevelButton, "RestartLevelButton");
      InputButton(root, shell_buttons::kHome, "Home", ui::Icon::None, kCenter, {0, -120}, kMain, input,
                  &UIInputManager::HomeButton, "HomeButton");
    });
    out.emplace_back(prefix + "LevelCompleted", [input](GameObject& root) {
      PanelRoot(root, true);
      root.AddComponent<CompletedT>();
      Heading(root, "Title", "Level Completed!", kCenter, {0, 400}, {1040, 180}, 108);
      InputButton(root, shell_buttons::kNextLevel, "Next Level", ui::Icon::None, kCenter, {0, 60}, kMain, input,
                  &UIInputManager::NextLevelButton, "NextLevelButton");
    });
    out.emplace_back(prefix + "LevelFailed", [input](GameObject& root) {
      PanelRoot(root, true);
      root.AddComponent<FailedT>();
      Heading(root, "Title", "Level Failed", kCenter, {0, 400}, {1040, 180}, 130);
      // Only the caption differs from the Restart button of the retry panel; the event raised is
      // the same.
      InputButton(root, shell_buttons::kRestartLevel, "Try Again", ui::Icon::None, kCenter, {0, 100}, kMain, input,
                  &UIInputManager::RestartLevelButton, "RestartLevelButton");
      InputButton(root, shell_buttons::kHome, "Home", ui::Icon::None, kCenter, {0, -120}, kMain, input,
                  &UIInputManager::HomeButton, "HomeButton");
    });
    return out;
  }
};

}  // namespace

// Chooses the eight classes and the name prefix of a family, so the runner's first template is
// called "RunnerMainMenu". The classes are matched by position. The last four are merely added as
// components, so swapping two of them would still compile and put the wrong class on a panel.
std::vector<Template> DefaultPanelTemplates(UI_TYPE family, Ref<UIInputManager> input) {
  switch (family) {
    case UI_TYPE::Runner:
      return Families::Make<MainMenuPanel, SettingsPanel, RunnerTutorialPanel, GamePlayPanel, PausePanel, RetryPanel,
                            LevelCompletedPanel, LevelFailedPanel>("Runner", input);
    case UI_TYPE::Race:
      return Families::Make<RaceMainMenu, RaceSettingsPanel, RaceTutorialPanel, RaceGamePlay, RacePauseMenu,
                            RaceRetryPanel, RaceLevelCompleted, RaceLevelFailed>("Race", input);
    case UI_TYPE::Casual:
      return Families::Make<CasualMainMenu, CasualSettingsPanel, CasualTutorialPanel, CasualGamePlay,
                            CasualPausePanel, CasualRetryPanel, CasualLevelCompleted, CasualLevelFailed>("Casual",
                                                                                                          input);
  }
  // Reached for a value outside the enumeration, which yields no panels at all.
  return {};
}

namespace {
// Two silent clips, since the sample vectors are filled with zeros. At 22050 samples a second the
// music lasts one second and the click a tenth of one. FindGroup is dereferenced directly, so the
// group names here must match those that BuildShellScene gives to MakeMixer.
std::vector<Sound> DefaultSounds(const engine::AudioMixerPtr& sfx, const engine::AudioMixerPtr& music) {
  std::vector<Sound> sounds(2);
  sounds[0].clipName = "Music";
  sounds[0].clip = engine::AudioClip::FromSamples("Music", 1, 22050, std::vector<int16_t>(22050));
  sounds[0].audioMixerGroup = music->Share(*music->FindGroup("Music"));
  sounds[0].Loop = true;
  sounds[0].PlayOnAwake = true;
  sounds[1].clipName = "Click";
  sounds[1].clip = engine::AudioClip::FromSamples("Click", 1, 22050, std::vector<int16_t>(2205));
  sounds[1].audioMixerGroup = sfx->Share(*sfx->FindGroup("SFX"));
  return sounds;
}

// A mixer with a single group, whose exposed parameter is tied to that group.
engine::AudioMixerPtr MakeMixer(const std::string& name, const std::string& group, const std::string& parameter) {
  auto mixer = std::make_shared<engine::AudioMixer>(name);
  mixer->ExposeParameter(parameter, mixer->AddGroup(group));
  return mixer;
}
}  // namespace

ShellScene BuildShellScene(engine::Scene& scene, const ShellSceneOptions& options) {
  ShellScene s;
  s.scene = &scene;
  s.audioMixer = MakeMixer("SoundMixer", "SFX", "myMasterVol");
  s.musicMixer = MakeMixer("MusicMixer", "Music", "myMusicVol");
  // The callback fills `s` and reads `options` by reference, so all of it has to run before Load
  // returns.
  scene.Load([&](engine::Scene& sc) {
    GameObject& canvasGo = sc.CreateGameObject("Canvas");
    s.canvas = Ref<ui::Canvas>(&canvasGo.AddComponent<ui::Canvas>());
    // Comes before the managers because the panel templates below capture s.input.
    GameObject& inputGo = sc.CreateGameObject("UIInputManager");
    s.input = Ref<UIInputManager>(&inputGo.AddComponent<UIInputManager>());

    GameObject& managers = sc.CreateGameObject("Managers");
    auto& debug = managers.AddComponent<VortanDebugManager>();
    // One option sets all six type switches. The master switch DeactivateDebugs stays false, or it
    // would silence them all.
    debug.UIDebug = debug.InputDebug = debug.StateDebug = options.debugOn;
    debug.SingletonManager = debug.GameManager = debug.AudioManager = options.debugOn;
    s.debugManager = Ref<VortanDebugManager>(&debug);
    s.prefsManager = Ref<PlayerPrefsManager>(&managers.AddComponent<PlayerPrefsManager>());

    auto& uiManager = managers.AddComponent<VortanUIManager>();
    uiManager.VortanUICanvas = s.canvas;
    uiManager.Type = options.family;
    uiManager._input = options.input;
    // A panel factory in the options replaces the whole default set. It receives the relay but not
    // the family, so it has to know which family it is building for.
    auto makePanels = [&](UI_TYPE family) {
      return options.panels ? options.panels(s.input) : DefaultPanelTemplates(family, s.input);
    };
    // Only the list that matches Type is filled; the other two families keep their initial lists.
    switch (options.family) {
      case UI_TYPE::Runner: uiManager._runnerPanels = makePanels(UI_TYPE::Runner); break;
      case UI_TYPE::Race: uiManager._racePanels = makePanels(UI_TYPE::Race); break;
      case UI_TYPE::Casual: uiManager._casualPanels = makePanels(UI_TYPE::Casual); break;
    }
    s.uiManager = Ref<VortanUIManager>(&uiManager);

    GameObject& audioGo = sc.CreateGameObject("AudioManager");
    auto& audio = audioGo.AddComponent<VortanAudioManager>();
    audio.audioMixer = s.audioMixer;
    audio.musicMixer = s.musicMixer;
    // A sound factory wins over everything else and is given both mixers, so its sounds can be
    // routed to their groups. Otherwise a non-empty options.sounds is used, and the silent
    // defaults step in when that list is empty and defaultSounds is set.
    if (options.makeSounds)
      audio.sounds = options.makeSounds(s.audioMixer, s.musicMixer);
    else
      audio.sounds = options.defaultSounds && options.sounds.empty() ? DefaultSounds(s.audioMixer, s.musicMixer)
                                                                     : options.sounds;
    s.audioManager = Ref<VortanAudioManager>(&audio);

    auto& levels = managers.AddComponent<VortanLevelManager>();
    if (!options.levels.empty()) {
      // levelStandIns runs parallel to levels and may be shorter. With five levels and two
      // entries, levels 3 to 5 get an empty text, which the level manager treats as playable.
      for (size_t k = 0; k < options.levels.size(); ++k)
        levels.AddLevel(options.levels[k]).standIn = k < options.levelStandIns.size() ? options.levelStandIns[k] : "";
    } else {
      // Without given levels, numbered ones are generated, each holding just a LevelChanger. The
      // number is captured by value because the loop has moved on by the time a level is
      // instantiated. A levelCount of 0 leaves the list empty.
      for (int i = 1; i <= options.levelCount; ++i)
        levels.AddLevel(Template("Level" + std::to_string(i), [i](GameObject& root) {
          root.AddComponent<KelvoStandardUtils::Scripts::Core::LevelChanger>().level = i;
        }));
    }
    s.levelManager = Ref<VortanLevelManager>(&levels);

    auto& objects = managers.AddComponent<ObjectManager>();
    objects.pools = options.pools;
    objects.isActive = options.objectManagerActive;
    s.objectManager = Ref<ObjectManager>(&objects);

    // Made after the managers because it takes a Ref to all six of them.
    GameObject& gmGo = sc.CreateGameObject("GameManager");
    auto& gm = gmGo.AddComponent<GameManager>();
    gm._vortanUIManager = s.uiManager;
    gm._vortanLevelManager = s.levelManager;
    gm._vortanAudioManager = s.audioManager;
    gm._vortanDebugManager = s.debugManager;
    gm._vortanPlayerPrefsManager = s.prefsManager;
    gm._vortanObjectManager = s.objectManager;
    s.gameManager = Ref<GameManager>(&gm);

    // Runs last but still inside the load, so added content can find the finished shell objects in
    // the scene.
    if (options.extra) options.extra(sc);
  });
  return s;
}

// Returns nullptr when there is no scene, no object of that name or no Button on it. Several
// panels use the same button names, such as kHome on pause, retry and level failed, so the result
// depends on which panels are in the scene.
ui::Button* ShellScene::FindButton(const std::string& name) const {
  GameObject* go = scene ? scene->Find(name) : nullptr;
  return go ? go->GetComponent<ui::Button>() : nullptr;
}

// Press and release are pushed in separate frames, so the press has been handled before the
// release arrives. Unlike FindButton, this needs `scene` to be set.
void ShellScene::TapAt(Vec2 screenPoint) const {
  engine::Input::Push({engine::PointerEvent::Action::Down, screenPoint});
  scene->RunFrames(1);
  engine::Input::Push({engine::PointerEvent::Action::Up, screenPoint});
  scene->RunFrames(1);
}

// Returns whether the button was found, not whether it was clicked. The tap goes to the centre of
// its rectangle on the screen, so a panel lying over that point receives it instead.
bool ShellScene::Tap(const std::string& buttonName) const {
  ui::Button* button = FindButton(buttonName);
  if (!button) return false;
  TapAt(ui::RectTransform::ScreenRectOf(button->gameObject()).center());
  return true;
}
