#include "ui/game_options_panel.h"

#include <algorithm>
#include <memory>

#include "engine/runtime/scene.h"
#include "engine/ui/rect_transform.h"
#include "ui/family_style.h"
#include "shell/game_states.h"
#include "ui/key_binding_row.h"
#include "ui/option_rows.h"
#include "ui/option_slider.h"
#include "ui/vortan_ui_manager.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
namespace ui = engine::ui;

namespace {

UI_TYPE Family() { return family_style::Current(); }

// `pos` from the parent's top centre when `top`, else from its centre.
ui::Text& Label(GameObject& parent, const std::string& name, const std::string& text, engine::Vec2 pos,
                engine::Vec2 size, float fontSize, Color color, ui::FontStyle style, ui::TextAnchor align,
                bool top = false) {
  GameObject& go = family_style::Child(parent, name);
  family_style::Rect(go).Place(top ? engine::Vec2{0.5f, 1} : engine::Vec2{0.5f, 0.5f}, pos, size);
  auto& t = go.AddComponent<ui::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  t.fontStyle = style;
  t.alignment = align;
  return t;
}

}  // namespace

// Where the next row of the options list goes, and what it is drawn with.
struct GameOptionsPanel::RowCursor {
  GameObject& rows;
  UI_TYPE family;
  const family_style::Style& style;
  float y;  // the next row's top, from the list's top
};

namespace {

// Rows a thumb can take, 50 dp high and 8 dp and more apart, in a list that scrolls between
// the title and the close button when they are more than the card holds.
constexpr float kRowHeight = 150, kRowPitch = 174, kGap = 12, kNote = 72;

// Templates because the cursor is the panel's private type.

template <class Cursor>
ui::Text& RowLabel(Cursor& at, const char* name, const char* label) {
  return Label(at.rows, std::string(name) + "Label", family_style::Caption(at.family, label), {-160, at.y - 15},
               {520, 120}, 56, at.style.cardText, at.style.buttonStyle, ui::TextAnchor::MiddleLeft, true);
}

template <class Cursor>
family_style::ButtonDesc RowButton(const Cursor& at, const char* name) {
  family_style::ButtonDesc b{std::string(name) + "Button", "-"};
  b.anchor = {0.5f, 1};
  b.pos = {270, at.y};
  b.size = {320, kRowHeight};
  return b;
}

// A screen reader says what a row sets with its value.
void ReadWithLabel(ButtonParts* parts, ui::Text& label) {
  if (parts) parts->context = Ref<ui::Text>(&label);
}

}  // namespace

void GameOptionsPanel::Start() {
  GameObject* menu = family_style::MainMenu();
  engine::Transform* settingsT = menu ? menu->transform().Find("SettingsPanel") : nullptr;
  if (!settingsT || screen_) return;
  const UI_TYPE family = Family();

  // On the family's settings card, between its switches and its close button.
  family_style::ButtonDesc more{"MoreOptionsButton", "More options"};
  more.pos = {0, -80};
  more.size = {560, 150};
  family_style::MakeButton(settingsT->gameObject(), family, more, "GameOptionsPanel.Show", [this] { Show(); }, this);

  GameObject& screen = BuildScreen(*menu, family);
  screen_ = Ref<GameObject>(&screen);
  screen.SetActive(false);
  // Leaving the menu closes the screen for next time (tied to this component's lifetime).
  SubscribeToState<&GameOptionsPanel::Hide>(MainMenuState::Instance, &MainMenuState::MainMenu_OnExited, this);
}

GameObject& GameOptionsPanel::BuildScreen(GameObject& menu, UI_TYPE family) {
  const family_style::Style& style = family_style::Of(family);
  GameObject& screen = family_style::Child(menu, "GameOptionsScreen");
  family_style::Rect(screen).Fill();
  screen.AddComponent<ui::Image>().color = Color(style.dim.r, style.dim.g, style.dim.b, std::max(style.dim.a, 0.7f));
  // Opaque: the screen it opens over must not show through its rows.
  family_style::Box(screen, "Card", {0.5f, 0.5f}, {0, 0}, {960, 1880}, Color(style.card.r, style.card.g, style.card.b, 1), style.shape, style.corner * 1.5f);
  Label(screen, "Title", family_style::Caption(family, "Options"), {0, 825}, {860, 120}, 96, style.cardText,
        style.titleStyle, ui::TextAnchor::MiddleCenter);

  ScrollView& list = ScrollView::Make(family_style::Child(screen, "OptionsViewport"), {0, 5}, {900, 1480}, "OptionsList");
  // The list takes the taps between its rows, so the focus sees it uncovered wherever it is
  // scrolled and reaches the rows out of view.
  auto& surface = list.gameObject().AddComponent<ui::Image>();
  surface.color = Color(0, 0, 0, 0);
  RowCursor at{*list.content(), family, style, -kGap};
  AddChoiceRows(at);
  AddLevelRows(at);
  AddKeyRows(at);
  Label(at.rows, "StyleNote", "Style changes at the next start", {0, at.y}, {880, 64}, 50, style.cardText,
        ui::FontStyle::Normal, ui::TextAnchor::MiddleCenter, true);
  Label(at.rows, "PadNote", "Gamepad: a face button runs, Start pauses", {0, at.y - kNote}, {880, 64}, 50,
        style.cardText, ui::FontStyle::Normal, ui::TextAnchor::MiddleCenter, true);
  list.SetContentHeight(-at.y + 2 * kNote + kGap);
  list_ = Ref<ScrollView>(&list);

  family_style::ButtonDesc close{"GameOptionsClose", "Close"};
  close.pos = {0, -850};
  close.size = {560, 150};
  close.primary = true;
  family_style::MakeButton(screen, family, close, "GameOptionsPanel.Hide", [this] { Hide(); }, this);
  return screen;
}

void GameOptionsPanel::AddChoiceRows(RowCursor& at) {
  for (const OptionChoice& c : OptionChoices()) {
    ui::Text& label = RowLabel(at, c.name, c.label);
    auto next = c.next;
    ButtonParts& button = family_style::MakeButton(at.rows, at.family, RowButton(at, c.name),
                                                   std::string("GameOptionsPanel.") + c.name, [this, next] {
                                                     next();
                                                     Refresh();
                                                   }, this);
    ReadWithLabel(&button, label);
    rows_.push_back({c.name, c.value, button.caption});
    at.y -= kRowPitch;
  }
}

void GameOptionsPanel::AddLevelRows(RowCursor& at) {
  for (const OptionLevel& level : OptionLevels()) {
    ui::Text& label = RowLabel(at, level.name, level.label);
    OptionSlider& slider = OptionSlider::Make(at.rows, RowButton(at, level.name), level.read, level.write);
    ReadWithLabel(slider.gameObject().GetComponent<ButtonParts>(), label);
    rows_.push_back({level.name, nullptr, slider.caption});
    sliders_.emplace_back(&slider);
    at.y -= kRowPitch;
  }
}

// The run and pause keys, then the line under them where a key that cannot be taken says
// why (empty until then).
void GameOptionsPanel::AddKeyRows(RowCursor& at) {
  std::vector<KeyBindingRow*> keyRows;
  for (const OptionKey& key : OptionKeys()) {
    ui::Text& label = RowLabel(at, key.name, key.label);
    auto row = std::make_shared<Ref<KeyBindingRow>>();
    ButtonParts& button = family_style::MakeButton(at.rows, at.family, RowButton(at, key.name),
                                                   std::string("GameOptionsPanel.") + key.name, [row] {
                                                     if (KeyBindingRow* r = row->get()) r->Listen();
                                                   }, this);
    ReadWithLabel(&button, label);
    auto& keyRow = button.gameObject().AddComponent<KeyBindingRow>();
    *row = Ref<KeyBindingRow>(&keyRow);
    keyRow.binding = key.binding;
    keyRow.caption = button.caption;
    rows_.push_back({key.name, nullptr, keyRow.caption});
    keys_.emplace_back(&keyRow);
    keyRows.push_back(&keyRow);
    at.y -= kRowPitch;
  }
  ui::Text& message = Label(at.rows, "KeyMessage", "", {0, at.y}, {880, 64}, 50, at.style.cardText,
                            ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter, true);
  for (KeyBindingRow* k : keyRows) {
    k->message = Ref<ui::Text>(&message);
    k->Refresh();
  }
  at.y -= kNote;
}

void GameOptionsPanel::Show() {
  if (!screen_) return;
  Refresh();
  if (list_) list_->ScrollTo(0);  // opens at its first row
  family_style::BringToFront(*screen_);
  screen_->SetActive(true);
}

void GameOptionsPanel::Hide() {
  if (screen_) screen_->SetActive(false);
}

std::string GameOptionsPanel::ValueOf(const std::string& row) const {
  // Returns the text on the button, so it is as recent as the last Refresh. An unknown row gives
  // an empty string.
  for (const Row& r : rows_)
    if (r.name == row && r.caption) return r.caption->text;
  return "";
}

void GameOptionsPanel::Refresh() {
  const UI_TYPE family = Family();
  for (Row& r : rows_)
    if (ui::Text* t = r.caption.get(); t && r.value) t->text = family_style::Caption(family, r.value());
  for (const auto& slider : sliders_)
    if (OptionSlider* s = slider.get()) s->Refresh();
  for (const auto& key : keys_)
    if (KeyBindingRow* k = key.get()) k->Refresh();
}
