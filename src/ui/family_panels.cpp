// The default panels of the three families. Each family has its own look (colours, shapes,
// type) and its own layout, as three products would: Runner bold and sporty with wide
// rounded buttons, Race a dark pit-wall look with square buttons, caps and start lights,
// Casual soft pastel cards with round buttons and plain type. The buttons are bound to
// UIInputManager; the widgets the game fills in (level, progress, results) carry the names
// in shell_widgets.
#include <algorithm>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/family_style.h"
#include "ui/shell_scene_builder.h"
#include "ui/casual_panels.h"
#include "ui/panel_intro.h"
#include "ui/race_panels.h"
#include "ui/runner_panels.h"
#include "ui/start_lights.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Template;
using engine::Vec2;
namespace ui = engine::ui;

namespace {

// The three tables below fill this struct by position, so a field added, removed or moved here
// must change at the same place in kRunner, kRace and kCasual. The shape field does more than draw
// corners: MakeButton compares it with Rectangle to choose between a lip and a side stripe.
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
  // Read by BuildSettings for the sound and music buttons. The modal builder and the Casual
  // layouts set ButtonLayout::round themselves.
  bool roundButtons;  // icon-only round buttons on the modal screens
};

// Corner 26 is smaller than half the height of the buttons built here, so Runner buttons keep
// straight sides. Large plates multiply it, as the title plate does with 26 * 2 = 52.
const Look kRunner{
    {0.80f, 0.29f, 0.02f, 1}, Color::White(),   {0.12f, 0.40f, 0.88f, 1}, Color::White(),
    Color::White(),          {0.05f, 0.18f, 0.55f, 0.85f},               {0.02f, 0.06f, 0.20f, 0.55f},
    {0.10f, 0.22f, 0.60f, 0.92f}, Color::White(), {0.10f, 0.36f, 0.90f, 0.95f}, Color::White(),
    {1.0f, 0.80f, 0.10f, 1}, {0.06f, 0.10f, 0.25f, 0.55f},
    ui::ImageShape::RoundedRectangle, 26, ui::FontStyle::Bold, ui::FontStyle::Bold, true, false};

// Shape Rectangle with corner 0 is what gives this family the striped buttons. Scaled corners such
// as look.corner * 2 stay 0, so the shared layout code needs no special case for it.
const Look kRace{
    {0.86f, 0.07f, 0.10f, 1}, Color::White(),  {0.16f, 0.16f, 0.18f, 1}, {1.0f, 0.84f, 0.0f, 1},
    {1.0f, 0.84f, 0.0f, 1},   {0, 0, 0, 0.9f},  {0, 0, 0, 0.72f},
    {0.07f, 0.07f, 0.08f, 0.95f}, Color::White(), {0.07f, 0.07f, 0.08f, 0.92f}, {1.0f, 0.84f, 0.0f, 1},
    {1.0f, 0.84f, 0.0f, 1}, {0.35f, 0.35f, 0.38f, 0.9f},
    ui::ImageShape::Rectangle, 0, ui::FontStyle::Bold, ui::FontStyle::Bold, true, false};

// Corner 80 is more than half the height of a 150-unit button. MakeButton caps it at 75, which
// turns the ends into full half circles.
const Look kCasual{
    {0.98f, 0.55f, 0.70f, 1}, {0.30f, 0.20f, 0.36f, 1},  {0.52f, 0.84f, 0.76f, 1}, {0.30f, 0.20f, 0.36f, 1},
    {0.80f, 0.24f, 0.46f, 1}, {1, 1, 1, 0.9f}, {0.96f, 0.90f, 1.0f, 0.45f},
    {1.0f, 0.98f, 0.96f, 0.97f}, {0.36f, 0.27f, 0.42f, 1}, {1.0f, 0.98f, 0.96f, 0.95f}, {0.80f, 0.24f, 0.46f, 1},
    {0.99f, 0.75f, 0.35f, 1}, {0.88f, 0.84f, 0.90f, 1},
    ui::ImageShape::RoundedRectangle, 80, ui::FontStyle::Normal, ui::FontStyle::Normal, false, true};

// Works on a copy, one byte at a time, and returns the text untouched when the look has no
// capitals. The lambda takes unsigned char because std::toupper is undefined for negative values,
// which a plain char may hold for bytes outside ASCII. Applying it twice gives the same text as
// applying it once.
std::string Caps(const Look& look, std::string text) {
  if (look.capitals)
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The layer is copied from the parent once, at creation. A root that needs its own layer must set
// it before its children are made, as the main menu does.
GameObject& Child(GameObject& parent, const std::string& name) {
  GameObject& go = parent.scene().CreateGameObject(name, &parent.transform());
  go.SetLayer(parent.layer());
  return go;
}

// Finds or adds, so it can be called repeatedly on one object: first to fill it, later to adjust
// its offsets, without adding a second RectTransform.
ui::RectTransform& Rect(GameObject& go) {
  auto* r = go.GetComponent<ui::RectTransform>();
  return r ? *r : go.AddComponent<ui::RectTransform>();
}

// Anchors are fractions of the parent with y pointing up: {0.5, 1} is the middle of the top edge.
// Offsets from a top anchor are therefore negative when they move down into the panel.
constexpr Vec2 kCenter{0.5f, 0.5f};
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kBottom{0.5f, 0};
constexpr Vec2 kTopRight{1, 1};
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kRound{150, 150};

// Panel root: fills the canvas; a backdrop that catches taps when `dim` has any alpha.
void PanelRoot(GameObject& root, Color dim = {0, 0, 0, 0}) {
  Rect(root).Fill();
  // With zero alpha no Image is added at all, rather than a transparent one, so the bare root has
  // no graphic of its own to catch taps.
  if (dim.a > 0) root.AddComponent<ui::Image>().color = dim;
}

// Decorations leave blocks false so that taps pass through them. The modal cards and the results
// card pass true, which keeps taps between their buttons from reaching what lies behind.
ui::Image& Box(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color color,
               ui::ImageShape shape, float corner, bool blocks = false) {
  GameObject& go = Child(parent, name);
  Rect(go).Place(anchor, pos, size);
  auto& img = go.AddComponent<ui::Image>();
  img.shape = shape;
  img.cornerRadius = corner;
  img.color = color;
  img.raycastTarget = blocks;
  return img;
}

// The text is shown as given. Capitals are the caller's business, so captions that follow the look
// go through Caps first. The returned reference lets callers set the alignment or keep the label
// for later updates.
ui::Text& Label(GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                Vec2 size, float fontSize, Color color, ui::FontStyle style = ui::FontStyle::Bold) {
  GameObject& go = Child(parent, name);
  Rect(go).Place(anchor, pos, size);
  auto& t = go.AddComponent<ui::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  t.fontStyle = style;
  return t;
}

// A heading with a drop shadow in the family's shadow colour.
ui::Text& Heading(GameObject& parent, const Look& look, const std::string& name, const std::string& text, Vec2 anchor,
                  Vec2 pos, Vec2 size, float fontSize) {
  // The shadow moves right and down by 6% of the font size: a 190-unit title gets an offset of
  // 11.4 units.
  const float drop = fontSize * 0.06f;
  // Made before the front label, because later siblings are painted over earlier ones.
  Label(parent, name + "Shadow", Caps(look, text), anchor, {pos.x + drop, pos.y - drop}, size, fontSize,
        look.titleShadow, look.titleStyle);
  // Only the front label is returned. Text written to it later would not reach the shadow, so a
  // heading suits fixed titles.
  return Label(parent, name, Caps(look, text), anchor, pos, size, fontSize, look.title, look.titleStyle);
}

// A chequered strip, the Race family's finish-line motif.
void Chequer(GameObject& parent, Vec2 anchor, Vec2 pos, float width, float square, int rows = 2) {
  GameObject& strip = Child(parent, "Chequer");
  Rect(strip).Place(anchor, pos, {width, square * static_cast<float>(rows)});
  // The division truncates, so a width that is not a multiple of the square leaves a gap at the
  // right end. 1080 / 30 gives 36 columns. Every square is its own object: the HUD strip, at 1080
  // / 12 = 90 columns and two rows, makes 180 of them.
  const int columns = static_cast<int>(width / square);
  // Row 0 is the bottom one. Squares whose row and column add up to an even number are white, so
  // the bottom left corner is white and neighbours alternate both ways.
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      Box(strip, "Square", {0, 0}, {square * (c + 0.5f), square * (r + 0.5f)}, {square, square},
          (r + c) % 2 ? Color{0.07f, 0.07f, 0.08f, 1} : Color::White(), ui::ImageShape::Rectangle, 0);
}

// Callers fill this by position and often stop early, leaving the defaults for the rest. Keep the
// order of the fields, or the braces in the layouts below will set the wrong ones.
struct ButtonLayout {
  std::string name, caption;
  ui::Icon icon = ui::Icon::None;
  Vec2 anchor{0.5f, 0.5f}, pos{0, 0}, size{640, 150};
  bool primary = false;
  bool round = false;  // a disc (icon buttons of the Casual family)
};

// Builds the button as a stack of children on one parent that holds the hit area and the Button
// component. Children are painted in the order they are made: lip, face, stripe, then icon or
// caption. The click handler is stored under the label, and tied to target when one is given.
ui::Button& MakeButton(GameObject& parent, const Look& look, const ButtonLayout& layout, std::string label,
                       std::function<void()> click, const engine::Object* target) {
  GameObject& go = Child(parent, layout.name);
  Rect(go).Place(layout.anchor, layout.pos, layout.size);
  const Color face = layout.primary ? look.primary : look.secondary;
  const Color text = layout.primary ? look.primaryText : look.secondaryText;
  // A darker lip under the face gives the sporty and the soft families their depth.
  if (look.shape != ui::ImageShape::Rectangle) {
    GameObject& lip = Child(go, "Lip");
    // As large as the button but 10 units lower, so just a thin band of it shows under the face.
    Rect(lip).Place(kCenter, {0, -10}, layout.size);
    auto& l = lip.AddComponent<ui::Image>();
    l.shape = layout.round ? ui::ImageShape::Circle : look.shape;
    // Capped at half the height so that the radius never exceeds what the box can hold. The face
    // uses the same formula, which keeps the two outlines parallel.
    l.cornerRadius = std::min(look.corner, layout.size.y / 2);
    // The face colour at 70% brightness and full alpha: a red of 0.98 becomes 0.686.
    l.color = Color(face.r * 0.7f, face.g * 0.7f, face.b * 0.7f, 1);
    l.raycastTarget = false;
  }
  GameObject& faceGo = Child(go, "Face");
  Rect(faceGo).Fill();
  auto& img = faceGo.AddComponent<ui::Image>();
  img.shape = layout.round ? ui::ImageShape::Circle : look.shape;
  img.cornerRadius = std::min(look.corner, layout.size.y / 2);
  img.color = face;
  // The button's own hit area: its whole rectangle.
  auto& hit = go.AddComponent<ui::Image>();
  // Invisible, yet still a graphic, so the rectangle answers taps where the visible shape has
  // rounded corners.
  hit.color = Color(0, 0, 0, 0);
  auto& button = go.AddComponent<ui::Button>();
  // Just one branch runs, so label and click are each moved once. Neither may be used after this
  // point.
  if (target)
    button.onClick.AddPersistent(*target, std::move(label), std::move(click));
  else
    button.onClick.AddPersistent(std::move(label), std::move(click));
  if (look.shape == ui::ImageShape::Rectangle && !layout.round) {
    // Race buttons carry a bright stripe down their left edge.
    Box(go, "Stripe", {0, 0.5f}, {8, 0}, {16, layout.size.y}, look.accent, ui::ImageShape::Rectangle, 0);
  }
  // The caption wins over the icon. One layout can therefore carry both: Resume appears as a word
  // in Runner and Race, while Casual clears the caption and gets the Play icon from the same
  // entry.
  const bool captioned = !layout.caption.empty();
  // A captioned button says what it does in words; icons stand alone.
  if (layout.icon != ui::Icon::None && !captioned) {
    // The icon is inset by 22% of the button's height on each side: a 220-unit disc leaves 220 - 2
    // * 48.4 = 123.2 units for it.
    GameObject& ig = Child(go, "Icon");
    if (captioned)
      Rect(ig).Place({0, 0.5f}, {layout.size.y * 0.6f, 0}, {layout.size.y * 0.6f, layout.size.y * 0.6f});
    else
      Rect(ig).Fill(layout.size.y * 0.22f);
    auto& icon = ig.AddComponent<ui::Image>();
    icon.icon = layout.icon;
    icon.color = text;
    icon.raycastTarget = false;
  }
  if (captioned) {
    GameObject& tg = Child(go, "Caption");
    Rect(tg).Fill();
    // Moves the left edge of the caption to 28, clear of the 16-unit stripe, and keeps 12 units
    // free on the right.
    if (look.shape == ui::ImageShape::Rectangle && !layout.round) Rect(tg).SetOffsets({28, 0}, {-12, 0});
    auto& t = tg.AddComponent<ui::Text>();
    t.text = Caps(look, layout.caption);
    // Type scales with the button height. At 150 units that is 60 for capitals and 66 for mixed
    // case, whose small letters look smaller at the same size.
    t.fontSize = layout.size.y * (look.capitals ? 0.40f : 0.44f);
    t.color = text;
    t.fontStyle = look.buttonStyle;
  }
  return button;
}

// Binds a button to a UIInputManager method through a member pointer. The label is put together
// from opName, so the name must be kept in step with op by hand; the compiler doesn't compare
// them.
ui::Button& InputButton(GameObject& parent, const Look& look, const ButtonLayout& layout, const Ref<UIInputManager>& input,
                        void (UIInputManager::*op)(), const char* opName) {
  // The raw pointer is read once, when the panel is built, and the handler keeps it. The manager
  // must exist by then and outlive the button.
  UIInputManager* target = input.get();
  return MakeButton(parent, look, layout, std::string("UIInputManager.") + opName, [target, op] { (target->*op)(); },
                    target);
}

// An image that shows one side of a switch.
Ref<GameObject> SwitchImage(GameObject& button, const std::string& name, ui::Icon icon, Color color, bool active) {
  GameObject& go = Child(button, name);
  // Both sides of a switch fill the same rectangle, so one of each pair has to be inactive. The
  // inset of 40 leaves 180 units of a 260-unit button for the icon.
  Rect(go).Fill(40);
  auto& img = go.AddComponent<ui::Image>();
  img.icon = icon;
  img.color = color;
  img.raycastTarget = false;
  go.SetActive(active);
  return Ref<GameObject>(&go);
}

// Works for the settings class of each family, provided it has the four image fields and
// HidePanel. The result goes out through a pointer parameter because the caller stores it in the
// menu after building.
template <class Settings>
void BuildSettings(GameObject& menu, const Look& look, Settings*& out, const Ref<UIInputManager>& input) {
  GameObject& go = Child(menu, "SettingsPanel");
  // The backdrop is raised to an alpha of at least 0.7 so the menu behind recedes. Runner goes
  // from 0.55 to 0.7 and Casual from 0.45 to 0.7, while Race keeps its 0.72.
  PanelRoot(go, Color(look.dim.r, look.dim.g, look.dim.b, std::max(look.dim.a, 0.7f)));
  auto& panel = go.AddComponent<Settings>();
  Box(go, "Card", kCenter, {0, 0}, {820, 960}, look.card, look.shape, look.corner * 1.5f);
  Label(go, "Title", Caps(look, "Settings"), kCenter, {0, 370}, {800, 140}, 100, look.cardText, look.titleStyle);
  // No caption and no icon: the two switch images added below take the place of the icon, so that
  // one can replace the other.
  ButtonLayout sound{shell_buttons::kSound, "", ui::Icon::None, kCenter, {-170, 150}, {260, 260}, false, look.roundButtons};
  ui::Button& s = InputButton(go, look, sound, input, &UIInputManager::SoundToggle, "SoundToggle");
  // The panel keeps references to both images. They start as on whatever the stored setting is;
  // this builder doesn't read it.
  panel.AudioImageOn = SwitchImage(s.gameObject(), "AudioImageOn", ui::Icon::Speaker, look.secondaryText, true);
  panel.AudioImageOff = SwitchImage(s.gameObject(), "AudioImageOff", ui::Icon::SpeakerOff, look.secondaryText, false);
  ButtonLayout music{shell_buttons::kMusic, "", ui::Icon::None, kCenter, {170, 150}, {260, 260}, false, look.roundButtons};
  ui::Button& m = InputButton(go, look, music, input, &UIInputManager::MusicToggle, "MusicToggle");
  panel.MusicImageOn = SwitchImage(m.gameObject(), "MusicImageOn", ui::Icon::Note, look.secondaryText, true);
  panel.MusicImageOff = SwitchImage(m.gameObject(), "MusicImageOff", ui::Icon::NoteOff, look.secondaryText, false);
  // The handler holds the panel's address and names the panel as its target too, so closing
  // doesn't go through UIInputManager.
  MakeButton(go, look, {shell_buttons::kSettingsClose, "Close", ui::Icon::None, kCenter, {0, -290}, {640, 150}, true},
             "SettingsPanel.HidePanel", [p = &panel] { p->HidePanel(); }, &panel);
  go.SetActive(false);  // opened by the gear button
  out = &panel;
}

// Creates all six hints for every family and hands each one to the panel through its own field.
// The panel's start event is bound to the same PlayButton method as the play button, so both ways
// of starting follow one path.
template <class Tutorial>
void BuildTutorial(GameObject& menu, const Look& look, Tutorial*& out, const Ref<UIInputManager>& input) {
  // Not a raycast target itself: a tap on the hint area is a tap on the game.
  GameObject& go = Child(menu, "TutorialPanel");
  Rect(go).Fill();
  auto& panel = go.AddComponent<Tutorial>();
  // Dereferenced on the next line, so the input reference must hold a manager before the menu is
  // built.
  UIInputManager* target = input.get();
  panel.On_MainMenuStart.AddPersistent(*target, "UIInputManager.PlayButton", [target] { target->PlayButton(); });
  // The member pointer names the panel field a hint belongs to, which lets one loop fill all of
  // them. A new hint needs a field in each family's tutorial class and a row in the table.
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
    // Shifted 50 units right of the centre to make room for the hand icon on the left.
    Label(hint, "Text", Caps(look, h.text), kCenter, {50, -70}, {640, 120}, 68, look.cardText, look.buttonStyle);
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

// The level caption the main menu keeps up to date.
ui::Text& LevelCaption(GameObject& parent, const Look& look, Vec2 anchor, Vec2 pos, Vec2 size, float fontSize) {
  // The text here is just a starting value. The colour suits a label lying on a card; callers that
  // put it on another colour change it through the returned reference.
  ui::Text& t = Label(parent, "LevelText", Caps(look, "Level 1"), anchor, pos, size, fontSize, look.cardText,
                      look.buttonStyle);
  return t;
}

// The HUD's level number and its start-to-finish progress bar.
void ProgressBar(GameObject& parent, const Look& look, Vec2 anchor, Vec2 pos, float width, float height) {
  // Track and fill have the same place and size. The fill is made second so that it is painted
  // over the track, and both cap the corner at half the height: 34 units give Runner a radius of
  // 17.
  Box(parent, shell_widgets::kProgressTrack, anchor, pos, {width, height}, look.muted, look.shape,
      std::min(look.corner, height / 2));
  ui::Image& fill = Box(parent, shell_widgets::kProgressFill, anchor, pos, {width, height}, look.accent, look.shape,
                        std::min(look.corner, height / 2));
  // Starts empty. Progress is shown through fillAmount, while the rectangle stays at full width.
  fill.fillAmount = 0;
}

// Three stars in a row, unlit; the game lights the ones earned.
void Stars(GameObject& parent, const Look& look, Vec2 anchor, Vec2 pos, float size) {
  GameObject& row = Child(parent, shell_widgets::kStars);
  Rect(row).Place(anchor, pos, {size * 3.4f, size});
  // The centres are 1.15 sizes apart and the middle star sits 0.12 sizes higher. At size 90 they
  // lie at -103.5, 0 and 103.5, spanning 297 units of the 306-unit row. The index in the name runs
  // from 0 at the left, and is how a single star can be found.
  for (int i = 0; i < 3; ++i) {
    GameObject& star = Child(row, std::string(shell_widgets::kStar) + std::to_string(i));
    Rect(star).Place({0.5f, 0.5f}, {(i - 1) * size * 1.15f, i == 1 ? size * 0.12f : 0}, {size, size});
    auto& img = star.AddComponent<ui::Image>();
    img.icon = ui::Icon::Star;
    img.color = look.muted;
    img.raycastTarget = false;
  }
}

// Which family builds; the layouts differ by it, the colours and shapes by its look.
enum class Family { Runner, Race, Casual };

// One builder serves the three families. The template parameters supply the component classes of
// each screen, the family value picks the layout, and the look supplies colours and shapes. Each
// family's classes must offer the fields and methods used in the builders.
struct Families {
  template <class MainMenuT, class SettingsT, class TutorialT, class GamePlayT, class PauseT, class RetryT,
            class CompletedT, class FailedT>
  static std::vector<Template> Make(Family family, const std::string& prefix, const Ref<UIInputManager>& input,
                                    bool adminButton) {
    // The builders below keep a reference to this look and can run after Make has returned. That
    // works because it refers to one of the constants above, not to a local copy; input, family
    // and adminButton are captured by value.
    const Look& look = family == Family::Runner ? kRunner : family == Family::Race ? kRace : kCasual;
    std::vector<Template> out;
    out.emplace_back(prefix + "MainMenu", [input, family, &look](GameObject& root) {
      // Has to come before the first child, since Child copies the parent's layer when it creates
      // an object.
      root.SetLayer("Main Menu");
      PanelRoot(root);
      auto& menu = root.AddComponent<MainMenuT>();
      // Each case below must set this, because it is stored in the menu after the switch.
      ui::Text* levelText = nullptr;
      // Above the runner's stack and its score label.
      ButtonLayout play{shell_buttons::kPlay, "Play", ui::Icon::None, kCenter, {0, 110}, {720, 180}, true};
      ButtonLayout gear{shell_buttons::kSettings, "", ui::Icon::Gear, kTopRight, {-110, -110}, kRound};
      // The cases draw the background art and adjust play and gear in place. The buttons
      // themselves are made once, after the switch, so they lie over the art whatever the family.
      switch (family) {
        case Family::Runner:
          // Title and level over the track ahead, the play button above the runner's stack.
          Box(root, "TitlePlate", kTop, {0, -400}, {900, 230}, Color(look.banner.r, look.banner.g, look.banner.b, 1),
              look.shape, look.corner * 2);
          Heading(root, look, "Title", "Topple", kTop, {0, -400}, {1040, 220}, 190);
          Box(root, "LevelBadge", kTop, {0, -620}, {420, 120}, look.card, look.shape, look.corner);
          levelText = &LevelCaption(root, look, kTop, {0, -620}, {400, 120}, 70);
          levelText->color = look.bannerText;
          break;
        case Family::Race:
          // A pit-wall board across the top, start lights, and a square start button low.
          Box(root, "Board", kTop, {0, 0}, {1080, 460}, look.card, look.shape, 0);
          Chequer(root, kTop, {0, -460}, 1080, 30);
          Label(root, "Title", "TOPPLE GP", {0, 1}, {60, -150}, {860, 170}, 140, look.title, look.titleStyle)
              .alignment = ui::TextAnchor::MiddleLeft;
          Box(root, "TitleBar", {0, 1}, {60, -330}, {24, 100}, look.primary, ui::ImageShape::Rectangle, 0);
          levelText = &LevelCaption(root, look, {0, 1}, {110, -330}, {600, 100}, 70);
          levelText->alignment = ui::TextAnchor::MiddleLeft;
          Box(root, "LightsBar", kCenter, {0, 260}, {780, 150}, {0.07f, 0.07f, 0.08f, 0.9f}, ui::ImageShape::Rectangle,
              0);
          {
            auto& lights = root.AddComponent<StartLights>();
            // The index i - 2 centres the five discs on the bar: x runs -300, -150, 0, 150, 300.
            // They are stored from left to right and begin in the component's off colour.
            for (int i = 0; i < 5; ++i)
              lights.lights.emplace_back(&Box(root, "StartLight", kCenter, {(i - 2) * 150.0f, 260}, {110, 110},
                                              lights.off, ui::ImageShape::Circle, 0));
          }
          play.caption = "Start";
          play.pos = {0, 60};
          play.size = {760, 170};
          gear.anchor = kTopRight;
          gear.pos = {-40, -320};
          gear.size = {150, 150};
          break;
        case Family::Casual:
          // A soft card holding the name, the level and a round play button, all of it above
          // the score over the runner's stack (highest, with the shortest stack, at about
          // -45 from the centre).
          Box(root, "Card", kCenter, {0, 380}, {860, 720}, look.card, look.shape, 120);
          Label(root, "Title", "topple", kCenter, {0, 630}, {820, 200}, 170, look.title, look.titleStyle);
          // Corner 55 is half of the height of 110, which makes the badge a pill.
          Box(root, "LevelBadge", kCenter, {0, 455}, {420, 110}, look.secondary, look.shape, 55);
          levelText = &LevelCaption(root, look, kCenter, {0, 455}, {420, 110}, 62);
          // The badge is painted in the secondary colour, so the label needs the text colour that
          // goes with it.
          levelText->color = look.secondaryText;
          // Cleared so that MakeButton draws the icon, which it leaves out when there is a
          // caption.
          play.caption = "";
          play.icon = ui::Icon::Play;
          play.pos = {0, 220};
          play.size = {260, 260};
          play.round = true;
          // Anchored to the bottom right corner here, so the positive y moves the gear up.
          gear.anchor = {1, 0};
          gear.pos = {-120, 460};
          gear.round = true;
          break;
      }
      menu.dinamicLevelText = Ref<ui::Text>(levelText);
      // Kept with its trailing space and in the family's case, so a level number appended to it
      // matches the starting text: \"LEVEL 1\" or \"Level 1\".
      menu.levelCaption = Caps(look, "Level ");
      InputButton(root, look, play, input, &UIInputManager::PlayButton, "PlayButton");
      SettingsT* settings = nullptr;
      TutorialT* tutorial = nullptr;
      BuildTutorial(root, look, tutorial, input);
      // Before the settings panel, so the open panel covers it.
      MakeButton(root, look, gear, "SettingsPanel.ShowPanel", [m = &menu] {
        // Looks the panel up at the time of the click, not now: the field is filled further down,
        // after this button has been made. The check covers a menu with no settings panel.
        if (m->settingsPanel) m->settingsPanel->ShowPanel();
      }, &menu);
      BuildSettings(root, look, settings, input);
      // Assigned last, once both builders have written their pointers.
      menu.settingsPanel = Ref<SettingsT>(settings);
      menu.tutorialPanel = Ref<TutorialT>(tutorial);
    });
    out.emplace_back(prefix + "GamePlay", [input, family, adminButton, &look](GameObject& root) {
      PanelRoot(root);
      auto& panel = root.AddComponent<GamePlayT>();
      ButtonLayout pause{shell_buttons::kPause, "", ui::Icon::Pause, kTopRight, {-110, -110}, kRound};
      // As in the main menu, the cases adjust the pause layout and the button is made once
      // afterwards.
      switch (family) {
        case Family::Runner:
          Box(root, "LevelBadge", kTop, {0, -95}, {340, 96}, look.banner, look.shape, look.corner);
          Label(root, shell_widgets::kLevelLabel, "LEVEL 1", kTop, {0, -95}, {340, 96}, 56, look.bannerText);
          ProgressBar(root, look, kTop, {0, -215}, 520, 34);
          break;
        case Family::Race:
          Box(root, "Strip", kTop, {0, 0}, {1080, 170}, look.banner, ui::ImageShape::Rectangle, 0);
          Chequer(root, kTop, {0, -170}, 1080, 12);
          Label(root, shell_widgets::kLevelLabel, "LEVEL 1", {0, 1}, {40, -25}, {500, 80}, 58, look.bannerText)
              .alignment = ui::TextAnchor::MiddleLeft;
          // Kept to 820 units of the 1080-unit strip, leaving the right end to the pause button.
          ProgressBar(root, look, {0, 1}, {40, -120}, 820, 22);
          // A lap clock: the race look's sense of the clock running.
          Label(root, shell_widgets::kTimer, "0:00.0", {0, 1}, {560, -25}, {300, 80}, 58, look.primaryText,
                ui::FontStyle::Bold)
              .alignment = ui::TextAnchor::MiddleRight;
          pause.size = {150, 150};
          pause.pos = {-20, -10};
          // Takes the red face in place of the dark secondary one, which would be lost against the
          // dark strip.
          pause.primary = true;
          break;
        case Family::Casual:
          Box(root, "Pill", kTop, {0, -40}, {640, 150}, look.card, look.shape, 75);
          Label(root, shell_widgets::kLevelLabel, "Level 1", kTop, {0, -50}, {600, 70}, 50, look.cardText,
                ui::FontStyle::Normal);
          ProgressBar(root, look, kTop, {0, -130}, 520, 30);
          pause.round = true;
          pause.pos = {-100, -110};
          pause.size = {150, 150};
          break;
      }
      InputButton(root, look, pause, input, &UIInputManager::PauseButton, "PauseButton");
      // The toppled count while the line falls, before the completed screen takes over; clear
      // until the game writes it.
      Color counter = family == Family::Casual ? look.title : Color::White();
      counter.a = 0;
      Label(root, shell_widgets::kToppled, Caps(look, "Toppled 0 / 0"), kTop, {0, -290}, {900, 110}, 84, counter,
            look.titleStyle);
      // Built whether or not adminButton is set, so the panel and the reference to it exist in
      // both cases. The flag decides just whether the HUD gets a button to open it.
      GameObject& admin = Child(root, "AdminPanel");
      PanelRoot(admin, {0, 0, 0, 0.55f});
      auto& adminPanel = admin.AddComponent<AdminPanel>();
      Label(admin, "Title", "Levels", kCenter, {0, 420}, {800, 140}, 96, Color::White());
      const struct {
        const char* name;
        const char* caption;
        void (UIInputManager::*op)();
        const char* opName;
      } rows[] = {{shell_buttons::kPreLevel, "Previous", &UIInputManager::PreLevelButton, "PreLevelButton"},
                  {shell_buttons::kNextLevel, "Next", &UIInputManager::NextLevelButton, "NextLevelButton"},
                  {shell_buttons::kRestartLevel, "Restart", &UIInputManager::RestartLevelButton, "RestartLevelButton"},
                  {shell_buttons::kResetLevels, "First level", &UIInputManager::ResetLevelButton, "ResetLevelButton"}};
      // The rows land at 220, 40, -140 and -320. The Close button at -500 continues the same step
      // of 180, so another row has to move it down.
      float y = 220;
      for (const auto& r : rows) {
        InputButton(admin, look, {r.name, r.caption, ui::Icon::None, kCenter, {0, y}, {640, 150}}, input, r.op, r.opName);
        y -= 180;
      }
      MakeButton(admin, look, {shell_buttons::kAdminClose, "Close", ui::Icon::None, kCenter, {0, -500}, {640, 150}},
                 "AdminPanel.HidePanel", [p = &adminPanel] { p->HidePanel(); }, &adminPanel);
      admin.SetActive(false);
      if (adminButton)
        MakeButton(root, look, {shell_buttons::kAdmin, "", ui::Icon::Star, kTopLeft, {110, -110}, {110, 110}},
                   "AdminPanel.ShowPanel", [p = &adminPanel] { p->ShowPanel(); }, &adminPanel);
      panel.adminPanel = Ref<AdminPanel>(&adminPanel);
    });
    // Pause and retry: a modal over the frozen run.
    auto modal = [input, family, &look](GameObject& root, const char* title,
                                        const std::vector<std::pair<ButtonLayout, void (UIInputManager::*)()>>& buttons,
                                        const std::vector<const char*>& opNames, bool dim = true) {
      // Shared by the pause, retry and failed screens. The caller gives names, captions and icons;
      // position, size and emphasis are set here per family, and the first button is the primary
      // one. opNames runs parallel to buttons and must have an entry for each.
      PanelRoot(root, dim ? look.dim : Color{0, 0, 0, 0});
      switch (family) {
        case Family::Runner: {
          Heading(root, look, "Title", title, kCenter, {0, 440}, {1000, 180}, 130);
          // Buttons 180 high at steps of 220 leave gaps of 40. Three of them sit at 160, -60 and
          // -280.
          float y = 160;
          for (size_t i = 0; i < buttons.size(); ++i) {
            // A copy, because the list is const and just the placement and emphasis change.
            ButtonLayout b = buttons[i].first;
            b.pos = {0, y};
            b.size = {720, 180};
            b.primary = i == 0;
            InputButton(root, look, b, input, buttons[i].second, opNames[i]);
            y -= 220;
          }
          break;
        }
        case Family::Race: {
          // A dark band across the screen, the title in caps, square buttons in a row.
          Box(root, "Band", kCenter, {0, 80}, {1080, 620}, look.card, ui::ImageShape::Rectangle, 0, true);
          Chequer(root, kCenter, {0, 405}, 1080, 24);
          Label(root, "Title", Caps(look, title), {0, 0.5f}, {60, 260}, {960, 160}, 120, look.title, look.titleStyle)
              .alignment = ui::TextAnchor::MiddleLeft;
          // As wide as the row allows, so a caption keeps its words whole.
          const float slot = 1000.0f / static_cast<float>(buttons.size());
          for (size_t i = 0; i < buttons.size(); ++i) {
            ButtonLayout b = buttons[i].first;
            // Each button is centred in its slot. Three buttons give slots of 333.3 with centres
            // at -333.3, 0 and 333.3; two give slots of 500 with centres at -250 and 250.
            b.pos = {-500 + slot * (static_cast<float>(i) + 0.5f), -20};
            // Leaves 36 units between neighbours but stops at 320. Three buttons are 297.3 wide,
            // while two are held at 320 instead of 464.
            b.size = {std::min(slot - 36, 320.0f), 150};
            b.primary = i == 0;
            b.caption = Caps(look, b.caption);
            InputButton(root, look, b, input, buttons[i].second, opNames[i]);
          }
          break;
        }
        case Family::Casual: {
          // A soft card with round icon buttons side by side.
          Box(root, "Card", kCenter, {0, 80}, {880, 700}, look.card, look.shape, 120, true);
          Label(root, "Title", title, kCenter, {0, 300}, {820, 160}, 120, look.title, look.titleStyle);
          const float step = 260;
          // Starts half the row's span left of the centre: -260 for three buttons, -130 for two.
          // Discs of 220 at steps of 260 stay 40 apart.
          const float first = -step * (static_cast<float>(buttons.size()) - 1) / 2;
          for (size_t i = 0; i < buttons.size(); ++i) {
            ButtonLayout b = buttons[i].first;
            // Without a caption the icon is all that identifies the button, so each layout handed
            // to this builder needs one.
            b.caption = "";
            b.round = true;
            b.pos = {first + step * static_cast<float>(i), 0};
            b.size = {220, 220};
            b.primary = i == 0;
            InputButton(root, look, b, input, buttons[i].second, opNames[i]);
          }
          break;
        }
      }
    };
    // The modal builder is local to Make, so each template takes its own copy instead of a
    // reference.
    out.emplace_back(prefix + "Pause", [modal](GameObject& root) {
      root.AddComponent<PauseT>();
      modal(root, "Paused",
            {{{shell_buttons::kResume, "Resume", ui::Icon::Play}, &UIInputManager::ResumeButton},
             {{shell_buttons::kRetry, "Retry", ui::Icon::Retry}, &UIInputManager::RetryButton},
             {{shell_buttons::kHome, "Home", ui::Icon::Home}, &UIInputManager::HomeButton}},
            {"ResumeButton", "RetryButton", "HomeButton"});
    });
    out.emplace_back(prefix + "Retry", [modal](GameObject& root) {
      root.AddComponent<RetryT>();
      modal(root, "Try again?",
            {{{shell_buttons::kRestartLevel, "Restart", ui::Icon::Retry}, &UIInputManager::RestartLevelButton},
             {{shell_buttons::kHome, "Home", ui::Icon::Home}, &UIInputManager::HomeButton}},
            {"RestartLevelButton", "HomeButton"});
    });
    out.emplace_back(prefix + "LevelCompleted", [input, family, &look](GameObject& root) {
      // No dim: the line stays in view. A banner on top, the results and buttons below,
      // sliding in while the wave runs on.
      PanelRoot(root);
      root.AddComponent<CompletedT>();
      // Banner and results are separate parents, so each group can slide in as a whole from its
      // own edge of the screen.
      GameObject& banner = Child(root, "Banner");
      Rect(banner).Place(kTop, {0, -30}, {1080, 340});
      GameObject& results = Child(root, "Results");
      Rect(results).Place(kBottom, {0, 40}, {1080, 400});
      const char* title = "Level Completed!";
      switch (family) {
        case Family::Runner:
          Box(banner, "Backing", kCenter, {0, 0}, {1000, 300}, look.banner, look.shape, look.corner * 2);
          // Sized so the longest translation keeps to one line on the backing.
          Heading(banner, look, "Title", title, kCenter, {0, 70}, {960, 130}, 86);
          break;
        case Family::Race:
          Box(banner, "Backing", kCenter, {0, 10}, {1080, 320}, look.banner, ui::ImageShape::Rectangle, 0);
          Chequer(banner, kCenter, {0, -165}, 1080, 24);
          title = "FINISH!";
          Label(banner, "Title", title, {0, 0.5f}, {60, 70}, {600, 140}, 130, look.title, look.titleStyle).alignment =
              ui::TextAnchor::MiddleLeft;
          break;
        case Family::Casual:
          Box(banner, "Backing", kCenter, {0, 0}, {940, 300}, look.card, look.shape, 150);
          Label(banner, "Title", "yay, well done!", kCenter, {0, 75}, {900, 120}, 92, look.title, look.titleStyle);
          break;
      }
      // Race sets the count at the left and the stars at the right of the banner, in line with its
      // left-aligned title. The other two stack both under a centred title.
      const bool race = family == Family::Race;
      Label(banner, shell_widgets::kToppled, Caps(look, "Toppled 0 / 0"), race ? Vec2{0, 0.5f} : kCenter,
            race ? Vec2{60, -50} : Vec2{0, -20}, {560, 80}, 60, look.bannerText, look.buttonStyle)
          .alignment = race ? ui::TextAnchor::MiddleLeft : ui::TextAnchor::MiddleCenter;
      Stars(banner, look, race ? Vec2{1, 0.5f} : kCenter, race ? Vec2{-40, 0} : Vec2{0, -95}, race ? 110 : 90);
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
      if (family == Family::Casual) {
        // Both captions go, so MakeButton falls back to the Arrow and Retry icons of these
        // layouts.
        next.caption = replay.caption = "";
        next.round = replay.round = true;
        next.size = replay.size = {170, 170};
        next.pos = {130, -82};
        replay.pos = {-130, -82};
      }
      InputButton(results, look, next, input, &UIInputManager::NextLevelButton, "NextLevelButton");
      // Replaying a finished level uses the same manager method as restarting after a failure.
      InputButton(results, look, replay, input, &UIInputManager::RestartLevelButton, "RestartLevelButton");
      auto& intro = results.AddComponent<PanelIntro>();
      // Comes up from below, starting 0.4 in and taking 0.6, so the card is in place about a
      // second after the screen opens.
      intro.from = {0, -700};
      intro.delay = 0.4f;
      intro.duration = 0.6f;
      // Drops in from above with the component's own delay and duration, which aren't changed
      // here.
      banner.AddComponent<PanelIntro>().from = {0, 400};
    });
    out.emplace_back(prefix + "LevelFailed", [modal, &look](GameObject& root) {
      PanelRoot(root);
      root.AddComponent<FailedT>();
      // The runner's fall stays in view for about a second before the panel is all there:
      // the dim fades in while the content waits, then slides up.
      GameObject& dim = Child(root, "Dim");
      Rect(dim).Fill();
      dim.AddComponent<ui::Image>().color = look.dim;
      auto& fade = dim.AddComponent<PanelIntro>();
      // No offset, so the dim doesn't move; only its fade runs. It ends at 0.2 + 0.8 = 1.0.
      fade.from = {0, 0};
      fade.fade = true;
      fade.delay = 0.2f;
      fade.duration = 0.8f;
      // The content has its own parent, made after the dim, so it is painted on top and can slide
      // while the dim stays put.
      GameObject& body = Child(root, "Body");
      Rect(body).Fill();
      // Passes false for dim, since the fading one above already darkens the screen and a second
      // would slide up with the body.
      modal(body, "Level Failed",
            {{{shell_buttons::kRestartLevel, "Try Again", ui::Icon::Retry}, &UIInputManager::RestartLevelButton},
             {{shell_buttons::kHome, "Home", ui::Icon::Home}, &UIInputManager::HomeButton}},
            {"RestartLevelButton", "HomeButton"}, false);
      auto& intro = body.AddComponent<PanelIntro>();
      intro.from = {0, -1400};
      // Waits until the dim is well under way, then arrives at 0.7 + 0.4 = 1.1, just after the
      // fade ends.
      intro.delay = 0.7f;
      intro.duration = 0.4f;
    });
    return out;
  }
};

}  // namespace

// Pairs each family with its own component classes and name prefix, so the Runner set begins with
// \"RunnerMainMenu\". The result is a list of builders in the order menu, gameplay, pause, retry,
// completed, failed.
std::vector<Template> DefaultPanelTemplates(UI_TYPE family, Ref<UIInputManager> input, bool adminButton) {
  switch (family) {
    case UI_TYPE::Runner:
      return Families::Make<MainMenuPanel, SettingsPanel, RunnerTutorialPanel, GamePlayPanel, PausePanel, RetryPanel,
                            LevelCompletedPanel, LevelFailedPanel>(Family::Runner, "Runner", input, adminButton);
    case UI_TYPE::Race:
      return Families::Make<RaceMainMenu, RaceSettingsPanel, RaceTutorialPanel, RaceGamePlay, RacePauseMenu,
                            RaceRetryPanel, RaceLevelCompleted, RaceLevelFailed>(Family::Race, "Race", input,
                                                                                 adminButton);
    case UI_TYPE::Casual:
      return Families::Make<CasualMainMenu, CasualSettingsPanel, CasualTutorialPanel, CasualGamePlay,
                            CasualPausePanel, CasualRetryPanel, CasualLevelCompleted, CasualLevelFailed>(
          Family::Casual, "Casual", input, adminButton);
  }
  // Reached when family holds none of the three listed values; the caller then gets an empty list.
  return {};
}

namespace family_style {

namespace {
// Falls back to Runner for a value that is neither Race nor Casual, matching the default in Of and
// Current.
const Look& LookOf(UI_TYPE family) {
  return family == UI_TYPE::Race ? kRace : family == UI_TYPE::Casual ? kCasual : kRunner;
}
}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// returned reference.
const Style& Of(UI_TYPE family) {
  // Copies by position, so the order must follow the fields of Style. The title shadow, the banner
  // colours and roundButtons are not passed on.
  static const auto make = [](const Look& l) {
    return Style{l.primary, l.primaryText, l.secondary, l.secondaryText, l.title,      l.dim,         l.card,
                 l.cardText, l.accent,     l.muted,     l.shape,         l.corner, l.titleStyle, l.buttonStyle,
                 l.capitals};
  };
  // Indexed by the numeric value of UI_TYPE, so the entries must stay in the order of that enum.
  // Reordering either one would hand out the wrong family's style.
  static const Style styles[] = {make(kRunner), make(kRace), make(kCasual)};
  const int i = static_cast<int>(family);
  // An index outside 0 to 2 gives the Runner style instead of reading past the table.
  return styles[i >= 0 && i <= 2 ? i : 0];
}

std::string Caption(UI_TYPE family, const std::string& text) { return Caps(LookOf(family), text); }

// Gives Runner when there is no UI manager, so callers can ask for a style at any time.
UI_TYPE Current() {
  auto manager = VortanUIManager::Instance();
  return manager ? manager->Type : UI_TYPE::Runner;
}

// The menu classes are looked up one by one by type, and the first one found is used. The result
// is null without a manager or when none of the three panels is found, so callers must check it.
GameObject* MainMenu() {
  auto manager = VortanUIManager::Instance();
  if (!manager) return nullptr;
  engine::Component* menu = manager->GetPanel<MainMenuPanel>();
  if (!menu) menu = manager->GetPanel<RaceMainMenu>();
  if (!menu) menu = manager->GetPanel<CasualMainMenu>();
  return menu ? &menu->gameObject() : nullptr;
}

void BringToFront(GameObject& go) {
  engine::Transform* parent = go.transform().parent();
  if (!parent) return;
  // Detaching and attaching again moves the object behind its siblings in the child list, and the
  // last child is painted on top. An object without a parent has returned earlier, as it has no
  // siblings here to pass.
  go.transform().SetParent(nullptr, false);
  go.transform().SetParent(parent, false);
}

// The leading :: in these wrappers picks the file-local helper. Without it the call would find the
// wrapper itself and recurse without end.
GameObject& Child(GameObject& parent, const std::string& name) { return ::Child(parent, name); }
ui::RectTransform& Rect(GameObject& go) { return ::Rect(go); }
ui::Image& Box(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color color,
               ui::ImageShape shape, float corner, bool blocks) {
  return ::Box(parent, name, anchor, pos, size, color, shape, corner, blocks);
}

engine::ui::Button& MakeButton(GameObject& parent, UI_TYPE family, const ButtonDesc& d, std::string label,
                               std::function<void()> click, const engine::Object* target) {
  // Translates the public description into the internal layout field by field, again by position,
  // so both orders have to agree.
  const ButtonLayout layout{d.name, d.caption, d.icon, d.anchor, d.pos, d.size, d.primary, d.round};
  return ::MakeButton(parent, LookOf(family), layout, std::move(label), std::move(click), target);
}

}  // namespace family_style
