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

void GameOptionsPanel::Start() {
  GameObject* menu = family_style::MainMenu();
  engine::Transform* settingsT = menu ? menu->transform().Find("SettingsPanel") : nullptr;
  if (!settingsT || screen_) return;
  GameObject& settings = settingsT->gameObject();
  const UI_TYPE family = Family();
  const family_style::Style& style = family_style::Of(family);

  // On the family's settings card, between its switches and its close button.
  family_style::ButtonDesc more{"MoreOptionsButton", "More options"};
  more.pos = {0, -80};
  more.size = {560, 150};
  family_style::MakeButton(settings, family, more, "GameOptionsPanel.Show", [this] { Show(); }, this);

  GameObject& screen = family_style::Child(*menu, "GameOptionsScreen");
  family_style::Rect(screen).Fill();
  screen.AddComponent<ui::Image>().color = Color(style.dim.r, style.dim.g, style.dim.b, std::max(style.dim.a, 0.7f));
  // Opaque: the screen it opens over must not show through its rows.
  family_style::Box(screen, "Card", {0.5f, 0.5f}, {0, 0}, {960, 1880}, Color(style.card.r, style.card.g, style.card.b, 1), style.shape, style.corner * 1.5f);
  Label(screen, "Title", family_style::Caption(family, "Options"), {0, 825}, {860, 120}, 96, style.cardText,
        style.titleStyle, ui::TextAnchor::MiddleCenter);

  // Rows a thumb can take, 50 dp high and 8 dp and more apart, in a list that scrolls between
  // the title and the close button when they are more than the card holds.
  constexpr float kRowHeight = 150, kRowPitch = 174, kGap = 12, kNote = 72;
  ScrollView& list = ScrollView::Make(family_style::Child(screen, "OptionsViewport"), {0, 5}, {900, 1480}, "OptionsList");
  GameObject& rows = *list.content();
  // The list takes the taps between its rows, so the focus sees it uncovered wherever it is
  // scrolled and reaches the rows out of view.
  auto& surface = list.gameObject().AddComponent<ui::Image>();
  surface.color = Color(0, 0, 0, 0);
  float y = -kGap;  // the next row's top, from the list's top
  auto rowLabel = [&](const char* name, const char* label) -> ui::Text& {
    return Label(rows, std::string(name) + "Label", family_style::Caption(family, label), {-160, y - 15}, {520, 120}, 56,
          style.cardText, style.buttonStyle, ui::TextAnchor::MiddleLeft, true);
  };
  auto rowButton = [&](const char* name) {
    family_style::ButtonDesc b{std::string(name) + "Button", "-"};
    b.anchor = {0.5f, 1};
    b.pos = {270, y};
    b.size = {320, kRowHeight};
    return b;
  };
  // A screen reader says what a row sets with its value.
  auto describe = [](ButtonParts* parts, ui::Text& label) {
    if (parts) parts->context = Ref<ui::Text>(&label);
  };
  for (const OptionChoice& c : OptionChoices()) {
    ui::Text& label = rowLabel(c.name, c.label);
    auto next = c.next;
    ButtonParts& button =
        family_style::MakeButton(rows, family, rowButton(c.name), std::string("GameOptionsPanel.") + c.name, [this, next] {
          next();
          Refresh();
        }, this);
    describe(&button, label);
    rows_.push_back({c.name, c.value, button.caption});
    y -= kRowPitch;
  }
  for (const OptionLevel& level : OptionLevels()) {
    ui::Text& label = rowLabel(level.name, level.label);
    OptionSlider& slider = OptionSlider::Make(rows, rowButton(level.name), level.read, level.write);
    describe(slider.gameObject().GetComponent<ButtonParts>(), label);
    rows_.push_back({level.name, nullptr, slider.caption});
    sliders_.emplace_back(&slider);
    y -= kRowPitch;
  }
  std::vector<KeyBindingRow*> keyRows;
  for (const OptionKey& key : OptionKeys()) {
    ui::Text& label = rowLabel(key.name, key.label);
    auto row = std::make_shared<Ref<KeyBindingRow>>();
    ButtonParts& button = family_style::MakeButton(rows, family, rowButton(key.name), std::string("GameOptionsPanel.") + key.name,
                                                  [row] {
                                                    if (KeyBindingRow* r = row->get()) r->Listen();
                                                  }, this);
    describe(&button, label);
    auto& keyRow = button.gameObject().AddComponent<KeyBindingRow>();
    *row = Ref<KeyBindingRow>(&keyRow);
    keyRow.binding = key.binding;
    keyRow.caption = button.caption;
    rows_.push_back({key.name, nullptr, keyRow.caption});
    keys_.emplace_back(&keyRow);
    keyRows.push_back(&keyRow);
    y -= kRowPitch;
  }
  // Where a key that cannot be taken says why, under the key rows; empty until then.
  ui::Text& message = Label(rows, "KeyMessage", "", {0, y}, {880, 64}, 50, style.cardText, ui::FontStyle::Bold,
                            ui::TextAnchor::MiddleCenter, true);
  for (KeyBindingRow* k : keyRows) {
    k->message = Ref<ui::Text>(&message);
    k->Refresh();
  }
  y -= kNote;
  Label(rows, "StyleNote", "Style changes at the next start", {0, y}, {880, 64}, 50, style.cardText,
        ui::FontStyle::Normal, ui::TextAnchor::MiddleCenter, true);
  Label(rows, "PadNote", "Gamepad: a face button runs, Start pauses", {0, y - kNote}, {880, 64}, 50, style.cardText,
        ui::FontStyle::Normal, ui::TextAnchor::MiddleCenter, true);
  list.SetContentHeight(-y + 2 * kNote + kGap);
  list_ = Ref<ScrollView>(&list);
  family_style::ButtonDesc close{"GameOptionsClose", "Close"};
  close.pos = {0, -850};
  close.size = {560, 150};
  close.primary = true;
  family_style::MakeButton(screen, family, close, "GameOptionsPanel.Hide", [this] { Hide(); }, this);
  screen_ = Ref<GameObject>(&screen);
  screen.SetActive(false);
  // Leaving the menu closes the screen for next time (tied to this component's lifetime).
  SubscribeToState<&GameOptionsPanel::Hide>(MainMenuState::Instance, &MainMenuState::MainMenu_OnExited, this);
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
