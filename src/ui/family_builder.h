#pragma once
// What the panel families are built from: each family's look (colours, shapes, type), the
// shared pieces (boxes, labels, buttons, stars, the progress bar) and the screens every
// family has, written once. A family file (runner_family.cpp, race_family.cpp,
// casual_family.cpp) adds its look and where its screens put things, and registers itself in
// panel_family.cpp. Only the family files include this header.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/template.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "shell/ui_input_manager.h"
#include "ui/button_parts.h"
#include "ui/panel_family.h"
#include "ui/panel_intro.h"
#include "ui/panel_screens.h"
#include "ui/run_hint.h"
#include "ui/shell_scene_builder.h"
#include "ui/text_plate.h"

namespace family_parts {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;
namespace ui = engine::ui;

struct Look {
  Color primary, primaryText;      // the call to action
  Color secondary, secondaryText;  // the other buttons
  Color title, titleShadow;
  Color dim;                       // behind the modal screens
  Color card, cardText;            // boxes holding a screen's content
  Color banner, bannerText;        // the completed screen's banner, the HUD strip
  Color accent;                    // progress fill, lit stars
  Color muted;                     // unlit stars, the bar's track
  ui::ImageShape shape;
  float corner;  // canvas units, rounded shapes
  ui::FontStyle titleStyle, buttonStyle;
  bool capitals;  // captions in capital letters
  bool roundButtons;  // icon-only round buttons on the modal screens
  Vec2 levelsAnchor, levelsPos;  // where the level select's button sits on the main menu
};

constexpr Vec2 kCenter{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kBottom{0.5f, 0};
constexpr Vec2 kTopRight{1, 1};
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kRound{150, 150};

std::string Caps(const Look& look, std::string text);
GameObject& Child(GameObject& parent, const std::string& name);
ui::RectTransform& Rect(GameObject& go);
// Panel root: fills the canvas; a backdrop that catches taps when `dim` has any alpha.
void PanelRoot(GameObject& root, Color dim = {0, 0, 0, 0});
ui::Image& Box(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color color,
               ui::ImageShape shape, float corner, bool blocks = false);
ui::Text& Label(GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                Vec2 size, float fontSize, Color color, ui::FontStyle style = ui::FontStyle::Bold);
// A heading with a drop shadow in the family's shadow colour.
ui::Text& Heading(GameObject& parent, const Look& look, const std::string& name, const std::string& text, Vec2 anchor,
                  Vec2 pos, Vec2 size, float fontSize);
// A chequered strip, the Race family's finish-line motif.
void Chequer(GameObject& parent, Vec2 anchor, Vec2 pos, float width, float square, int rows = 2);

struct ButtonLayout {
  std::string name, caption;
  ui::Icon icon = ui::Icon::None;
  Vec2 anchor{0.5f, 0.5f}, pos{0, 0}, size{640, 150};
  bool primary = false;
  bool round = false;  // a disc (icon buttons of the Casual family)
  // What an icon button does, in words: its name for screen readers and, where `labelSize` is
  // set, a text placed `labelPos` from the button (the caption's style, in the card's colours).
  std::string spoken{};
  Vec2 labelPos{0, 0}, labelSize{0, 0};
};

// A button of the look under `parent`, its parts kept on it.
ButtonParts& MakeButton(GameObject& parent, const Look& look, const ButtonLayout& layout, std::string label,
                        std::function<void()> click, const engine::Object* target);
ButtonParts& InputButton(GameObject& parent, const Look& look, const ButtonLayout& layout,
                         const Ref<UIInputManager>& input, void (UIInputManager::*op)(), const char* opName);
// An image that shows one side of a switch.
Ref<GameObject> SwitchImage(GameObject& button, const std::string& name, ui::Icon icon, Color color, bool active);
// The level caption the main menu keeps up to date.
ui::Text& LevelCaption(GameObject& parent, const Look& look, Vec2 anchor, Vec2 pos, Vec2 size, float fontSize);
// The HUD's level number and its start-to-finish progress bar.
void ProgressBar(GameObject& parent, const Look& look, Vec2 anchor, Vec2 pos, float width, float height);
// Three stars in a row, unlit; the game lights the ones earned.
void Stars(GameObject& parent, const Look& look, Vec2 anchor, Vec2 pos, float size);
// The toppled count on the completed banner.
ui::Text& BannerToppled(GameObject& banner, const Look& look, Vec2 anchor, Vec2 pos);
// The debug panel of level moves, and the HUD button that opens it when `button`.
void BuildAdmin(GameObject& root, const Look& look, const Ref<UIInputManager>& input, bool button,
                Ref<AdminPanel>& out);

// One button of a modal screen and the input it relays.
struct ModalButton {
  ButtonLayout layout;
  void (UIInputManager::*op)();
  const char* opName;
};

// Where a family puts the parts of each screen. Each hook lays out the family's own
// decoration and moves the given buttons; the shared code builds the rest.
struct FamilyLayout {
  // The main menu's title and level caption (returned); moves the play and gear buttons.
  ui::Text& (*mainMenu)(GameObject& root, const Look& look, ButtonLayout& play, ButtonLayout& gear);
  // The HUD strip; moves the pause button and sets the toppled counter's colour.
  void (*hud)(GameObject& root, const Look& look, ButtonLayout& pause, Color& counter);
  // A modal screen's title and backing; places its buttons (the first is the primary one).
  void (*modal)(GameObject& root, const Look& look, const char* title, std::vector<ModalButton>& buttons);
  // The completed screen's banner: backing, title, toppled count and stars.
  void (*completedBanner)(GameObject& banner, const Look& look);
  // Moves the completed screen's Next and Replay buttons.
  void (*completedButtons)(ButtonLayout& next, ButtonLayout& replay);
};

template <class Settings>
void BuildSettings(GameObject& menu, const Look& look, Settings*& out, const Ref<UIInputManager>& input) {
  GameObject& go = Child(menu, "SettingsPanel");
  PanelRoot(go, Color(look.dim.r, look.dim.g, look.dim.b, std::max(look.dim.a, 0.7f)));
  auto& panel = go.AddComponent<Settings>();
  Box(go, "Card", kCenter, {0, 0}, {820, 960}, look.card, look.shape, look.corner * 1.5f);
  Label(go, "Title", Caps(look, "Settings"), kCenter, {0, 370}, {800, 140}, 100, look.cardText, look.titleStyle);
  // The switches say what they switch under them.
  const Vec2 labelPos{0, -150}, labelSize{300, 70};
  ButtonLayout sound{shell_buttons::kSound, "", ui::Icon::None, kCenter, {-170, 190}, {220, 220}, false,
                     look.roundButtons, "Sound", labelPos, labelSize};
  ButtonParts& s = InputButton(go, look, sound, input, &UIInputManager::SoundToggle, "SoundToggle");
  panel.AudioImageOn = SwitchImage(s.gameObject(), "AudioImageOn", ui::Icon::Speaker, look.secondaryText, true);
  panel.AudioImageOff = SwitchImage(s.gameObject(), "AudioImageOff", ui::Icon::SpeakerOff, look.secondaryText, false);
  s.onMark = panel.AudioImageOn;
  ButtonLayout music{shell_buttons::kMusic, "", ui::Icon::None, kCenter, {170, 190}, {220, 220}, false,
                     look.roundButtons, "Music", labelPos, labelSize};
  ButtonParts& m = InputButton(go, look, music, input, &UIInputManager::MusicToggle, "MusicToggle");
  panel.MusicImageOn = SwitchImage(m.gameObject(), "MusicImageOn", ui::Icon::Note, look.secondaryText, true);
  panel.MusicImageOff = SwitchImage(m.gameObject(), "MusicImageOff", ui::Icon::NoteOff, look.secondaryText, false);
  m.onMark = panel.MusicImageOn;
  MakeButton(go, look, {shell_buttons::kSettingsClose, "Close", ui::Icon::None, kCenter, {0, -290}, {640, 150}, true},
             "SettingsPanel.HidePanel", [p = &panel] { p->HidePanel(); }, &panel);
  go.SetActive(false);  // opened by the gear button
  out = &panel;
}

template <class Tutorial>
void BuildTutorial(GameObject& menu, const Look& look, Tutorial*& out, const Ref<UIInputManager>& input) {
  // Not a raycast target itself: a tap on the hint area is a tap on the game.
  GameObject& go = Child(menu, "TutorialPanel");
  Rect(go).Fill();
  auto& panel = go.AddComponent<Tutorial>();
  UIInputManager* target = input.get();
  panel.On_MainMenuStart.AddPersistent(*target, "UIInputManager.PlayButton", [target] { target->PlayButton(); });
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
    Box(hint, "Backing", kCenter, {0, -70}, {760, 140}, look.card, look.shape, look.corner);
    ui::Text& words = Label(hint, "Text", Caps(look, h.text), kCenter, {50, -70}, {640, 120}, 68, look.cardText,
                            look.buttonStyle);
    if (h.field == &Tutorial::TapAndHold) {
      auto& mode = hint.AddComponent<RunHint>();
      mode.text = Ref<ui::Text>(&words);
      mode.held = words.text;
      mode.holdFree = Caps(look, "Tap to run and stop");
    }
    GameObject& hand = Child(hint, "Hand");
    Rect(hand).Place(kCenter, {-290, -70}, {110, 110});
    auto& img = hand.AddComponent<ui::Image>();
    img.icon = ui::Icon::Hand;
    img.color = look.cardText;
    img.raycastTarget = false;
    hint.SetActive(false);  // the panel shows the one of the control style
    panel.*(h.field) = Ref<GameObject>(&hint);
  }
  out = &panel;
}

// The family's screens as templates named prefix + screen, in the order the UI manager builds
// them. The classes are the family's concrete panels.
template <class MainMenuT, class SettingsT, class TutorialT, class GamePlayT, class PauseT, class RetryT,
          class CompletedT, class FailedT>
struct FamilyScreens {
  static std::vector<engine::Template> Make(const std::string& prefix, const Look& look, const FamilyLayout& layout,
                                            const Ref<UIInputManager>& input, bool adminButton) {
    std::vector<engine::Template> out;
    out.emplace_back(prefix + "MainMenu", [=, &look](GameObject& root) { MainMenu(root, look, layout, input); });
    out.emplace_back(prefix + "GamePlay",
                     [=, &look](GameObject& root) { GamePlay(root, look, layout, input, adminButton); });
    out.emplace_back(prefix + "Pause", [=, &look](GameObject& root) {
      root.AddComponent<PauseT>();
      Modal(root, look, layout, input, "Paused",
            {{{shell_buttons::kResume, "Resume", ui::Icon::Play}, &UIInputManager::ResumeButton, "ResumeButton"},
             {{shell_buttons::kRetry, "Retry", ui::Icon::Retry}, &UIInputManager::RetryButton, "RetryButton"},
             {{shell_buttons::kHome, "Home", ui::Icon::Home}, &UIInputManager::HomeButton, "HomeButton"}});
    });
    out.emplace_back(prefix + "Retry", [=, &look](GameObject& root) {
      root.AddComponent<RetryT>();
      Modal(root, look, layout, input, "Try again?",
            {{{shell_buttons::kRestartLevel, "Restart", ui::Icon::Retry}, &UIInputManager::RestartLevelButton,
              "RestartLevelButton"},
             {{shell_buttons::kHome, "Home", ui::Icon::Home}, &UIInputManager::HomeButton, "HomeButton"}});
    });
    out.emplace_back(prefix + "LevelCompleted",
                     [=, &look](GameObject& root) { Completed(root, look, layout, input); });
    out.emplace_back(prefix + "LevelFailed", [=, &look](GameObject& root) { Failed(root, look, layout, input); });
    return out;
  }

 private:
  static void MainMenu(GameObject& root, const Look& look, const FamilyLayout& layout,
                       const Ref<UIInputManager>& input) {
    root.SetLayer("Main Menu");
    PanelRoot(root);
    auto& menu = root.AddComponent<MainMenuT>();
    // Above the runner's stack and its score label.
    ButtonLayout play{shell_buttons::kPlay, "Play", ui::Icon::None, kCenter, {0, 110}, {720, 180}, true};
    ButtonLayout gear{shell_buttons::kSettings, "", ui::Icon::Gear, kTopRight, {-110, -110}, kRound, false, false, "Settings"};
    ui::Text& levelText = layout.mainMenu(root, look, play, gear);
    menu.dinamicLevelText = Ref<ui::Text>(&levelText);
    menu.levelCaption = Caps(look, "Level ");
    InputButton(root, look, play, input, &UIInputManager::PlayButton, "PlayButton");
    SettingsT* settings = nullptr;
    TutorialT* tutorial = nullptr;
    BuildTutorial(root, look, tutorial, input);
    // Before the settings panel, so the open panel covers it.
    MakeButton(root, look, gear, "SettingsPanel.ShowPanel", [m = &menu] {
      if (m->settingsPanel) m->settingsPanel->ShowPanel();
    }, &menu);
    BuildSettings(root, look, settings, input);
    menu.settingsPanel = Ref<SettingsT>(settings);
    menu.tutorialPanel = Ref<TutorialT>(tutorial);
  }

  static void GamePlay(GameObject& root, const Look& look, const FamilyLayout& layout,
                       const Ref<UIInputManager>& input, bool adminButton) {
    PanelRoot(root);
    auto& panel = root.AddComponent<GamePlayT>();
    ButtonLayout pause{shell_buttons::kPause, "", ui::Icon::Pause, kTopRight, {-110, -110}, kRound, false, false, "Pause"};
    Color counter = Color::White();
    layout.hud(root, look, pause, counter);
    InputButton(root, look, pause, input, &UIInputManager::PauseButton, "PauseButton");
    // The toppled count while the line falls, before the completed screen takes over; clear
    // until the game writes it.
    counter.a = 0;
    // On a plate: it stands over the falling line, the track and the grass. White counts go
    // on the family's banner colour, coloured ones on its card.
    const Color plateColour = counter.r + counter.g + counter.b > 2.9f ? look.banner : look.card;
    ui::Image& plate = Box(root, "ToppledPlate", kTop, {0, -290}, {940, 130}, plateColour, look.shape,
                           std::min(look.corner, 65.0f));
    ui::Text& toppled = Label(root, shell_widgets::kToppled, Caps(look, "Toppled 0 / 0"), kTop, {0, -290},
                              {900, 110}, 84, counter, look.titleStyle);
    auto& follow = plate.gameObject().AddComponent<TextPlate>();
    follow.text = Ref<ui::Text>(&toppled);
    follow.alpha = plateColour.a;
    BuildAdmin(root, look, input, adminButton, panel.adminPanel);
  }

  // Pause and retry: a modal over the frozen run.
  static void Modal(GameObject& root, const Look& look, const FamilyLayout& layout, const Ref<UIInputManager>& input,
                    const char* title, std::vector<ModalButton> buttons, bool dim = true) {
    PanelRoot(root, dim ? look.dim : Color{0, 0, 0, 0});
    layout.modal(root, look, title, buttons);
    for (const ModalButton& b : buttons) InputButton(root, look, b.layout, input, b.op, b.opName);
  }

  static void Completed(GameObject& root, const Look& look, const FamilyLayout& layout,
                        const Ref<UIInputManager>& input) {
    // No dim: the line stays in view. A banner on top, the results and buttons below,
    // sliding in while the wave runs on.
    PanelRoot(root);
    root.AddComponent<CompletedT>();
    GameObject& banner = Child(root, "Banner");
    Rect(banner).Place(kTop, {0, -30}, {1080, 340});
    GameObject& results = Child(root, "Results");
    Rect(results).Place(kBottom, {0, 40}, {1080, 400});
    layout.completedBanner(banner, look);
    // The results card.
    Box(results, "Card", kCenter, {0, 0}, {960, 380}, look.card, look.shape, look.corner * 2, true);
    Label(results, shell_widgets::kBonus, Caps(look, "Stack bonus +0"), kCenter, {0, 148}, {900, 60}, 54,
          look.cardText, look.buttonStyle);
    Label(results, shell_widgets::kBest, Caps(look, "Best: -"), kCenter, {0, 94}, {900, 56}, 50, look.cardText,
          ui::FontStyle::Normal);
    Label(results, shell_widgets::kStarsNeed, "", kCenter, {0, 40}, {900, 56}, 50, look.cardText,
          ui::FontStyle::Normal);
    ButtonLayout next{shell_buttons::kNextLevel, "Next", ui::Icon::Arrow, kCenter, {170, -75}, {420, 150}, true};
    ButtonLayout replay{shell_buttons::kReplay, "Replay", ui::Icon::Retry, kCenter, {-250, -75}, {300, 150}};
    layout.completedButtons(next, replay);
    InputButton(results, look, next, input, &UIInputManager::NextLevelButton, "NextLevelButton");
    InputButton(results, look, replay, input, &UIInputManager::RestartLevelButton, "RestartLevelButton");
    auto& intro = results.AddComponent<PanelIntro>();
    intro.from = {0, -700};
    intro.delay = 0.4f;
    intro.duration = 0.6f;
    banner.AddComponent<PanelIntro>().from = {0, 400};
  }

  static void Failed(GameObject& root, const Look& look, const FamilyLayout& layout,
                     const Ref<UIInputManager>& input) {
    PanelRoot(root);
    root.AddComponent<FailedT>();
    // The runner's fall stays in view for about a second before the panel is all there:
    // the dim fades in while the content waits, then slides up.
    GameObject& dim = Child(root, "Dim");
    Rect(dim).Fill();
    dim.AddComponent<ui::Image>().color = look.dim;
    auto& fade = dim.AddComponent<PanelIntro>();
    fade.from = {0, 0};
    fade.fade = true;
    fade.delay = 0.2f;
    fade.duration = 0.8f;
    GameObject& body = Child(root, "Body");
    Rect(body).Fill();
    Modal(body, look, layout, input, "Level Failed",
          {{{shell_buttons::kRestartLevel, "Try Again", ui::Icon::Retry}, &UIInputManager::RestartLevelButton,
            "RestartLevelButton"},
           {{shell_buttons::kHome, "Home", ui::Icon::Home}, &UIInputManager::HomeButton, "HomeButton"}},
          false);
    auto& intro = body.AddComponent<PanelIntro>();
    intro.from = {0, -1400};
    intro.delay = 0.7f;
    intro.duration = 0.4f;
  }
};

}  // namespace family_parts
