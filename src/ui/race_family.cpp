// The Race family: a dark pit-wall look, square buttons with a stripe, captions in capitals,
// chequered strips and start lights.
#include "ui/family_builder.h"
#include "ui/race_panels.h"
#include "ui/start_lights.h"
#include "ui/vortan_ui_manager.h"

namespace {

using namespace family_parts;

// The values are matched to Look's fields purely by position, so anything added or moved here has
// to follow the order in which Look takes them. RaceFamily hands out this object's address, which
// is why it lives at namespace scope and not inside a function.
const Look kLook{
    {0.86f, 0.07f, 0.10f, 1}, Color::White(),  {0.16f, 0.16f, 0.18f, 1}, {1.0f, 0.84f, 0.0f, 1},
    {1.0f, 0.84f, 0.0f, 1},   {0, 0, 0, 0.9f},  {0, 0, 0, 0.72f},
    {0.07f, 0.07f, 0.08f, 0.95f}, Color::White(), {0.07f, 0.07f, 0.08f, 0.92f}, {1.0f, 0.84f, 0.0f, 1},
    {1.0f, 0.84f, 0.0f, 1}, {0.35f, 0.35f, 0.38f, 0.9f},
    ui::ImageShape::Rectangle, 0, ui::FontStyle::Bold, ui::FontStyle::Bold, true, false,
    kTopRight, {-220, -320}};

// A pit-wall board across the top, start lights, and a square start button low.
ui::Text& MainMenu(GameObject& root, const Look& look, ButtonLayout& play, ButtonLayout& gear) {
  Box(root, "Board", kTop, {0, 0}, {1080, 460}, look.card, look.shape, 0);
  // The offset of 460 repeats the board's height, so the two numbers have to change together to
  // keep the strip against the board.
  Chequer(root, kTop, {0, -460}, 1080, 30);
  Label(root, "Title", "TOPPLE GP", {0, 1}, {60, -150}, {860, 170}, 140, look.title, look.titleStyle).alignment =
      ui::TextAnchor::MiddleLeft;
  Box(root, "TitleBar", {0, 1}, {60, -330}, {24, 100}, look.primary, ui::ImageShape::Rectangle, 0);
  ui::Text& levelText = LevelCaption(root, look, {0, 1}, {110, -330}, {600, 100}, 70);
  levelText.alignment = ui::TextAnchor::MiddleLeft;
  Box(root, "LightsBar", kCenter, {0, 260}, {780, 150}, {0.07f, 0.07f, 0.08f, 0.9f}, ui::ImageShape::Rectangle, 0);
  // Added before the images, because they are created in its `off` colour and then listed in it
  // from left to right.
  auto& lights = root.AddComponent<StartLights>();
  // The centres fall at x = -300, -150, 0, 150 and 300. With circles 110 wide the row reaches 355
  // to each side, inside the bar's 390.
  for (int i = 0; i < 5; ++i)
    lights.lights.emplace_back(&Box(root, "StartLight", kCenter, {(i - 2) * 150.0f, 260}, {110, 110}, lights.off,
                                    ui::ImageShape::Circle, 0));
  // Both layouts belong to the caller and are changed in place; a field not assigned here, such as
  // the anchor of `play`, keeps the value it came with.
  play.caption = "Start";
  play.pos = {0, 60};
  play.size = {760, 170};
  gear.anchor = kTopRight;
  gear.pos = {-40, -320};
  gear.size = {150, 150};
  return levelText;
}

void Hud(GameObject& root, const Look& look, ButtonLayout& pause, Color&) {
  Box(root, "Strip", kTop, {0, 0}, {1080, 170}, look.banner, ui::ImageShape::Rectangle, 0);
  Chequer(root, kTop, {0, -170}, 1080, 12);
  Label(root, shell_widgets::kLevelLabel, "LEVEL 1", {0, 1}, {40, -25}, {500, 80}, 58, look.bannerText).alignment =
      ui::TextAnchor::MiddleLeft;
  ProgressBar(root, look, {0, 1}, {40, -120}, 820, 22);
  // A lap clock: the race look's sense of the clock running.
  Label(root, shell_widgets::kTimer, "0:00.0", {0, 1}, {560, -25}, {300, 80}, 58, look.primaryText,
        ui::FontStyle::Bold)
      .alignment = ui::TextAnchor::MiddleRight;
  pause.size = {150, 150};
  pause.pos = {-20, -10};
  pause.primary = true;
}

// A dark band across the screen, the title in caps, square buttons in a row.
void Modal(GameObject& root, const Look& look, const char* title, std::vector<ModalButton>& buttons) {
  Box(root, "Band", kCenter, {0, 80}, {1080, 620}, look.card, ui::ImageShape::Rectangle, 0, true);
  // The band is 620 tall around y = 80, so its top is at 390; a strip 24 high centred on 405
  // starts at 393, just above it.
  Chequer(root, kCenter, {0, 405}, 1080, 24);
  Label(root, "Title", Caps(look, title), {0, 0.5f}, {60, 260}, {960, 160}, 120, look.title, look.titleStyle)
      .alignment = ui::TextAnchor::MiddleLeft;
  // As wide as the row allows, so a caption keeps its words whole.
  const float slot = 1000.0f / static_cast<float>(buttons.size());
  // With no buttons the division above gives infinity, but the loop body then never runs and the
  // value goes unused.
  for (size_t i = 0; i < buttons.size(); ++i) {
    ButtonLayout& b = buttons[i].layout;
    // Each button sits in the middle of its slot. Two buttons give slots of 500 and centres at
    // -250 and 250; three give slots of about 333 and centres near -333, 0 and 333.
    b.pos = {-500 + slot * (static_cast<float>(i) + 0.5f), -20};
    // Leaves 36 units between neighbours until the cap takes over: three buttons are about 297
    // wide, while one or two stop at 320.
    b.size = {std::min(slot - 36, 320.0f), 150};
    b.primary = i == 0;
    b.caption = Caps(look, b.caption);
  }
}

void CompletedBanner(GameObject& banner, const Look& look) {
  Box(banner, "Backing", kCenter, {0, 10}, {1080, 320}, look.banner, ui::ImageShape::Rectangle, 0);
  // The backing ends at -150 (10 minus half of 320), and this strip begins at -153.
  Chequer(banner, kCenter, {0, -165}, 1080, 24);
  Label(banner, "Title", "FINISH!", {0, 0.5f}, {60, 70}, {600, 140}, 130, look.title, look.titleStyle).alignment =
      ui::TextAnchor::MiddleLeft;
  BannerToppled(banner, look, {0, 0.5f}, {60, -50}).alignment = ui::TextAnchor::MiddleLeft;
  Stars(banner, look, {1, 0.5f}, {-40, 0}, 110);
}

// Leaves both layouts as they arrive; the function fills its slot in kLayout.
void CompletedButtons(ButtonLayout&, ButtonLayout&) {}

constexpr FamilyLayout kLayout{MainMenu, Hud, Modal, CompletedBanner, CompletedButtons};

}  // namespace

PanelFamily RaceFamily() {
  return {UI_TYPE::Race,
          "Race",
          "race",
          &VortanUIManager::_racePanels,
          "_racePanels",
          PanelOpsOf<RacePanel>(),
          &kLook,
          [](const Ref<UIInputManager>& input, bool adminButton) {
            return FamilyScreens<RaceMainMenu, RaceSettingsPanel, RaceTutorialPanel, RaceGamePlay, RacePauseMenu,
                                 RaceRetryPanel, RaceLevelCompleted, RaceLevelFailed>::Make("Race", kLook, kLayout,
                                                                                            input, adminButton);
          },
          [](const VortanUIManager& m) -> engine::Component* { return m.GetPanel<RaceMainMenu>(); }};
}
