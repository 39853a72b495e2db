#pragma once
// A plate behind a text drawn over the 3D scene, so the text reads on the lightest and the
// darkest of it: on this object's Image, shown as much as its text is (the game clears a
// text and writes it again through its alpha).
#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "engine/ui/graphic.h"

class TextPlate : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> text;
  float alpha = 1;  // the plate's while its text shows fully

  void Start() override { Follow(); }
  void LateUpdate() override { Follow(); }

 private:
  void Follow();
};
