#pragma once
// Slides its UI object in each time it is switched on: from `from` (canvas units off its
// rest position) to rest, after `delay`, over `duration` seconds of game time. The panel
// is shown and hidden as before; only its content arrives a moment later.
#include "engine/runtime/component.h"
#include "engine/runtime/math.h"

class PanelIntro : public engine::Component {
 public:
  engine::Vec2 from{0, -600};
  float delay = 0;
  float duration = 0.5f;
  // Also (or, with `from` zero, only) fades the object's image in from clear.
  bool fade = false;

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Vec2 rest_{0, 0};
  float restAlpha_ = 1;
};
