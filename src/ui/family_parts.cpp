// The pieces the panel families are built of, and the family look read by the game's own
// screens. The buttons are bound to UIInputManager; the widgets the game fills in (level,
// progress, results) carry the names in shell_widgets.
#include <algorithm>

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/family_builder.h"
#include "ui/family_style.h"

namespace family_parts {

// Takes the text by value and edits that copy, so callers keep their original: with capitals on,
// "Level 1" comes back as "LEVEL 1". The lambda takes unsigned char because toupper is undefined
// for negative values, which a plain char can hold. Conversion goes byte by byte, so it cannot
// upper-case a multi-byte character as a unit.
std::string Caps(const Look& look, std::string text) {
  if (look.capitals)
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The child takes its scene and layer from the parent. The layer is copied once, here, so a later
// change to the parent's layer has to be passed on separately.
GameObject& Child(GameObject& parent, const std::string& name) {
  GameObject& go = parent.scene().CreateGameObject(name, &parent.transform());
  go.SetLayer(parent.layer());
  return go;
}

// Returns the existing rect or adds one, so it can be called repeatedly on the same object, as
// MakeButton does for its caption.
ui::RectTransform& Rect(GameObject& go) {
  auto* r = go.GetComponent<ui::RectTransform>();
  return r ? *r : go.AddComponent<ui::RectTransform>();
}

void PanelRoot(GameObject& root, Color dim) {
  Rect(root).Fill();
  // A dim colour with zero alpha adds no Image at all, leaving the root as pure layout.
  if (dim.a > 0) root.AddComponent<ui::Image>().color = dim;
}

ui::Image& Box(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color color,
               ui::ImageShape shape, float corner, bool blocks) {
  GameObject& go = Child(parent, name);
  Rect(go).Place(anchor, pos, size);
  auto& img = go.AddComponent<ui::Image>();
  img.shape = shape;
  img.cornerRadius = corner;
  img.color = color;
  img.raycastTarget = blocks;
  return img;
}

ui::Text& Label(GameObject& parent, const std::string& name, const std::string& text, Vec2 anchor, Vec2 pos,
                Vec2 size, float fontSize, Color color, ui::FontStyle style) {
  GameObject& go = Child(parent, name);
  Rect(go).Place(anchor, pos, size);
  auto& t = go.AddComponent<ui::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  t.fontStyle = style;
  return t;
}

// Builds two labels from the same text, the shadow first and the title after it. The shadow sits
// 6% of the font size right and down, so size 100 gives an offset of 6. Only the title is
// returned: changing its text later leaves the shadow with the old words.
ui::Text& Heading(GameObject& parent, const Look& look, const std::string& name, const std::string& text, Vec2 anchor,
                  Vec2 pos, Vec2 size, float fontSize) {
  const float drop = fontSize * 0.06f;
  Label(parent, name + "Shadow", Caps(look, text), anchor, {pos.x + drop, pos.y - drop}, size, fontSize,
        look.titleShadow, look.titleStyle);
  return Label(parent, name, Caps(look, text), anchor, pos, size, fontSize, look.title, look.titleStyle);
}

// Builds one object per square, so cost grows with rows times columns. The square size must be
// above zero because it divides the width.
void Chequer(GameObject& parent, Vec2 anchor, Vec2 pos, float width, float square, int rows) {
  GameObject& strip = Child(parent, "Chequer");
  Rect(strip).Place(anchor, pos, {width, square * static_cast<float>(rows)});
  // Truncation keeps whole squares only: width 640 with squares of 60 gives 10 columns, leaving 40
  // units bare at the right end.
  const int columns = static_cast<int>(width / square);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      Box(strip, "Square", {0, 0}, {square * (c + 0.5f), square * (r + 0.5f)}, {square, square},
          (r + c) % 2 ? Color{0.07f, 0.07f, 0.08f, 1} : Color::White(), ui::ImageShape::Rectangle, 0);
}

// Assembles the button in layers under one object: lip, face, hit area, then a stripe, icon or
// caption as the look and layout ask. Handles to the pieces go into ButtonParts, and those that
// were not built keep their empty Ref.
ButtonParts& MakeButton(GameObject& parent, const Look& look, const ButtonLayout& layout, std::string label,
                        std::function<void()> click, const engine::Object* target) {
  GameObject& go = Child(parent, layout.name);
  Ref<ui::Image> lipImage;
  Rect(go).Place(layout.anchor, layout.pos, layout.size);
  const Color face = layout.primary ? look.primary : look.secondary;
  const Color text = layout.primary ? look.primaryText : look.secondaryText;
  // A darker lip under the face gives the sporty and the soft families their depth.
  if (look.shape != ui::ImageShape::Rectangle) {
    GameObject& lip = Child(go, "Lip");
    Rect(lip).Place(kCenter, {0, -10}, layout.size);
    auto& l = lip.AddComponent<ui::Image>();
    l.shape = layout.round ? ui::ImageShape::Circle : look.shape;
    // The radius is capped at half the height: a button 150 high never gets more than 75, whatever
    // the look's corner. The face uses the same cap, so the two outlines match.
    l.cornerRadius = std::min(look.corner, layout.size.y / 2);
    l.color = Color(face.r * 0.7f, face.g * 0.7f, face.b * 0.7f, 1);
    l.raycastTarget = false;
    lipImage = Ref<ui::Image>(&l);
  }
  GameObject& faceGo = Child(go, "Face");
  Rect(faceGo).Fill();
  auto& img = faceGo.AddComponent<ui::Image>();
  img.shape = layout.round ? ui::ImageShape::Circle : look.shape;
  img.cornerRadius = std::min(look.corner, layout.size.y / 2);
  img.color = face;
  // The button's own hit area: its whole rectangle.
  auto& hit = go.AddComponent<ui::Image>();
  // Zero alpha keeps this image invisible, so it adds no colour over the face.
  hit.color = Color(0, 0, 0, 0);
  auto& button = go.AddComponent<ui::Button>();
  // With a target, the listener is registered against that object as well as its label; without
  // one, only the label and the callback are stored. Both strings and callbacks are moved, so
  // neither may be used after this point.
  if (target)
    button.onClick.AddPersistent(*target, std::move(label), std::move(click));
  else
    button.onClick.AddPersistent(std::move(label), std::move(click));
  if (look.shape == ui::ImageShape::Rectangle && !layout.round) {
    // Race buttons carry a bright stripe down their left edge.
    Box(go, "Stripe", {0, 0.5f}, {8, 0}, {16, layout.size.y}, look.accent, ui::ImageShape::Rectangle, 0);
  }
  auto& parts = go.AddComponent<ButtonParts>();
  parts.button = Ref<ui::Button>(&button);
  parts.face = Ref<ui::Image>(&img);
  parts.lip = lipImage;
  const bool captioned = !layout.caption.empty();
  // A captioned button says what it does in words; icons stand alone.
  if (layout.icon != ui::Icon::None && !captioned) {
    GameObject& ig = Child(go, "Icon");
    if (captioned)
      Rect(ig).Place({0, 0.5f}, {layout.size.y * 0.6f, 0}, {layout.size.y * 0.6f, layout.size.y * 0.6f});
    else
      Rect(ig).Fill(layout.size.y * 0.22f);
    auto& icon = ig.AddComponent<ui::Image>();
    icon.icon = layout.icon;
    icon.color = text;
    icon.raycastTarget = false;
    parts.icon = Ref<ui::Image>(&icon);
  }
  if (captioned) {
    GameObject& tg = Child(go, "Caption");
    Rect(tg).Fill();
    // The left inset of 28 clears the 16-wide stripe and leaves a gap of 12, equal to the inset on
    // the right. The condition must stay the same as the one that adds the stripe.
    if (look.shape == ui::ImageShape::Rectangle && !layout.round) Rect(tg).SetOffsets({28, 0}, {-12, 0});
    auto& t = tg.AddComponent<ui::Text>();
    t.text = Caps(look, layout.caption);
    // Capitals get a slightly smaller share of the height: on a button 150 high, 60 against 66 for
    // mixed case.
    t.fontSize = layout.size.y * (look.capitals ? 0.40f : 0.44f);
    t.color = text;
    t.fontStyle = look.buttonStyle;
    parts.caption = Ref<ui::Text>(&t);
  }
  parts.name = layout.spoken;
  // This label is a child of the button's parent, so hiding or moving the button's own object does
  // not carry it along; parts.label is the handle for that. It needs spoken text and a positive
  // label width.
  if (!captioned && !layout.spoken.empty() && layout.labelSize.x > 0) {
    // Beside the button, not on it: on the card, in the card's colours.
    ui::Text& t = Label(parent, layout.name + "Label", Caps(look, layout.spoken), layout.anchor,
                        layout.pos + layout.labelPos, layout.labelSize, 50, look.cardText, look.buttonStyle);
    parts.label = Ref<ui::Text>(&t);
  }
  return parts;
}

// Turns a member function pointer into a click callback. The callback holds the raw pointer read
// from input now, so input must already be set when the button is built, and the manager must
// outlive the button.
ButtonParts& InputButton(GameObject& parent, const Look& look, const ButtonLayout& layout, const Ref<UIInputManager>& input,
                         void (UIInputManager::*op)(), const char* opName) {
  UIInputManager* target = input.get();
  return MakeButton(parent, look, layout, std::string("UIInputManager.") + opName, [target, op] { (target->*op)(); },
                    target);
}

// Adds an icon inset by 40 on each side and returns a Ref to its object, so the caller can switch
// it on and off. It is not recorded in ButtonParts.
Ref<GameObject> SwitchImage(GameObject& button, const std::string& name, ui::Icon icon, Color color, bool active) {
  GameObject& go = Child(button, name);
  Rect(go).Fill(40);
  auto& img = go.AddComponent<ui::Image>();
  img.icon = icon;
  img.color = color;
  img.raycastTarget = false;
  go.SetActive(active);
  return Ref<GameObject>(&go);
}

// Capitals are applied to this starting text only. Code that replaces it must run the new text
// through Caps, or family_style::Caption, to keep the family look.
ui::Text& LevelCaption(GameObject& parent, const Look& look, Vec2 anchor, Vec2 pos, Vec2 size, float fontSize) {
  ui::Text& t = Label(parent, "LevelText", Caps(look, "Level 1"), anchor, pos, size, fontSize, look.cardText,
                      look.buttonStyle);
  return t;
}

void ProgressBar(GameObject& parent, const Look& look, Vec2 anchor, Vec2 pos, float width, float height) {
  Box(parent, shell_widgets::kProgressTrack, anchor, pos, {width, height}, look.muted, look.shape,
      std::min(look.corner, height / 2));
  // Same rectangle and corner as the track and created after it, so the two line up exactly.
  // Progress is shown through fillAmount, not by resizing, and starts empty.
  ui::Image& fill = Box(parent, shell_widgets::kProgressFill, anchor, pos, {width, height}, look.accent, look.shape,
                        std::min(look.corner, height / 2));
  fill.fillAmount = 0;
}

void Stars(GameObject& parent, const Look& look, Vec2 anchor, Vec2 pos, float size) {
  GameObject& row = Child(parent, shell_widgets::kStars);
  Rect(row).Place(anchor, pos, {size * 3.4f, size});
  for (int i = 0; i < 3; ++i) {
    GameObject& star = Child(row, std::string(shell_widgets::kStar) + std::to_string(i));
    // For size 100 the stars sit at x -115, 0 and 115, with the middle one raised by 12. Together
    // they span 330, inside the row's 340.
    Rect(star).Place({0.5f, 0.5f}, {(i - 1) * size * 1.15f, i == 1 ? size * 0.12f : 0}, {size, size});
    auto& img = star.AddComponent<ui::Image>();
    img.icon = ui::Icon::Star;
    img.color = look.muted;
    img.raycastTarget = false;
  }
}

ui::Text& BannerToppled(GameObject& banner, const Look& look, Vec2 anchor, Vec2 pos) {
  return Label(banner, shell_widgets::kToppled, Caps(look, "Toppled 0 / 0"), anchor, pos, {560, 80}, 60,
               look.bannerText, look.buttonStyle);
}

// Builds the level tools panel hidden and hands it back through out, whether or not an opening
// button is wanted.
void BuildAdmin(GameObject& root, const Look& look, const Ref<UIInputManager>& input, bool button,
                Ref<AdminPanel>& out) {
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
  // Steps of 180 with buttons 150 high leave gaps of 30. The rows land at 220, 40, -140 and -320,
  // and the next step, -500, is where Close sits; a fifth row would cover it.
  float y = 220;
  for (const auto& r : rows) {
    InputButton(admin, look, {r.name, r.caption, ui::Icon::None, kCenter, {0, y}, {640, 150}}, input, r.op, r.opName);
    y -= 180;
  }
  MakeButton(admin, look, {shell_buttons::kAdminClose, "Close", ui::Icon::None, kCenter, {0, -500}, {640, 150}},
             "AdminPanel.HidePanel", [p = &adminPanel] { p->HidePanel(); }, &adminPanel);
  admin.SetActive(false);
  // The opening button hangs from root, not from the panel, so it stays visible while the panel is
  // inactive. Its empty caption is what makes MakeButton draw the star.
  if (button)
    MakeButton(root, look, {shell_buttons::kAdmin, "", ui::Icon::Star, kTopLeft, {110, -110}, {110, 110}, false, false, "Level tools"},
               "AdminPanel.ShowPanel", [p = &adminPanel] { p->ShowPanel(); }, &adminPanel);
  out = Ref<AdminPanel>(&adminPanel);
}

}  // namespace family_parts

std::vector<engine::Template> DefaultPanelTemplates(UI_TYPE family, engine::Ref<UIInputManager> input,
                                                    bool adminButton) {
  const PanelFamily* f = FindPanelFamily(family);
  // An unknown family yields no templates, whereas the style functions below fall back to the
  // first family.
  return f ? f->defaultPanels(input, adminButton) : std::vector<engine::Template>{};
}

namespace family_style {

const Style& Of(UI_TYPE family) {
  // Built once, on first use, in the order of PanelFamilies, so the returned reference stays
  // valid. Later edits to a Look do not reach these copies.
  static const std::vector<Style> styles = [] {
    std::vector<Style> out;
    for (const PanelFamily& f : PanelFamilies()) {
      const family_parts::Look& l = *f.look;
      // Values are matched to Style by position, so reordering its fields means reordering this
      // list.
      out.push_back(Style{l.primary, l.primaryText, l.secondary, l.secondaryText, l.title, l.dim, l.card, l.cardText,
                          l.accent, l.muted, l.shape, l.corner, l.titleStyle, l.buttonStyle, l.capitals,
                          l.roundButtons, l.levelsAnchor, l.levelsPos});
    }
    return out;
  }();
  const PanelFamily* f = FindPanelFamily(family);
  // The pointer difference gives the family's index, which works only while FindPanelFamily
  // returns an element of the PanelFamilies storage. A null result picks entry 0, so at least one
  // family must exist.
  return styles[f ? static_cast<size_t>(f - PanelFamilies().data()) : 0];
}

std::string Caption(UI_TYPE family, const std::string& text) {
  const PanelFamily* f = FindPanelFamily(family);
  return family_parts::Caps(*(f ? f : &PanelFamilies().front())->look, text);
}

// Without a manager instance the answer is Runner, so callers always get a usable family.
UI_TYPE Current() {
  auto manager = VortanUIManager::Instance();
  return manager ? manager->Type : UI_TYPE::Runner;
}

// Returns the first menu found in family order, without consulting the manager's Type. Null means
// there is no manager or no family has a menu.
engine::GameObject* MainMenu() {
  auto manager = VortanUIManager::Instance();
  if (!manager) return nullptr;
  for (const PanelFamily& f : PanelFamilies())
    if (engine::Component* menu = f.mainMenu(*manager)) return &menu->gameObject();
  return nullptr;
}

// Detaching and reattaching moves the object behind its siblings in the child list, making it the
// last one. The parent is read first because detaching clears it, and an object without a parent
// is left alone.
void BringToFront(engine::GameObject& go) {
  engine::Transform* parent = go.transform().parent();
  if (!parent) return;
  go.transform().SetParent(nullptr, false);
  go.transform().SetParent(parent, false);
}

engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
  return family_parts::Child(parent, name);
}
engine::ui::RectTransform& Rect(engine::GameObject& go) { return family_parts::Rect(go); }
engine::ui::Image& Box(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                       engine::Vec2 size, engine::Color color, engine::ui::ImageShape shape, float corner,
                       bool blocks) {
  return family_parts::Box(parent, name, anchor, pos, size, color, shape, corner, blocks);
}

ButtonParts& MakeButton(engine::GameObject& parent, UI_TYPE family, const ButtonDesc& d, std::string label,
                        std::function<void()> click, const engine::Object* target) {
  // The description fills the layout by position. It carries no label placement, so those fields
  // keep the layout's defaults.
  const family_parts::ButtonLayout layout{d.name, d.caption, d.icon, d.anchor, d.pos, d.size, d.primary, d.round, d.spoken};
  const PanelFamily* f = FindPanelFamily(family);
  return family_parts::MakeButton(parent, *(f ? f : &PanelFamilies().front())->look, layout, std::move(label),
                                  std::move(click), target);
}

}  // namespace family_style
