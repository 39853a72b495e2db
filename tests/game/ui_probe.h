#pragma once
// What a player sees of the UI this frame, read from the draw list as the renderer lays it
// out: every text with its glyphs on screen and what lies behind them, every button a tap
// can reach. Texts are measured by their glyphs, not by their boxes.
#include <optional>
#include <string>
#include <vector>

#include "engine/render/font.h"
#include "engine/runtime/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/draw_list.h"

namespace ui_probe {

namespace ui = engine::ui;

struct Fonts {
  Fonts();
  engine::render::Font regular, bold;
};

struct Shown {
  std::string name;  // the text, and where it sits
  ui::Rect ink;      // its glyphs on screen (pixels)
  const ui::Button* button = nullptr;  // the button it is the caption of, if any
  ui::Rect buttonRect;
  // For the readability checks:
  size_t drawIndex = 0;                // its place in the draw list
  engine::Color color;                 // as drawn
  std::vector<engine::Vec2> samples;   // glyph centres and corners (pixels)
  float emPixels = 0;                  // the font size (em) as drawn, pixels on this screen
  float laidOutEm = 0;                 // the same at the text's own fontSize (text size 100%)
  bool bold = false;
  bool brokenWord = false;             // a word wider than the box, split between characters
};

std::string Where(const engine::GameObject& go);
bool Meet(const ui::Rect& a, const ui::Rect& b, float slack = 1);
bool Inside(const ui::Rect& inner, const ui::Rect& outer, float slack = 1);
// A backdrop over the whole screen: what was drawn before it lies behind a modal screen.
bool Backdrop(const ui::DrawItem& item);

// The UI texts drawn this frame on the screen in front (cut by their masks). A title's drop
// shadow is left out: it lies under its title on purpose.
std::vector<Shown> ShownTexts(engine::Scene& scene, Fonts& fonts);
// The same, against a draw list already built.
std::vector<Shown> ShownTexts(const std::vector<ui::DrawItem>& items, Fonts& fonts);

// The score over the runner, where the camera shows it (pixels), when it shows.
std::optional<Shown> ScoreLabel(Fonts& fonts);

// UI shapes that hide what is under them (not the dim over a whole screen).
std::vector<std::pair<std::string, ui::Rect>> Covers(engine::Scene& scene);

// Whether an image's drawn shape covers a screen point (icons never do: they are marks, not
// backgrounds).
bool Covers(const ui::DrawItem& item, engine::Vec2 point);

// The colour behind a point just under draw item `before`, over a scene pixel of `scene`:
// every shape drawn earlier blended in order.
engine::Color Behind(const std::vector<ui::DrawItem>& items, size_t before, engine::Vec2 point, engine::Color scene);

// The lowest contrast ratio of a text against what is behind any of its glyphs, with the 3D
// scene behind the UI anywhere from black to white.
float LowestContrast(const std::vector<ui::DrawItem>& items, const Shown& text);

// WCAG's large text: 24 dp, or 18.66 dp bold; `dpPerPixel` from the screen.
bool Large(const Shown& text, float dpPerPixel);

struct Target {
  std::string name;
  const ui::Button* button = nullptr;
  ui::Rect rect;     // pixels
  ui::Rect visible;  // the part its list's mask leaves in view (all of it outside a list)
};
// The buttons a tap can reach on the screen in front.
std::vector<Target> ShownTargets(const std::vector<ui::DrawItem>& items);

}  // namespace ui_probe
