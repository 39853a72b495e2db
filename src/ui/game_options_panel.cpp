#include "ui/game_options_panel.h"

#include <algorithm>
#include <memory>

#include "engine/runtime/scene.h"
#include "engine/ui/rect_transform.h"
#include "ui/family_style.h"
#include "shell/game_states.h"
#include "ui/key_binding_row.h"
#include "ui/option_rows.h"
#include "ui/vortan_ui_manager.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
namespace ui = engine::ui;

namespace {

UI_TYPE Family() { return family_style::Current(); }

// Rows a thumb can take: 50 dp high, 8 dp and more apart; the screen's buttons along the foot.
constexpr float kRowHeight = 150, kRowPitch = 174, kFirstRow = 680, kFooter = -850;

ui::Text& Label(GameObject& parent, const std::string& name, const std::string& text, engine::Vec2 pos,
                engine::Vec2 size, float fontSize, Color color, ui::FontStyle style, ui::TextAnchor align) {
  GameObject& go = family_style::Child(parent, name);
  family_style::Rect(go).Place({0.5f, 0.5f}, pos, size);
  auto& t = go.AddComponent<ui::Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.color = color;
  t.fontStyle = style;
  t.alignment = align;
  return t;
}

}  // namespace

engine::GameObject& GameOptionsPanel::MakeScreen(engine::GameObject& menu, const std::string& name,
                                                 const std::string& title) {
  const UI_TYPE family = Family();
  const family_style::Style& style = family_style::Of(family);
  GameObject& screen = family_style::Child(menu, name);
  family_style::Rect(screen).Fill();
  screen.AddComponent<ui::Image>().color = Color(style.dim.r, style.dim.g, style.dim.b, std::max(style.dim.a, 0.7f));
  // Opaque: the screen it opens over must not show through its rows.
  family_style::Box(screen, "Card", {0.5f, 0.5f}, {0, 0}, {960, 1880}, Color(style.card.r, style.card.g, style.card.b, 1), style.shape, style.corner * 1.5f);
  // A long title takes a smaller size rather than a second line over the first row.
  const float titleSize = title.size() > 12 ? 76.0f : 96.0f;
  Label(screen, "Title", family_style::Caption(family, title), {0, 825}, {860, 120}, titleSize, style.cardText,
        style.titleStyle, ui::TextAnchor::MiddleCenter);
  screen.SetActive(false);
  return screen;
}

void GameOptionsPanel::RowLabel(engine::GameObject& screen, const std::string& name, const std::string& label,
                                float y) {
  const UI_TYPE family = Family();
  Label(screen, name + "Label", family_style::Caption(family, label), {-150, y}, {540, 120}, 56,
        family_style::Of(family).cardText, family_style::Of(family).buttonStyle, ui::TextAnchor::MiddleLeft);
}

void GameOptionsPanel::ChoiceRow(engine::GameObject& screen, const OptionChoice& c, float& y) {
  RowLabel(screen, c.name, c.label, y);
  family_style::ButtonDesc b{std::string(c.name) + "Button", "-"};
  b.pos = {270, y};
  b.size = {320, kRowHeight};
  auto next = c.next;
  ui::Button& button =
      family_style::MakeButton(screen, Family(), b, std::string("GameOptionsPanel.") + c.name, [this, next] {
        next();
        Refresh();
      }, this);
  engine::Transform* caption = button.gameObject().transform().Find("Caption");
  rows_.push_back({c.name, c.value, Ref<ui::Text>(caption ? caption->gameObject().GetComponent<ui::Text>() : nullptr)});
  y -= kRowPitch;
}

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

  GameObject& screen = MakeScreen(*menu, "GameOptionsScreen", "Options");
  float y = kFirstRow;
  for (const OptionChoice& c : OptionChoices()) ChoiceRow(screen, c, y);
  Label(screen, "StyleNote", "Style changes at the next start", {0, y + 52}, {880, 64}, 50, style.cardText,
        ui::FontStyle::Normal, ui::TextAnchor::MiddleCenter);
  family_style::ButtonDesc sound{"PlayAndSoundButton", "Play and sound"};
  sound.pos = {-225, kFooter};
  sound.size = {420, kRowHeight};
  family_style::MakeButton(screen, family, sound, "GameOptionsPanel.ShowPlayAndSound", [this] { ShowPlayAndSound(); }, this);
  family_style::ButtonDesc close{"GameOptionsClose", "Close"};
  close.pos = {225, kFooter};
  close.size = {420, kRowHeight};
  close.primary = true;
  family_style::MakeButton(screen, family, close, "GameOptionsPanel.Hide", [this] { Hide(); }, this);
  screen_ = Ref<GameObject>(&screen);

  BuildPlayAndSound(*menu);
  // Leaving the menu closes the screens for next time (tied to this component's lifetime).
  SubscribeToState<&GameOptionsPanel::Hide>(MainMenuState::Instance, &MainMenuState::MainMenu_OnExited, this);
}

void GameOptionsPanel::BuildPlayAndSound(engine::GameObject& menu) {
  const UI_TYPE family = Family();
  const family_style::Style& style = family_style::Of(family);
  GameObject& screen = MakeScreen(menu, "PlayAndSoundScreen", "Play and sound");
  float y = kFirstRow;
  for (const OptionChoice& c : PlayChoices()) ChoiceRow(screen, c, y);
  for (const OptionLevel& level : OptionLevels()) {
    RowLabel(screen, level.name, level.label, y);
    OptionSlider& slider = OptionSlider::Make(screen, std::string(level.name) + "Button", {270, y}, {320, kRowHeight},
                                              level.read, level.write);
    rows_.push_back({level.name, nullptr, slider.caption});
    sliders_.emplace_back(&slider);
    y -= kRowPitch;
  }
  // Where a key that cannot be taken says why; empty until then.
  ui::Text& message = Label(screen, "KeyMessage", "", {0, y - kRowPitch * 2 + 40}, {880, 64}, 50, style.cardText,
                            ui::FontStyle::Bold, ui::TextAnchor::MiddleCenter);
  for (const OptionKey& key : OptionKeys()) {
    RowLabel(screen, key.name, key.label, y);
    family_style::ButtonDesc b{std::string(key.name) + "Button", "-"};
    b.pos = {270, y};
    b.size = {320, kRowHeight};
    auto row = std::make_shared<Ref<KeyBindingRow>>();
    ui::Button& button = family_style::MakeButton(screen, family, b, std::string("GameOptionsPanel.") + key.name,
                                                  [row] {
                                                    if (KeyBindingRow* r = row->get()) r->Listen();
                                                  }, this);
    auto& keyRow = button.gameObject().AddComponent<KeyBindingRow>();
    *row = Ref<KeyBindingRow>(&keyRow);
    keyRow.binding = key.binding;
    engine::Transform* caption = button.gameObject().transform().Find("Caption");
    keyRow.caption = Ref<ui::Text>(caption ? caption->gameObject().GetComponent<ui::Text>() : nullptr);
    keyRow.message = Ref<ui::Text>(&message);
    keyRow.Refresh();
    rows_.push_back({key.name, nullptr, keyRow.caption});
    keys_.emplace_back(&keyRow);
    y -= kRowPitch;
  }
  Label(screen, "PadNote", "Gamepad: a face button runs, Start pauses", {0, y + 40 - kRowPitch}, {880, 64}, 50,
        style.cardText, ui::FontStyle::Normal, ui::TextAnchor::MiddleCenter);
  family_style::ButtonDesc back{"PlayAndSoundBack", "Back"};
  back.pos = {0, kFooter};
  back.size = {560, kRowHeight};
  back.primary = true;
  family_style::MakeButton(screen, family, back, "GameOptionsPanel.Back", [this] { Back(); }, this);
  soundScreen_ = Ref<GameObject>(&screen);
}

void GameOptionsPanel::Show() {
  if (!screen_) return;
  Refresh();
  family_style::BringToFront(*screen_);
  screen_->SetActive(true);
}

void GameOptionsPanel::ShowPlayAndSound() {
  if (!soundScreen_) return;
  Refresh();
  family_style::BringToFront(*soundScreen_);
  soundScreen_->SetActive(true);
}

void GameOptionsPanel::Hide() {
  if (soundScreen_) soundScreen_->SetActive(false);
  if (screen_) screen_->SetActive(false);
}

void GameOptionsPanel::Back() {
  if (playAndSoundShown())
    soundScreen_->SetActive(false);
  else
    Hide();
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
