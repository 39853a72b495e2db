// Where the game's data will not be kept (a browser without working storage), the game says
// so once, over the screen in front, in the player's language, readable at phone size, and
// the banner goes after a few seconds.
#include "engine/ui/draw_list.h"
#include "engine/ui/rect_transform.h"
#include "game_test_support.h"
#include "ui/localisation.h"
#include "ui/storage_notice.h"
#include "ui_probe.h"

namespace l10n = localisation;

namespace {

// The notice's text as drawn this frame, if it is.
std::optional<ui_probe::Shown> ShownNotice(engine::Scene& scene, ui_probe::Fonts& fonts,
                                           std::vector<engine::ui::DrawItem>& items) {
  items = engine::ui::BuildDrawList(scene);
  for (const ui_probe::Shown& t : ui_probe::ShownTexts(items, fonts))
    if (t.name.find("StorageNoticeText") != std::string::npos) return t;
  return std::nullopt;
}

}  // namespace

TEST(StorageNotice, SaysOnceInThePlayersLanguageThatProgressWillNotBeKept) {
  for (const l10n::Language language : ShippedLanguages()) {
    GameWorld w(UI_TYPE::Runner, 1);
    l10n::SetStoredLanguage(static_cast<int>(language));
    engine::Screen::SetSize(720, 1280);
    auto* notice = w.scene->FindObjectOfType<StorageNotice>();
    ASSERT_TRUE(notice);
    bool lost = false;
    notice->lost = [&lost] { return lost; };
    ui_probe::Fonts fonts;
    std::vector<engine::ui::DrawItem> items;
    w.scene->RunFrames(30);
    EXPECT_FALSE(notice->showing()) << "kept data: nothing to say";
    EXPECT_FALSE(ShownNotice(*w.scene, fonts, items));

    lost = true;
    w.scene->RunFrames(2);
    ASSERT_TRUE(notice->showing());
    std::string want;
    ASSERT_TRUE(l10n::Translate(StorageNotice::kText, language, want));
    EXPECT_EQ(notice->said(), want) << l10n::Code(language);
    const auto shown = ShownNotice(*w.scene, fonts, items);
    ASSERT_TRUE(shown) << "drawn over the menu";
    EXPECT_GE(shown->emPixels, 28) << "readable on a phone";
    EXPECT_GE(ui_probe::LowestContrast(items, *shown), 4.5f);
    EXPECT_FALSE(shown->brokenWord);
    const engine::ui::Rect screen{{0, 0}, {720, 1280}};
    EXPECT_TRUE(ui_probe::Inside(shown->ink, screen));
    EXPECT_TRUE(ui_probe::Inside(shown->ink, engine::ui::RectTransform::ScreenRectOf(*w.scene->Find("StorageNoticeBanner"))))
        << "the words stay on their banner";

    // A few seconds of real time, then gone, and never again while the data stays lost.
    w.scene->RunFrames(60 * 7);
    EXPECT_TRUE(notice->showing());
    w.scene->RunFrames(60 * 2);
    EXPECT_FALSE(notice->showing());
    w.scene->RunFrames(60 * 3);
    EXPECT_FALSE(notice->showing());
    EXPECT_FALSE(ShownNotice(*w.scene, fonts, items));

    // Lost from its very first frame (a browser without storage at all): the words are the
    // player's language already then.
    auto& early = w.scene->CreateGameObject("EarlyNotice").AddComponent<StorageNotice>();
    early.lost = [] { return true; };
    w.scene->RunFrames(1);
    EXPECT_EQ(early.said(), want) << l10n::Code(language);
  }
}
