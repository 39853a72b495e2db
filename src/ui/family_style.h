#pragma once
// The look of each panel family, for the game's own screens (level select, more settings)
// so they match the family's panels: its colours, shapes and type, and its buttons.
#include <functional>
#include <string>

#include "engine/runtime/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/button_parts.h"
#include "ui/vortan_ui_manager.h"

namespace family_style {

struct Style {
  engine::Color primary, primaryText;      // the call to action
  engine::Color secondary, secondaryText;  // the other buttons
  engine::Color title, dim, card, cardText, accent, muted;
  engine::ui::ImageShape shape;
  float corner;  // canvas units, rounded shapes
  engine::ui::FontStyle titleStyle, buttonStyle;
  bool capitals;  // captions in capital letters
  bool roundButtons;  // round icon buttons
  engine::Vec2 levelsAnchor, levelsPos;  // where the level select's button sits on the main menu
};

const Style& Of(UI_TYPE family);
// The family the UI manager built (Runner without one).
UI_TYPE Current();
// The built family's main menu panel object, or nullptr.
engine::GameObject* MainMenu();

// A caption in the family's case.
std::string Caption(UI_TYPE family, const std::string& text);

// Draws `go` over its siblings (last among them); its layout and state stay as they are.
void BringToFront(engine::GameObject& go);
// A child UI object on its parent's layer.
engine::GameObject& Child(engine::GameObject& parent, const std::string& name);
// The object's RectTransform, added when it has none.
engine::ui::RectTransform& Rect(engine::GameObject& go);
// A plain shape pinned at `anchor`; it takes taps (blocks what is behind) only when `blocks`.
engine::ui::Image& Box(engine::GameObject& parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 pos,
                       engine::Vec2 size, engine::Color color, engine::ui::ImageShape shape, float corner,
                       bool blocks = false);

struct ButtonDesc {
  std::string name, caption;
  engine::ui::Icon icon = engine::ui::Icon::None;
  engine::Vec2 anchor{0.5f, 0.5f}, pos{0, 0}, size{640, 150};
  bool primary = false;
  bool round = false;  // a disc
  std::string spoken{};  // an icon button's name for screen readers
};

// A button of the family's kind under `parent`; `click` is bound as scene data under
// `label`, tied to `target` when given; its parts are kept on it.
ButtonParts& MakeButton(engine::GameObject& parent, UI_TYPE family, const ButtonDesc& desc, std::string label,
                        std::function<void()> click, const engine::Object* target);

}  // namespace family_style
