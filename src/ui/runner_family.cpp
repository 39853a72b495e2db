// The Runner family: bold and sporty, wide rounded buttons, a title with a drop shadow.
#include "ui/family_builder.h"
#include "ui/runner_panels.h"
#include "ui/vortan_ui_manager.h"

namespace {

using namespace family_parts;

// RunnerFamily stores a pointer to this object, so it must outlive every user of the returned
// PanelFamily; static storage gives it that.
const Look kLook{
    {0.80f, 0.29f, 0.02f, 1}, Color::White(),   {0.12f, 0.40f, 0.88f, 1}, Color::White(),
    Color::White(),          {0.05f, 0.18f, 0.55f, 0.85f},               {0.02f, 0.06f, 0.20f, 0.55f},
    {0.10f, 0.22f, 0.60f, 0.92f}, Color::White(), {0.10f, 0.36f, 0.90f, 0.95f}, Color::White(),
    {1.0f, 0.80f, 0.10f, 1}, {0.06f, 0.10f, 0.25f, 0.55f},
    ui::ImageShape::RoundedRectangle, 26, ui::FontStyle::Bold, ui::FontStyle::Bold, true, false,
    kTopLeft, {110, -110}};

// Title and level over the track ahead, the play button above the runner's stack.
ui::Text& MainMenu(GameObject& root, const Look& look, ButtonLayout&, ButtonLayout&) {
  // The colour is rebuilt with alpha 1 so that the plate is opaque whatever alpha the look's
  // banner has. The two button layouts are unnamed parameters: this menu leaves them as the caller
  // set them.
  Box(root, "TitlePlate", kTop, {0, -400}, {900, 230}, Color(look.banner.r, look.banner.g, look.banner.b, 1),
      look.shape, look.corner * 2);
  Heading(root, look, "Title", "Topple", kTop, {0, -400}, {1040, 220}, 190);
  Box(root, "LevelBadge", kTop, {0, -620}, {420, 120}, look.card, look.shape, look.corner);
  ui::Text& levelText = LevelCaption(root, look, kTop, {0, -620}, {400, 120}, 70);
  // Replaces the colour LevelCaption gave the text, since here it stands on a badge of its own.
  // The same text is returned, so the caller goes on with the recoloured one.
  levelText.color = look.bannerText;
  return levelText;
}

// The pause layout and the colour are not touched, so both keep the caller's values.
void Hud(GameObject& root, const Look& look, ButtonLayout&, Color&) {
  Box(root, "LevelBadge", kTop, {0, -95}, {340, 96}, look.banner, look.shape, look.corner);
  Label(root, shell_widgets::kLevelLabel, "LEVEL 1", kTop, {0, -95}, {340, 96}, 56, look.bannerText);
  ProgressBar(root, look, kTop, {0, -215}, 520, 34);
}

// A heading over a column of wide buttons.
void Modal(GameObject& root, const Look& look, const char* title, std::vector<ModalButton>& buttons) {
  Heading(root, look, "Title", title, kCenter, {0, 440}, {1000, 180}, 130);
  // Buttons are 180 tall and 220 apart, which leaves gaps of 40: three of them sit at 160, -60 and
  // -280. The column grows downwards without shrinking, so a longer list needs a smaller step or
  // height.
  float y = 160;
  for (size_t i = 0; i < buttons.size(); ++i) {
    ButtonLayout& b = buttons[i].layout;
    b.pos = {0, y};
    b.size = {720, 180};
    // The list's order picks the highlighted button: the first entry, at the top of the column.
    b.primary = i == 0;
    y -= 220;
  }
}

void CompletedBanner(GameObject& banner, const Look& look) {
  // The backing reaches 150 above and below the centre. The heading spans 5 to 135, so a taller
  // heading or a larger offset soon leaves the backing.
  Box(banner, "Backing", kCenter, {0, 0}, {1000, 300}, look.banner, look.shape, look.corner * 2);
  // Sized so the longest translation keeps to one line on the backing.
  Heading(banner, look, "Title", "Level Completed!", kCenter, {0, 70}, {960, 130}, 86);
  BannerToppled(banner, look, kCenter, {0, -20});
  Stars(banner, look, kCenter, {0, -95}, 90);
}

void CompletedButtons(ButtonLayout&, ButtonLayout&) {}

// Matched by position to FamilyLayout's fields, so the functions must stay in this order.
constexpr FamilyLayout kLayout{MainMenu, Hud, Modal, CompletedBanner, CompletedButtons};

}  // namespace

PanelFamily RunnerFamily() {
  return {UI_TYPE::Runner,
          "Runner",
          "runner",
          &VortanUIManager::_runnerPanels,
          "_runnerPanels",
          PanelOpsOf<RunnerPanel>(),
          &kLook,
          [](const Ref<UIInputManager>& input, bool adminButton) {
            // MainMenuPanel is named again in the last lambda below. The two must stay the same
            // type, or that lookup would ask the manager for a panel this family does not build.
            return FamilyScreens<MainMenuPanel, SettingsPanel, RunnerTutorialPanel, GamePlayPanel, PausePanel,
                                 RetryPanel, LevelCompletedPanel, LevelFailedPanel>::Make("Runner", kLook, kLayout,
                                                                                          input, adminButton);
          },
          [](const VortanUIManager& m) -> engine::Component* { return m.GetPanel<MainMenuPanel>(); }};
}
