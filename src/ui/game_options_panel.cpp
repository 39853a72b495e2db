#include "ui/game_options_panel.h"

#include <algorithm>

#include "engine/runtime/scene.h"
#include "engine/ui/rect_transform.h"
#include "ui/family_style.h"
#include "shell/game_states.h"
#include "shell/player_options.h"
#include "ui/localisation.h"
#include "ui/vortan_ui_manager.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
namespace ui = engine::ui;
namespace po = player_options;

namespace {

UI_TYPE Family() { return family_style::Current(); }

const char* FamilyName(int family) {
  const PanelFamily* f = FindPanelFamily(static_cast<UI_TYPE>(family));
  return (f ? f : &PanelFamilies().front())->name;
}

// The family the next start builds: the stored choice, else the one running now.
int NextFamily() {
  const int stored = po::PanelFamily();
  return stored >= 0 && FindPanelFamily(static_cast<UI_TYPE>(stored)) ? stored : static_cast<int>(Family());
}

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

const char* OnOff(bool on) { return on ? "On" : "Off"; }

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

  struct Choice {
    const char* name;
    const char* label;
    std::function<std::string()> value;
    std::function<void()> next;
  };
  const Choice choices[] = {
      {"Fullscreen", "Fullscreen", [] { return std::string(OnOff(po::Fullscreen())); },
       [] { po::SetFullscreen(!po::Fullscreen()); }},
      {"ReducedMotion", "Reduced motion", [] { return std::string(OnOff(po::ReducedMotion())); },
       [] { po::SetReducedMotion(!po::ReducedMotion()); }},
      {"ColourAssist", "Colour-blind assist", [] { return std::string(OnOff(po::ColourAssist())); },
       [] { po::SetColourAssist(!po::ColourAssist()); }},
      {"HoldFree", "Tap to run and stop", [] { return std::string(OnOff(po::HoldFree())); },
       [] { po::SetHoldFree(!po::HoldFree()); }},
      {"Vibration", "Vibration", [] { return std::string(OnOff(po::Vibration())); },
       [] { po::SetVibration(!po::Vibration()); }},
      {"TextSize", "Text size", [] { return std::to_string(po::TextSize()) + "%"; },
       [] {
         const int sizes = static_cast<int>(std::size(po::kTextSizes));
         int i = 0;
         while (i < sizes && po::kTextSizes[i] != po::TextSize()) ++i;
         po::SetTextSize(po::kTextSizes[(i + 1) % sizes]);
       }},
      {"Style", "Style", [] { return std::string(FamilyName(NextFamily())); },
       [] { po::SetPanelFamily((NextFamily() + 1) % static_cast<int>(PanelFamilies().size())); }},
      // The system's language, then each language by name.
      {"Language", "Language",
       [] {
         const int stored = localisation::StoredLanguage();
         return std::string(stored < 0 ? "System" : localisation::Name(static_cast<localisation::Language>(stored)));
       },
       [] {
         const int count = static_cast<int>(std::size(localisation::kLanguages));
         const int stored = localisation::StoredLanguage();
         localisation::SetStoredLanguage(stored + 1 < count ? stored + 1 : -1);
       }},
  };
  // Rows a thumb can take, 50 dp high and 8 dp and more apart, in a list that scrolls between
  // the title and the close button when they are more than the card holds.
  constexpr float kRowHeight = 150, kRowPitch = 174, kGap = 12, kNote = 72;
  ScrollView& list = ScrollView::Make(family_style::Child(screen, "OptionsViewport"), {0, -5}, {900, 1500}, "OptionsList");
  GameObject& rows = *list.content();
  float y = -kGap;  // the next row's top, from the list's top
  for (const Choice& c : choices) {
    Label(rows, std::string(c.name) + "Label", family_style::Caption(family, c.label), {-160, y - 15}, {520, 120}, 56,
          style.cardText, style.buttonStyle, ui::TextAnchor::MiddleLeft, true);
    family_style::ButtonDesc b{std::string(c.name) + "Button", "-"};
    b.anchor = {0.5f, 1};
    b.pos = {270, y};
    b.size = {320, kRowHeight};
    auto next = c.next;
    ui::Button& button =
        family_style::MakeButton(rows, family, b, std::string("GameOptionsPanel.") + c.name, [this, next] {
          next();
          Refresh();
        }, this);
    engine::Transform* caption = button.gameObject().transform().Find("Caption");
    rows_.push_back({c.name, c.value, Ref<ui::Text>(caption ? caption->gameObject().GetComponent<ui::Text>() : nullptr)});
    y -= kRowPitch;
  }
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
    if (ui::Text* t = r.caption.get()) t->text = family_style::Caption(family, r.value());
}
