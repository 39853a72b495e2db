// What a player sees of the level select, rendered: the open tile in the family's colour with
// its number, the locked ones dark under a padlock. Writes level_select_<family>.png into the
// working directory for a person to look at.
#include <memory>
#include <vector>

#include "engine/ui/rect_transform.h"
#include "game_test_support.h"
#include "offscreen_frame.h"
#include "ui/family_style.h"
#include "ui/level_select.h"

namespace {

constexpr int kW = 540, kH = 960;

struct LevelSelectLook : testing::Test {
  void SetUp() override {
    if (!frame.Open(kW, kH)) GTEST_SKIP() << "no display";
    renderer = frame.renderer.get();
  }
  // The colour at the centre of a named UI object (the frame is read top row first, screen
  // points count from the bottom).
  engine::Color At(const std::vector<uint8_t>& rgba, engine::Scene& scene, const char* name) {
    engine::GameObject* go = scene.Find(name);
    EXPECT_TRUE(go) << name;
    if (!go) return {};
    const engine::Vec2 c = engine::ui::RectTransform::ScreenRectOf(*go).center();
    return Pixel(rgba, c);
  }
  static engine::Color Pixel(const std::vector<uint8_t>& rgba, engine::Vec2 p) {
    const size_t i = (static_cast<size_t>(kH - 1 - static_cast<int>(p.y)) * kW + static_cast<size_t>(p.x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1};
  }
  OffscreenFrame frame;
  engine::render::Renderer* renderer = nullptr;
};

float Distance(engine::Color a, engine::Color b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

}  // namespace

TEST_F(LevelSelectLook, OpenTilesInTheFamilysColourLockedOnesDark) {
  for (const PanelFamily& registered : PanelFamilies()) {
    const UI_TYPE family = registered.type;
    SCOPED_TRACE(static_cast<int>(family));
    GameWorld w(family);
    engine::Screen::SetSize(kW, kH);
    w.scene->RunFrames(5);
    ASSERT_TRUE(w.shell.Tap("LevelsButton"));
    w.scene->RunFrames(5);
    renderer->Render(*w.scene, kW, kH);
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(renderer->ReadPixels(rgba, width, height));
    ASSERT_EQ(width, kW);
    const std::string names[] = {"runner", "race", "casual"};
    renderer->SaveScreenshot("level_select_" + names[static_cast<int>(family)] + ".png");
    const family_style::Style& style = family_style::Of(family);
    // Beside the number, the open tile shows the family's primary colour.
    engine::GameObject* tile = w.scene->Find("LevelTile1");
    ASSERT_TRUE(tile);
    const engine::ui::Rect r = engine::ui::RectTransform::ScreenRectOf(*tile);
    const engine::Color open = Pixel(rgba, {r.min.x + r.size.x * 0.12f, r.min.y + r.size.y * 0.5f});
    EXPECT_LT(Distance(open, style.primary), 0.1f);
    // The locked tile's padlock body is the card's text colour, on a dark face.
    EXPECT_LT(Distance(At(rgba, *w.scene, "Body"), style.cardText), 0.1f);
    EXPECT_GT(Distance(At(rgba, *w.scene, "Body"), open), 0.2f);
  }
}

// A long list scrolled so that the first row of tiles lies under the title: the mask on the
// list cuts the tiles at its edge, so the title's pixels stay exactly as they were.
TEST_F(LevelSelectLook, TilesScrolledUnderTheTitleLeaveItsPixelsAlone) {
  const std::string src = std::getenv("TOPPLE_SOURCE_DIR");
  std::vector<topple::LevelLoadResult> levels;
  const topple::LevelLoadResult first = topple::LoadLevelFile(src + "/levels/" + "01_first_steps.json");
  ASSERT_TRUE(first.level) << first.error;
  for (int i = 0; i < 30; ++i) levels.push_back(first);
  for (const PanelFamily& registered : PanelFamilies()) {
    const UI_TYPE family = registered.type;
    SCOPED_TRACE(static_cast<int>(family));
    GameWorld w(family, 1, [](topple::GameSettings& s) { s.unlockAllLevels = true; }, levels);
    engine::Screen::SetSize(kW, kH);
    w.scene->RunFrames(5);
    ASSERT_TRUE(w.shell.Tap("LevelsButton"));
    w.scene->RunFrames(5);
    auto* select = w.scene->FindObjectOfType<LevelSelect>();
    ASSERT_TRUE(select);
    auto frameAt = [&](float scroll) {
      select->ScrollTo(scroll);
      renderer->Render(*w.scene, kW, kH);
      std::vector<uint8_t> rgba;
      int width = 0, height = 0;
      EXPECT_TRUE(renderer->ReadPixels(rgba, width, height));
      return rgba;
    };
    engine::Transform* titleObject = w.scene->Find("LevelSelectScreen")->transform().Find("Title");
    ASSERT_TRUE(titleObject);
    const engine::ui::Rect title = engine::ui::RectTransform::ScreenRectOf(titleObject->gameObject());
    const std::vector<uint8_t> before = frameAt(0);
    // The scroll (canvas units) that brings the first tile's centre onto the title's.
    engine::Vec2 unit{1, 1};
    const float tileY = engine::ui::RectTransform::ScreenRectOf(select->Tile(1)->gameObject(), &unit).center().y;
    const std::vector<uint8_t> after = frameAt((title.center().y - tileY) / unit.y);
    const std::string names[] = {"runner", "race", "casual"};
    renderer->SaveScreenshot("level_select_scrolled_" + names[static_cast<int>(family)] + ".png");
    const engine::ui::Rect tile = engine::ui::RectTransform::ScreenRectOf(select->Tile(1)->gameObject());
    ASSERT_GT(tile.Intersection(title).size.y, title.size.y * 0.5f) << "the first row lies under the title";
    auto changedIn = [&](const engine::ui::Rect& r) {
      int changed = 0;
      for (int y = static_cast<int>(r.min.y); y < static_cast<int>(r.max().y); ++y)
        for (int x = static_cast<int>(r.min.x); x < static_cast<int>(r.max().x); ++x)
          changed += Distance(Pixel(before, {float(x), float(y)}), Pixel(after, {float(x), float(y)})) > 0.02f;
      return changed;
    };
    EXPECT_EQ(changedIn(title), 0);
    const engine::ui::Rect view = engine::ui::RectTransform::ScreenRectOf(*w.scene->Find("LevelViewport"));
    EXPECT_GT(changedIn(view), 1000) << "the list itself moved";
  }
}
