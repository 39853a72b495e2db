#pragma once
// The parts of a family button, kept by the builder that made them, so the screens that
// recolour a face, move or rewrite a caption or trace a focus ring round a button reach
// each part by type instead of looking up its children by name.
#include <string>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

class ButtonParts : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> button;
  engine::Ref<engine::ui::Image> face;     // the shape the player sees and presses
  engine::Ref<engine::ui::Image> lip;      // the darker edge under the face; none on square looks
  engine::Ref<engine::ui::Text> caption;   // none on an icon button
  engine::Ref<engine::ui::Image> icon;     // none on a captioned button
  // What a screen reader calls the button: its visible label (a text by an icon button), else
  // `name` in the player's language, else its caption as shown.
  std::string name;                          // English, as the screens are written; empty: the caption
  engine::Ref<engine::ui::Text> label;       // the text beside an icon button, if any
  engine::Ref<engine::ui::Text> context;     // what the button sets, when a text beside says it (an options row)
  engine::Ref<engine::GameObject> onMark;    // a switch: the mark showing while it is on

  // The parts of `button`, or nullptr when no family builder made it.
  static ButtonParts* Of(const engine::ui::Button& button) {
    return button.gameObject().GetComponent<ButtonParts>();
  }
};
