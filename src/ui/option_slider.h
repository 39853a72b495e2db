#pragma once
// A level from 0 to 1 on an options row, drawn as the family's button with the level in words
// ("50%") and a bar along its foot. A press on it sets the level where the finger is and
// follows a drag; with the focus on it Left and Right step the level (the focus navigator
// asks Step), and a click from a key or a pad steps it up, round to 0 after the top.
#include <functional>

#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "ui/family_style.h"

class OptionSlider : public engine::Component {
 public:
  float step = 0.1f;
  // Scene data: the level now, and where a new level goes (both outlive nothing: they look
  // their target up when called).
  std::function<float()> read;
  std::function<void(float)> write;
  engine::Ref<engine::ui::RectTransform> fill;  // the bar's filled part, from its left end
  engine::Ref<engine::ui::Text> caption;        // "50%"

  void Update() override;
  // One step up (+1) or down (-1), kept within 0..1.
  void Step(int direction);
  // The button's click: a step up, or nothing when the pointer just set the level.
  void Clicked();
  // The level to a value in 0..1 (rounded to whole percent), written and shown.
  void Set(float level);
  float value() const { return read ? read() : 0; }
  // Shows the level read now.
  void Refresh();

  // Builds a slider row's control: the family's button `desc` under `parent`, with its bar,
  // bound to `read` and `write`.
  static OptionSlider& Make(engine::GameObject& parent, const family_style::ButtonDesc& desc,
                            std::function<float()> read, std::function<void(float)> write);

 private:
  bool dragged_ = false;  // the pointer set the level during the current press
};
