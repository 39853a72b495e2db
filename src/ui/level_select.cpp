#include "ui/level_select.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime/input.h"
#include "engine/runtime/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/family_style.h"
#include "ui/scroll_view.h"
#include "shell/game_progress.h"
#include "shell/game_states.h"
#include "shell/settings_access.h"
#include "shell/ui_input_manager.h"
#include "shell/vortan_level_manager.h"

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vec2;
namespace ui = engine::ui;

namespace level_select {

std::string CompletedKey(int levelId) { return game_progress::CompletedKey(levelId); }

bool Completed(int levelId) { return game_progress::CompletedOnce(levelId); }

int BestStars(int levelId) {
  return std::clamp(shell::GetSettingsInt(game_progress::BestStarsKey(levelId)), 0, 3);
}

bool Unlocked(int levelId, int currentLevelId, bool unlockAll) {
  return unlockAll || levelId <= 1 || levelId == currentLevelId || Completed(levelId - 1);
}

}  // namespace level_select

namespace {

// Canvas units.
constexpr Vec2 kViewport{900, 1180};
constexpr float kTile = 260, kColumnStep = 300, kRowStep = 320, kTopGap = 160;
constexpr int kColumns = 3;

using family_style::Child;
using family_style::Rect;

ui::Image& Shape(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, Color color, ui::ImageShape shape,
                 float corner = 0) {
  return family_style::Box(parent, name, {0.5f, 0.5f}, pos, size, color, shape, corner);
}

// A padlock drawn from shapes: a ring over a body.
GameObject& Lock(GameObject& parent, Color body, Color hole) {
  GameObject& lock = Child(parent, "Lock");
  Rect(lock).Place({0.5f, 0.5f}, {0, 10}, {110, 130});
  Shape(lock, "Shackle", {0, 25}, {76, 76}, body, ui::ImageShape::Circle);
  Shape(lock, "ShackleHole", {0, 25}, {44, 44}, hole, ui::ImageShape::Circle);
  Shape(lock, "Body", {0, -25}, {100, 74}, body, ui::ImageShape::RoundedRectangle, 14);
  return lock;
}

using family_style::MainMenu;
UI_TYPE Family() { return family_style::Current(); }

// The menu's levels button: a star, the counterpart of each family's gear, clear of the
// runner and his stack in the middle of the screen.
family_style::ButtonDesc LevelsButton(UI_TYPE family) {
  const family_style::Style& style = family_style::Of(family);
  family_style::ButtonDesc b{"LevelsButton", "", ui::Icon::Star};
  b.spoken = "Levels";
  b.anchor = style.levelsAnchor;
  b.pos = style.levelsPos;
  b.size = {150, 150};
  b.round = style.roundButtons;
  return b;
}

}  // namespace

// Both subscriptions are tied to this component's lifetime.
void LevelSelect::Awake() { VortanLevelManager::On_LevelCompleted.Add(this, &LevelSelect::LevelCompleted); }

void LevelSelect::LevelCompleted() {
  auto levels = VortanLevelManager::Instance();
  if (levels && levels->currentLevel) shell::SetSettingsInt(level_select::CompletedKey(levels->currentLevel->levelId), 1);
}

void LevelSelect::Start() {
  GameObject* menu = MainMenu();
  if (!menu || screen_) return;
  Build(*menu);
  // Leaving the menu (a level chosen, play pressed) closes the screen for next time.
  SubscribeToState<&LevelSelect::Hide>(MainMenuState::Instance, &MainMenuState::MainMenu_OnExited, this);
}

void LevelSelect::Build(GameObject& menu) {
  const UI_TYPE family = Family();
  const family_style::Style& style = family_style::Of(family);
  family_style::MakeButton(menu, family, LevelsButton(family), "LevelSelect.Show", [this] { Show(); }, this);
  // The family's settings panel opens over the new button, as over the rest of the menu.
  if (engine::Transform* settings = menu.transform().Find("SettingsPanel"))
    family_style::BringToFront(settings->gameObject());

  GameObject& screen = Child(menu, "LevelSelectScreen");
  Rect(screen).Fill();
  // The backdrop takes every tap that misses a tile, so nothing behind it starts the level.
  screen.AddComponent<ui::Image>().color = Color(style.dim.r, style.dim.g, style.dim.b, std::max(style.dim.a, 0.7f));
  // Opaque: the screen it opens over must not show through its rows.
  Shape(screen, "Card", {0, 0}, {960, 1660}, Color(style.card.r, style.card.g, style.card.b, 1), style.shape, style.corner * 1.5f);
  GameObject& title = Child(screen, "Title");
  Rect(title).Place({0.5f, 0.5f}, {0, 710}, {860, 130});
  auto& titleText = title.AddComponent<ui::Text>();
  titleText.text = family_style::Caption(family, "Choose a level");
  titleText.fontSize = 100;
  titleText.color = style.cardText;
  titleText.fontStyle = style.titleStyle;

  // Tiles scrolled past the viewport's edges are cut there: they neither draw over the title
  // and the close button nor take their taps.
  ScrollView& view = ScrollView::Make(Child(screen, "LevelViewport"), {0, -10}, kViewport, "LevelList");
  GameObject& content = *view.content();
  view_ = Ref<ScrollView>(&view);

  auto levels = VortanLevelManager::Instance();
  const int count = levels ? static_cast<int>(levels->levels.size()) : 0;
  const int rows = (count + kColumns - 1) / kColumns;
  // A gap above the first row and below the last.
  view.SetContentHeight(rows > 0 ? 2 * kTopGap + kRowStep * static_cast<float>(rows - 1) : 0);
  UIInputManager* relay = input.get();
  for (int i = 0; i < count; ++i) {
    const int id = i + 1;
    const int row = i / kColumns, column = i % kColumns;
    family_style::ButtonDesc d{"LevelTile" + std::to_string(id), std::to_string(id)};
    d.anchor = {0.5f, 1};
    d.pos = {(static_cast<float>(column) - 1) * kColumnStep, -(kTopGap + kRowStep * static_cast<float>(row)) + kTile / 2};
    d.size = {kTile, kTile};
    d.primary = true;
    d.spoken = "Level " + std::to_string(id);
    ButtonParts& tile = family_style::MakeButton(content, family, d, "LevelSelect.Choose",
                                                 [this, id] { Choose(id); }, this);
    // Then play, as the play button would: scene data on the tile, through the relay.
    if (relay) tile.button->onClick.AddPersistent(*relay, "UIInputManager.PlayButton", [relay] { relay->PlayButton(); });
    // The number sits high, the stars low.
    if (ui::Text* caption = tile.caption.get())
      Rect(caption->gameObject()).Place({0.5f, 0.5f}, {0, 30}, {kTile, kTile * 0.6f});
    TileRefs refs;
    refs.levelId = id;
    refs.parts = Ref<ButtonParts>(&tile);
    for (int s = 0; s < 3; ++s) {
      ui::Image& star = Shape(tile.gameObject(), "TileStar" + std::to_string(s), {(s - 1) * 62.0f, -78}, {56, 56},
                              style.muted, ui::ImageShape::Rectangle);
      star.icon = ui::Icon::Star;
      refs.stars.push_back(Ref<ui::Image>(&star));
    }
    refs.lock = Ref<GameObject>(&Lock(tile.gameObject(), style.cardText, style.muted));
    tiles_.push_back(std::move(refs));
  }

  family_style::ButtonDesc close{"LevelSelectClose", "Close"};
  close.pos = {0, -720};
  close.size = {560, 150};
  family_style::MakeButton(screen, family, close, "LevelSelect.Hide", [this] { Hide(); }, this);
  screen_ = Ref<GameObject>(&screen);
  screen.SetActive(false);
}

void LevelSelect::Show() {
  if (!screen_) return;
  Refresh();
  // Open at the level in play, so the next one to play is in view.
  auto levels = VortanLevelManager::Instance();
  const int current = levels && levels->currentLevel ? levels->currentLevel->levelId : 1;
  ScrollTo(kRowStep * static_cast<float>((current - 1) / kColumns) - kViewport.y / 2 + kTopGap);
  family_style::BringToFront(*screen_);
  screen_->SetActive(true);
}

void LevelSelect::Hide() {
  if (screen_) screen_->SetActive(false);
}

bool LevelSelect::shown() const { return screen_ && screen_->activeInHierarchy(); }

float LevelSelect::scroll() const { return view_ ? view_->scroll() : 0; }

float LevelSelect::maxScroll() const { return view_ ? view_->maxScroll() : 0; }

void LevelSelect::ScrollTo(float units) {
  if (view_) view_->ScrollTo(units);
}

void LevelSelect::Reveal(const ui::Button& tile) {
  if (view_) view_->Reveal(tile.gameObject());
}

ui::Button* LevelSelect::CurrentTile() const {
  auto levels = VortanLevelManager::Instance();
  return Tile(levels && levels->currentLevel ? levels->currentLevel->levelId : 1);
}

ui::Button* LevelSelect::Tile(int levelId) const {
  for (const TileRefs& t : tiles_)
    if (t.levelId == levelId) return t.parts ? t.parts->button.get() : nullptr;
  return nullptr;
}

void LevelSelect::Refresh() {
  auto levels = VortanLevelManager::Instance();
  const int current = levels && levels->currentLevel ? levels->currentLevel->levelId : 1;
  const family_style::Style& style = family_style::Of(Family());
  for (TileRefs& t : tiles_) {
    ButtonParts* tile = t.parts.get();
    ui::Button* button = tile ? tile->button.get() : nullptr;
    if (!button) continue;
    std::shared_ptr<Level> level =
        levels && t.levelId <= static_cast<int>(levels->levels.size()) ? levels->levels[t.levelId - 1] : nullptr;
    const bool open = level && level->standIn.empty() && level_select::Unlocked(t.levelId, current, unlockAll);
    button->interactable = open;
    if (t.lock) t.lock->SetActive(!open);
    const Color face = open ? style.primary : Color(style.muted.r, style.muted.g, style.muted.b, 1);
    if (ui::Image* img = tile->face.get()) img->color = face;
    if (ui::Image* lip = tile->lip.get()) lip->color = Color(face.r * 0.7f, face.g * 0.7f, face.b * 0.7f, 1);
    if (ui::Text* caption = tile->caption.get()) caption->gameObject().SetActive(open);
    const int stars = level_select::BestStars(t.levelId);
    for (size_t s = 0; s < t.stars.size(); ++s)
      if (ui::Image* star = t.stars[s].get()) {
        star->gameObject().SetActive(open);
        star->color = static_cast<int>(s) < stars ? style.accent : Color(1, 1, 1, 0.35f);
      }
  }
}

void LevelSelect::Choose(int levelId) {
  Hide();
  if (auto levels = VortanLevelManager::Instance()) levels->PlayLevel(levelId);
}
