// The Casual family: soft pastel cards, round icon buttons, plain type.
#include "ui/casual_panels.h"
#include "ui/family_builder.h"
#include "ui/vortan_ui_manager.h"

namespace {

using namespace family_parts;

// Values go by position, in the order of Look's fields, so a field added in the middle of Look
// shifts the rest. The screen templates keep a reference to this object, so it must outlive them.
const Look kLook{
    {0.98f, 0.55f, 0.70f, 1}, {0.30f, 0.20f, 0.36f, 1},  {0.52f, 0.84f, 0.76f, 1}, {0.30f, 0.20f, 0.36f, 1},
    {0.80f, 0.24f, 0.46f, 1}, {1, 1, 1, 0.9f}, {0.96f, 0.90f, 1.0f, 0.45f},
    {1.0f, 0.98f, 0.96f, 0.97f}, {0.36f, 0.27f, 0.42f, 1}, {1.0f, 0.98f, 0.96f, 0.95f}, {0.80f, 0.24f, 0.46f, 1},
    {0.99f, 0.75f, 0.35f, 1}, {0.88f, 0.84f, 0.90f, 1},
    ui::ImageShape::RoundedRectangle, 80, ui::FontStyle::Normal, ui::FontStyle::Normal, false, true,
    {0, 0}, {120, 460}};

// A soft card holding the name, the level and a round play button, all of it above the score
// over the runner's stack (highest, with the shortest stack, at about -45 from the centre).
ui::Text& MainMenu(GameObject& root, const Look& look, ButtonLayout& play, ButtonLayout& gear) {
  // Centred 380 up and 720 tall, the card reaches down to 20 above the centre.
  Box(root, "Card", kCenter, {0, 380}, {860, 720}, look.card, look.shape, 120);
  Label(root, "Title", "topple", kCenter, {0, 630}, {820, 200}, 170, look.title, look.titleStyle);
  Box(root, "LevelBadge", kCenter, {0, 455}, {420, 110}, look.secondary, look.shape, 55);
  ui::Text& levelText = LevelCaption(root, look, kCenter, {0, 455}, {420, 110}, 62);
  levelText.color = look.secondaryText;
  // Copied before the caption is cleared; the other way round, the word would be lost to both the
  // label and screen readers.
  play.spoken = play.caption;
  play.caption = "";
  play.icon = ui::Icon::Play;
  play.pos = {0, 245};
  play.size = {240, 240};
  play.round = true;
  // Puts the word at 245 - 170 = 75, between the disc's lower edge at 125 and the card's at 20.
  play.labelPos = {0, -170};
  play.labelSize = {300, 70};
  // Takes the gear from the caller's top right corner to the bottom right, level with the level
  // select's button on the left (120, 460).
  gear.anchor = {1, 0};
  gear.pos = {-120, 460};
  gear.round = true;
  return levelText;
}

void Hud(GameObject& root, const Look& look, ButtonLayout& pause, Color& counter) {
  // The corner is half the height, which makes the ends full half circles.
  Box(root, "Pill", kTop, {0, -40}, {640, 150}, look.card, look.shape, 75);
  Label(root, shell_widgets::kLevelLabel, "Level 1", kTop, {0, -50}, {600, 70}, 50, look.cardText,
        ui::FontStyle::Normal);
  ProgressBar(root, look, kTop, {0, -130}, 520, 30);
  pause.round = true;
  pause.pos = {-100, -110};
  pause.size = {150, 150};
  // The caller picks the plate behind the count by this colour's sum: 0.80 + 0.24 + 0.46 = 1.5 is
  // under 2.9, so the plate takes the card colour. It also sets the alpha to 0 afterwards.
  counter = look.title;
}

// A soft card with round icon buttons side by side.
void Modal(GameObject& root, const Look& look, const char* title, std::vector<ModalButton>& buttons) {
  Box(root, "Card", kCenter, {0, 80}, {880, 700}, look.card, look.shape, 120, true);
  Label(root, "Title", title, kCenter, {0, 300}, {820, 160}, 120, look.title, look.titleStyle);
  const float step = 260;
  // Centres the row: three buttons stand at -260, 0 and 260, two at -130 and 130. The count
  // becomes a float before 1 is taken off, so an empty list cannot wrap round.
  const float first = -step * (static_cast<float>(buttons.size()) - 1) / 2;
  for (size_t i = 0; i < buttons.size(); ++i) {
    ButtonLayout& b = buttons[i].layout;
    // The disc shows the icon, the word goes under it.
    b.spoken = b.caption;
    b.caption = "";
    b.labelPos = {0, -165};
    b.labelSize = {250, 90};
    b.round = true;
    b.pos = {first + step * static_cast<float>(i), 0};
    b.size = {220, 220};
    // The caller's order decides which button stands out, Resume on the pause screen for one.
    b.primary = i == 0;
  }
}

void CompletedBanner(GameObject& banner, const Look& look) {
  Box(banner, "Backing", kCenter, {0, 0}, {940, 300}, look.card, look.shape, 150);
  Label(banner, "Title", "yay, well done!", kCenter, {0, 75}, {900, 120}, 92, look.title, look.titleStyle);
  BannerToppled(banner, look, kCenter, {0, -20});
  Stars(banner, look, kCenter, {0, -95}, 90);
}

// Round icon buttons, closer together.
void CompletedButtons(ButtonLayout& next, ButtonLayout& replay) {
  // The words go beside the discs, outwards.
  next.spoken = next.caption;
  replay.spoken = replay.caption;
  // Both words are already in `spoken`, so clearing the captions loses nothing.
  next.caption = replay.caption = "";
  // The word is centred at 130 + 215 = 345 and spans 225 to 465: clear of the disc, which ends at
  // 215, and inside the card's half width of 480.
  next.labelPos = {215, 0};
  replay.labelPos = {-215, 0};
  next.labelSize = replay.labelSize = {240, 120};
  next.round = replay.round = true;
  next.size = replay.size = {170, 170};
  next.pos = {130, -82};
  replay.pos = {-130, -82};
}

constexpr FamilyLayout kLayout{MainMenu, Hud, Modal, CompletedBanner, CompletedButtons};

}  // namespace

PanelFamily CasualFamily() {
  return {UI_TYPE::Casual,
          "Casual",
          "casual",
          &VortanUIManager::_casualPanels,
          "_casualPanels",
          PanelOpsOf<CasualPanel>(),
          &kLook,
          [](const Ref<UIInputManager>& input, bool adminButton) {
            // The panel classes go by position, in the order of FamilyScreens' template
            // parameters.
            return FamilyScreens<CasualMainMenu, CasualSettingsPanel, CasualTutorialPanel, CasualGamePlay,
                                 CasualPausePanel, CasualRetryPanel, CasualLevelCompleted,
                                 CasualLevelFailed>::Make("Casual", kLook, kLayout, input, adminButton);
          },
          [](const VortanUIManager& m) -> engine::Component* { return m.GetPanel<CasualMainMenu>(); }};
}
