// Every text a player reads on every screen of every panel family, in every language, laid
// out at phone sizes and in a wide window (letterboxed to portrait): each stays on the screen and inside its button,
// no two overlap, and nothing of the UI covers the score over the runner while it is read.
// Texts are measured by their glyphs, as the renderer lays them out, not by their boxes.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/render/painter2d.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "engine/ui/button.h"
#include "engine/ui/draw_list.h"
#include "game_test_support.h"
#include "gameplay/player_base.h"
#include "ui/localisation.h"

namespace {

namespace ui = engine::ui;
using engine::render::Font;

struct Shown {
  std::string name;     // the text, and where it sits
  ui::Rect ink;         // its glyphs on screen (pixels)
  const ui::Button* button = nullptr;  // the button it is the caption of, if any
  ui::Rect buttonRect;
};

std::string Where(const engine::GameObject& go) {
  std::string path = go.name();
  for (const engine::Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
  return path;
}

// The glyphs' ink: their quads less the distance field's margin (`pad` pixels).
ui::Rect Bounds(const std::vector<engine::render::Painter2D::Shape>& shapes, float pad) {
  engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  for (const auto& s : shapes) {
    lo = glm::min(lo, s.centre - s.half + pad);
    hi = glm::max(hi, s.centre + s.half - pad);
  }
  return hi.x < lo.x ? ui::Rect{} : ui::Rect{lo, hi - lo};
}

bool Meet(const ui::Rect& a, const ui::Rect& b, float slack = 1) {
  const ui::Rect i = a.Intersection(b);
  return i.size.x > slack && i.size.y > slack;
}

bool Inside(const ui::Rect& inner, const ui::Rect& outer, float slack = 1) {
  return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
         inner.max().x <= outer.max().x + slack && inner.max().y <= outer.max().y + slack;
}

struct Fonts {
  Fonts() {
    regular.Load(Font::kDefaultPath);
    bold.Load(Font::kBoldPath);
  }
  Font regular, bold;
};

// A backdrop over the whole screen: what was drawn before it lies behind a modal screen.
bool Backdrop(const ui::DrawItem& item) {
  return item.image && item.color.a >= 0.5f && !item.clipped &&
         Inside(ui::Canvas::Viewport(), item.rect, 0);
}

// The UI texts drawn this frame on the screen in front, as the renderer lays out their glyphs
// (cut by their masks). A title's drop shadow is left out: it lies under its title on purpose.
std::vector<Shown> ShownTexts(engine::Scene& scene, Fonts& fonts) {
  std::vector<Shown> out;
  for (const ui::DrawItem& item : ui::BuildDrawList(scene)) {
    if (Backdrop(item)) out.clear();
    if (!item.text || item.text->text.empty() || item.color.a < 0.05f) continue;
    const std::string& objectName = item.text->gameObject().name();
    if (objectName.size() > 6 && objectName.compare(objectName.size() - 6, 6, "Shadow") == 0) continue;
    const ui::Text& t = *item.text;
    Font& f = t.fontStyle == ui::FontStyle::Bold ? fonts.bold : fonts.regular;
    const int i = static_cast<int>(t.alignment);
    const auto h = i % 3 == 0 ? engine::render::HAlign::Left : i % 3 == 1 ? engine::render::HAlign::Center
                                                                          : engine::render::HAlign::Right;
    const auto v = i / 3 == 0 ? engine::render::VAlign::Top : i / 3 == 1 ? engine::render::VAlign::Middle
                                                                          : engine::render::VAlign::Bottom;
    engine::render::Painter2D painter;
    const float fontPx = t.fontSize * item.scale / f.lineHeight();
    painter.Text(f, t.text, item.rect.min, item.rect.size, fontPx, item.color, h, v, t.wrap, 0, t.lineSpacing);
    Shown s;
    s.ink = Bounds(painter.shapes(), f.distanceRange() * fontPx);
    if (item.clipped) s.ink = s.ink.Intersection(item.clip);
    if (s.ink.empty()) continue;
    s.name = "\"" + t.text + "\" at " + Where(t.gameObject());
    for (const engine::Transform* p = &t.transform(); p && !s.button; p = p->parent())
      if (const auto* b = p->gameObject().GetComponent<ui::Button>(); b && b->enabled()) {
        s.button = b;
        s.buttonRect = ui::RectTransform::ScreenRectOf(p->gameObject());
      }
    out.push_back(s);
  }
  return out;
}

// The score over the runner, where the camera shows it (pixels), when it shows.
std::optional<Shown> ScoreLabel(Fonts& fonts) {
  PlayerBase* player = PlayerBase::Instance().get();
  engine::TextLabel* label = player ? player->scoreText.get() : nullptr;
  engine::Camera* camera = engine::Camera::main();
  if (!label || !camera || !label->isActiveAndEnabled() || label->text.empty() || label->color.a < 0.05f)
    return std::nullopt;
  // The glyph quads placed as the renderer places a world label's.
  const engine::render::TextLayout layout = fonts.regular.Layout(label->text, engine::render::HAlign::Center);
  const float em = label->size / fonts.regular.lineHeight();
  const engine::Vec3 scale = label->transform().lossyScale();
  const engine::Quat facing = label->faceCamera ? camera->transform().rotation() : label->transform().rotation();
  const engine::Vec3 right = facing * engine::Vec3(1, 0, 0) * (em * scale.x);
  const engine::Vec3 up = facing * engine::Vec3(0, 1, 0) * (em * scale.y);
  const ui::Rect view = ui::Canvas::Viewport();
  const engine::Mat4 vp = engine::render::CameraViewProjection(*camera, view.size.x / view.size.y);
  engine::Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
  const float pad = fonts.regular.distanceRange();
  for (const engine::render::GlyphQuad& q : layout.quads)
    for (float x : {q.x0 + pad, q.x1 - pad})
      for (float y : {q.y0 + pad, q.y1 - pad}) {
        const engine::Vec3 at =
            label->transform().position() + right * (x - layout.width * 0.5f) - up * (y - layout.height * 0.5f);
        const glm::vec4 c = vp * glm::vec4(at, 1);
        if (c.w <= 0) return std::nullopt;
        const engine::Vec2 p = view.min + (engine::Vec2(c.x, c.y) / c.w + 1.0f) * 0.5f * view.size;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
  if (hi.x < lo.x) return std::nullopt;
  Shown s;
  s.name = "the score over the runner \"" + label->text + "\"";
  s.ink = {lo, hi - lo};
  return s;
}

// UI shapes that hide what is under them (not the dim over a whole screen).
std::vector<std::pair<std::string, ui::Rect>> Covers(engine::Scene& scene) {
  std::vector<std::pair<std::string, ui::Rect>> out;
  const ui::Rect view = ui::Canvas::Viewport();
  for (const ui::DrawItem& item : ui::BuildDrawList(scene)) {
    if (!item.image || item.color.a < 0.5f) continue;
    ui::Rect r = item.clipped ? item.rect.Intersection(item.clip) : item.rect;
    if (r.empty() || Inside(view, r)) continue;
    out.push_back({Where(item.image->gameObject()), r});
  }
  return out;
}

struct Screen {
  const char* name;
  std::function<bool(GameWorld&)> reach;  // from the main menu; false when it could not
  bool scoreRead;  // the score over the runner is meant to be read here
};

bool TapAndWait(GameWorld& w, const char* button, int frames = 30) {
  if (!w.shell.Tap(button)) return false;
  w.scene->RunFrames(frames);
  return true;
}

// Plays on, ends the level won or lost, and waits for its panel to settle.
bool EndLevel(GameWorld& w, bool won) {
  if (!TapAndWait(w, shell_buttons::kPlay, 10)) return false;
  won ? w.shell.levelManager->Success() : w.shell.levelManager->Fail();
  w.scene->RunFrames(150);
  return true;
}

const Screen kScreens[] = {
    {"main menu", [](GameWorld&) { return true; }, true},
    {"settings", [](GameWorld& w) { return TapAndWait(w, shell_buttons::kSettings); }, false},
    {"more options",
     [](GameWorld& w) { return TapAndWait(w, shell_buttons::kSettings) && TapAndWait(w, "MoreOptionsButton"); },
     false},
    {"level select", [](GameWorld& w) { return TapAndWait(w, "LevelsButton"); }, false},
    {"HUD", [](GameWorld& w) { return TapAndWait(w, shell_buttons::kPlay, 10); }, true},
    {"pause",
     [](GameWorld& w) { return TapAndWait(w, shell_buttons::kPlay, 10) && TapAndWait(w, shell_buttons::kPause); },
     false},
    {"completed", [](GameWorld& w) { return EndLevel(w, true); }, false},
    {"failed", [](GameWorld& w) { return EndLevel(w, false); }, false},
};

}  // namespace

TEST(PanelLayout, EveryShownTextStaysOnTheScreenInsideItsButtonAndClearOfTheOthers) {
  Fonts fonts;
  ASSERT_TRUE(fonts.regular.loaded() && fonts.bold.loaded());
  struct Size {
    int width, height;
  };
  // A wide window shows the game letterboxed to portrait: the game sees the view inside it.
  const Size sizes[] = {{720, 1280}, {1080, 1920}, {1280, 720}};
  const char* families[] = {"Runner", "Race", "Casual"};
  int checked = 0;
  for (localisation::Language language : localisation::kLanguages)
  for (UI_TYPE family : {UI_TYPE::Runner, UI_TYPE::Race, UI_TYPE::Casual})
    for (const Size& size : sizes)
      for (const Screen& screen : kScreens) {
        std::ostringstream where;
        where << families[static_cast<int>(family)] << " " << screen.name << " at " << size.width << "x" << size.height
              << " in " << localisation::Code(language);
        SCOPED_TRACE(where.str());
        const engine::render::ViewRect view = engine::render::FitAspect(size.width, size.height);
        GameWorld w(family, 1, [language](topple::GameSettings&) {
          localisation::SetStoredLanguage(static_cast<int>(language));
        });
        engine::Screen::SetSize(view.width, view.height);
        w.scene->RunFrames(30);
        ASSERT_TRUE(screen.reach(w));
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
        if (screen.scoreRead)
          if (const auto score = ScoreLabel(fonts)) {
            for (const auto& [name, rect] : Covers(*w.scene))
              EXPECT_FALSE(Meet(score->ink, rect)) << name << " covers " << score->name;
            for (const Shown& t : texts) EXPECT_FALSE(Meet(score->ink, t.ink)) << t.name << " overlaps " << score->name;
          }
        checked += static_cast<int>(texts.size());
      }
  EXPECT_GT(checked, 600) << "the walk reached the panels";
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
  for (UI_TYPE family : {UI_TYPE::Runner, UI_TYPE::Race, UI_TYPE::Casual})
    for (int level = 1; level <= levels; ++level) {
      SCOPED_TRACE(testing::Message() << "family " << static_cast<int>(family) << ", level " << level);
      GameWorld w(family, level);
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
