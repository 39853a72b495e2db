#pragma once
// A row of start lights counting down in a loop: the red ones come on one by one, then the
// last one turns green, then all go dark and it starts again (the Race family's menu). With
// reduced motion the row stays lit and still.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"

namespace engine::ui {
class Image;
}

class StartLights : public engine::Component {
 public:
  // Left to right; the last one is the green "go" light.
  std::vector<engine::Ref<engine::ui::Image>> lights;
  float step = 0.45f;  // seconds of game time per light
  engine::Color off{0.22f, 0.22f, 0.24f, 1};
  engine::Color red{0.86f, 0.07f, 0.10f, 1};
  engine::Color green{0.1f, 0.85f, 0.25f, 1};

  void Update() override;

 private:
  float time_ = 0;
};
