// Every text a player reads on every screen of every panel family, in every language, laid
// out at phone sizes and in a wide window (letterboxed to portrait): each stays on the screen and inside its button,
// no two overlap, and nothing of the UI covers the score over the runner while it is read.
// Texts are measured by their glyphs, as the renderer lays them out, not by their boxes.
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/spoken_controls.h"
#include "game_test_support.h"
#include "gameplay/finish_brain.h"
#include "level/level_file.h"
#include "shell/player_options.h"
#include "ui/game_options_panel.h"
#include "ui/localisation.h"
#include "ui_probe.h"

namespace {

namespace ui = engine::ui;
using ui_probe::Fonts;
using ui_probe::Inside;
using ui_probe::Meet;
using ui_probe::Shown;
using ui_probe::ShownTexts;
using ui_probe::ScoreLabel;
using ui_probe::Covers;

bool TapAndWait(GameWorld& w, const char* button, int frames = 30) {
  if (!w.shell.Tap(button)) return false;
  w.scene->RunFrames(frames);
  return true;
}

// Ends the level in play won or lost and waits for its panel to settle.
bool EndLevel(GameWorld& w, bool won) {
  won ? w.shell.levelManager->Success() : w.shell.levelManager->Fail();
  w.scene->RunFrames(150);
  return true;
}

// A restarted level may wait on the menu for its play button.
bool PlayIfAsked(GameWorld& w) {
  if (const auto* play = w.shell.FindButton(shell_buttons::kPlay); play && play->gameObject().activeInHierarchy())
    TapAndWait(w, shell_buttons::kPlay, 10);
  return true;
}

// The screens in the order one world walks them: each step backs out of the screen before it
// as a player would and opens its own.
struct Screen {
  const char* name;
  std::function<bool(GameWorld&)> reach;  // from the screen before; false when it could not
  bool scoreRead;  // the score over the runner is meant to be read here
  // A screen opened over another: what the player sees lies under this object (the one below
  // is hidden, or behind a dim backdrop that also takes its taps). Null for a screen of its own.
  const char* over = nullptr;
};

const Screen kScreens[] = {
    {"main menu", [](GameWorld&) { return true; }, true},
    {"settings", [](GameWorld& w) { return TapAndWait(w, shell_buttons::kSettings); }, false, "SettingsPanel"},
    {"more options", [](GameWorld& w) { return TapAndWait(w, "MoreOptionsButton"); }, false, "GameOptionsScreen"},
    {"level select",
     [](GameWorld& w) {
       return TapAndWait(w, "GameOptionsClose") && TapAndWait(w, shell_buttons::kSettingsClose) &&
              TapAndWait(w, "LevelsButton");
     },
     false, "LevelSelectScreen"},
    {"HUD",
     [](GameWorld& w) { return TapAndWait(w, "LevelSelectClose") && TapAndWait(w, shell_buttons::kPlay, 10); },
     true},
    {"pause", [](GameWorld& w) { return TapAndWait(w, shell_buttons::kPause); }, false, "Pause(Clone)"},
    {"try again", [](GameWorld& w) { return TapAndWait(w, shell_buttons::kRetry); }, false, "Retry(Clone)"},
    {"failed",
     [](GameWorld& w) { return TapAndWait(w, shell_buttons::kRestartLevel) && PlayIfAsked(w) && EndLevel(w, false); },
     false, "LevelFailed(Clone)"},
    {"completed",
     [](GameWorld& w) {
       return TapAndWait(w, shell_buttons::kRestartLevel) && PlayIfAsked(w) && EndLevel(w, true);
     },
     false, "LevelCompleted(Clone)"},
};

// Walks every screen of one family in one language in a single world (building a world is
// most of the cost), showing each at every text size; `probe` looks at what is in front.
void WalkScreens(const PanelFamily& family, localisation::Language language,
                 const std::function<void(GameWorld&, const Screen&, int textSize)>& probe) {
  GameWorld w(family.type, 1, [language](topple::GameSettings&) {
    localisation::SetStoredLanguage(static_cast<int>(language));
    player_options::SetTextSize(100);
  });
  engine::Screen::SetSize(720, 1280);
  w.scene->RunFrames(30);
  for (const Screen& screen : kScreens) {
    SCOPED_TRACE(testing::Message() << family.name << " " << screen.name << " in " << localisation::Code(language));
    engine::Screen::SetSize(720, 1280);
    player_options::SetTextSize(100);
    ASSERT_TRUE(screen.reach(w)) << "reaching " << screen.name;
    for (int textSize : player_options::kTextSizes) {
      engine::Screen::SetSize(720, 1280);
      player_options::SetTextSize(textSize);
      // The options rows show the size chosen, in the player's language (put on by the next frame).
      if (auto* options = w.scene->FindObjectOfType<GameOptionsPanel>(); options && options->shown()) {
        options->Show();
        w.scene->RunFrames(1);
      }
      probe(w, screen, textSize);
    }
  }
  engine::Screen::SetSize(720, 1280);
  player_options::SetTextSize(100);
}

}  // namespace

TEST(PanelLayout, EveryShownTextStaysOnTheScreenInsideItsButtonAndClearOfTheOthers) {
  Fonts fonts;
  ASSERT_TRUE(fonts.regular.loaded() && fonts.bold.loaded());
  struct Size {
    int width, height;
  };
  // A wide window shows the game letterboxed to portrait: the game sees the view inside it.
  // The larger text sizes on the phone (the first).
  const Size sizes[] = {{720, 1280}, {1080, 1920}, {1280, 720}};
  int checked = 0;
  for (localisation::Language language : ShippedLanguages())
    for (const PanelFamily& panelFamily : PanelFamilies())
      WalkScreens(panelFamily, language, [&](GameWorld& w, const Screen& screen, int textSize) {
        for (const Size& size : sizes) {
          if (textSize != 100 && &size != &sizes[0]) continue;
          SCOPED_TRACE(testing::Message() << "at " << size.width << "x" << size.height << ", text " << textSize << "%");
          const engine::render::ViewRect view = engine::render::FitAspect(size.width, size.height);
          engine::Screen::SetSize(view.width, view.height);
          const ui::Rect screenRect = ui::Canvas::Viewport();
          std::vector<Shown> texts = ShownTexts(*w.scene, fonts);
          ASSERT_FALSE(texts.empty());
          for (const Shown& t : texts) {
            EXPECT_TRUE(Inside(t.ink, screenRect)) << t.name << " leaves the screen";
            if (t.button) {
              EXPECT_TRUE(Inside(t.ink, t.buttonRect)) << t.name << " leaves its button";
            }
          }
          for (size_t a = 0; a < texts.size(); ++a)
            for (size_t b = a + 1; b < texts.size(); ++b)
              EXPECT_FALSE(Meet(texts[a].ink, texts[b].ink)) << texts[a].name << " overlaps " << texts[b].name;
          // A screen over another hides or dims the one below: nothing of it shows or takes a tap.
          if (screen.over && &size == &sizes[0]) {
            const std::string root = std::string(screen.over) + "/";
            for (const Shown& t : texts) EXPECT_NE(t.name.find(root), std::string::npos) << t.name << " shows through";
            for (const ui_probe::Target& b : ui_probe::ShownTargets(ui::BuildDrawList(*w.scene)))
              EXPECT_NE((b.name + "/").find(root), std::string::npos) << b.name << " shows through";
          }
          if (screen.scoreRead)
            if (const auto score = ScoreLabel(fonts)) {
              for (const auto& [name, rect] : Covers(*w.scene))
                EXPECT_FALSE(Meet(score->ink, rect)) << name << " covers " << score->name;
              for (const Shown& t : texts)
                EXPECT_FALSE(Meet(score->ink, t.ink)) << t.name << " overlaps " << score->name;
            }
          checked += static_cast<int>(texts.size());
        }
      });
  EXPECT_GT(checked, 1000) << "the walk reached the panels";
}

// The stack, and with it the score over it, stands taller on later levels: the menu leaves it
// clear on every shipped level.
TEST(PanelLayout, TheMenuLeavesTheScoreClearOnEveryLevel) {
  Fonts fonts;
  ASSERT_TRUE(fonts.regular.loaded());
  const int levels = [] {
    GameWorld probe;
    return static_cast<int>(probe.shell.levelManager->levels.size());
  }();
  for (const PanelFamily& family : PanelFamilies())
    for (int level = 1; level <= levels; ++level) {
      SCOPED_TRACE(testing::Message() << family.name << ", level " << level);
      GameWorld w(family.type, level);
      engine::Screen::SetSize(720, 1280);
      w.scene->RunFrames(30);
      const auto score = ScoreLabel(fonts);
      ASSERT_TRUE(score);
      for (const auto& [name, rect] : Covers(*w.scene))
        EXPECT_FALSE(Meet(score->ink, rect)) << name << " covers " << score->name;
      for (const Shown& t : ShownTexts(*w.scene, fonts))
        EXPECT_FALSE(Meet(score->ink, t.ink)) << t.name << " overlaps " << score->name;
    }
}

// Every text on every screen, in every family and language, as a player at 720x1280 (a
// 360 dp phone) reads it: 4.5:1 against what is behind its glyphs (3:1 for large text), the
// 3D scene behind the UI taken as anything from black to white; an em of 28 px or more; no
// word split between lines, none running into a button it is not the caption of. Every button
// a tap reaches is 48 dp or more each way, 8 dp clear of the others, and has a name a screen
// reader can say.
TEST(PanelLayout, EveryShownTextReadsAndEveryTargetTakesAThumb) {
  Fonts fonts;
  ASSERT_TRUE(fonts.regular.loaded() && fonts.bold.loaded());
  constexpr float kDpPerPixel = 0.5f;
  constexpr float kSmallestEm = 28, kTarget = 96, kTargetGap = 16;  // pixels
  int checked = 0;
  int full = 0;  // texts drawn at the whole of the chosen size
  for (localisation::Language language : ShippedLanguages())
    for (const PanelFamily& panelFamily : PanelFamilies())
      WalkScreens(panelFamily, language, [&](GameWorld& w, const Screen&, int textSize) {
        SCOPED_TRACE(testing::Message() << "text " << textSize << "%");
        const std::vector<ui::DrawItem> items = ui::BuildDrawList(*w.scene);
        for (const Shown& t : ShownTexts(items, fonts)) {
          const float needed = ui_probe::Large(t, kDpPerPixel) ? 3.0f : 4.5f;
          const float contrast = ui_probe::LowestContrast(items, t);
          EXPECT_GE(contrast, needed) << t.name << " reads at " << contrast << ":1";
          EXPECT_GE(t.emPixels, kSmallestEm) << t.name << " is " << t.emPixels << " px";
          EXPECT_FALSE(t.brokenWord) << t.name << " splits a word";
          EXPECT_GE(t.emPixels, t.laidOutEm - 0.01f) << t.name << " is drawn under its own size";
          full += t.emPixels >= t.laidOutEm * static_cast<float>(textSize) / 100 - 0.01f;
          ++checked;
        }
        const std::vector<ui_probe::Target> targets = ui_probe::ShownTargets(items);
        for (const Shown& t : ShownTexts(items, fonts))
          for (const ui_probe::Target& b : targets)
            if (b.button != t.button) {
              EXPECT_FALSE(Meet(t.ink, b.rect)) << t.name << " runs into " << b.name;
            }
        for (size_t a = 0; a < targets.size(); ++a) {
          // A screen reader says what it does: a word, not the object's name.
          const std::string name = SpokenControls::NameOf(*targets[a].button);
          EXPECT_NE(name, targets[a].button->gameObject().name()) << targets[a].name << " has no name";
          const ui::Rect& r = targets[a].rect;
          EXPECT_GE(std::min(r.size.x, r.size.y), kTarget - 0.5f)
              << targets[a].name << " is " << r.size.x << "x" << r.size.y << " px";
          // Apart where a tap lands: a row half out of its list is hidden under what is past it.
          const ui::Rect& v = targets[a].visible;
          for (size_t b = a + 1; b < targets.size(); ++b) {
            const ui::Rect& o = targets[b].visible;
            const float gap = std::max({o.min.x - v.max().x, v.min.x - o.max().x, o.min.y - v.max().y,
                                        v.min.y - o.max().y});
            EXPECT_GE(gap, kTargetGap - 0.5f) << targets[a].name << " is " << gap << " px from " << targets[b].name;
          }
        }
      });
  EXPECT_GT(checked, 600) << "the walk reached the panels";
  std::cout << full << " of " << checked << " texts at the whole of the chosen size\n";
}

// The toppled counter stands over the falling line: on its plate it reads over the lightest
// and darkest of the scene, in every family, language and text size; the plate goes with it.
TEST(PanelLayout, TheToppledCounterReadsOverTheSceneOnItsPlate) {
  Fonts fonts;
  ASSERT_TRUE(fonts.regular.loaded() && fonts.bold.loaded());
  const std::string json = R"({"name": "Short", "startDominoes": 8, "path": {"points": [[0,0,0],[0,0,80]]},
      "finishAt": 40})";
  for (int textSize : {100, 150})
    for (localisation::Language language : ShippedLanguages())
      for (UI_TYPE family : {UI_TYPE::Runner, UI_TYPE::Race, UI_TYPE::Casual}) {
        SCOPED_TRACE(testing::Message() << "family " << static_cast<int>(family) << " in "
                                        << localisation::Code(language) << ", text " << textSize << "%");
        std::vector<topple::LevelLoadResult> levels{topple::ParseLevel(json, "short.json")};
        ASSERT_TRUE(levels[0].level) << levels[0].error;
        GameWorld w(family, 1, [language, textSize](topple::GameSettings&) {
          localisation::SetStoredLanguage(static_cast<int>(language));
          player_options::SetTextSize(textSize);
        }, levels);
        engine::Screen::SetSize(720, 1280);
        ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
        w.scene->RunFrames(2);
        engine::GameObject* counterAt = w.scene->Find(shell_widgets::kToppled);
        engine::GameObject* plateAt = w.scene->Find("ToppledPlate");
        ASSERT_TRUE(counterAt && plateAt);
        auto* counter = counterAt->GetComponent<ui::Text>();
        auto* plate = plateAt->GetComponent<ui::Image>();
        ASSERT_TRUE(counter && plate);
        EXPECT_EQ(plate->color.a, 0) << "no plate before the count";
        w.Down();
        ASSERT_TRUE(w.scene->RunUntil([] { return FinishBrain::Instance()->waitingForTap(); }, 60 * 20));
        w.Up();
        w.scene->RunFrames(1);
        w.Down();
        w.scene->RunFrames(1);
        w.Up();
        ASSERT_TRUE(w.scene->RunUntil([&] { return counter->color.a > 0.99f; }, 60 * 5));
        w.scene->RunFrames(1);
        EXPECT_GT(plate->color.a, 0.9f);
        const std::vector<ui::DrawItem> items = ui::BuildDrawList(*w.scene);
        bool seen = false;
        const std::vector<Shown> texts = ShownTexts(items, fonts);
        for (const Shown& t : texts) {
          if (t.name.find(shell_widgets::kToppled) == std::string::npos) continue;
          seen = true;
          const float needed = ui_probe::Large(t, 0.5f) ? 3.0f : 4.5f;
          EXPECT_GE(ui_probe::LowestContrast(items, t), needed) << t.name;
          EXPECT_TRUE(Inside(t.ink, ui::RectTransform::ScreenRectOf(plate->gameObject()))) << t.name << " off its plate";
          for (const Shown& o : texts)
            if (&o != &t) {
              EXPECT_FALSE(Meet(t.ink, o.ink)) << t.name << " overlaps " << o.name;
            }
        }
        EXPECT_TRUE(seen) << "the counter showed";
      }
}
