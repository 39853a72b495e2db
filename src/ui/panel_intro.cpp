#include "ui/panel_intro.h"

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"

namespace tw = engine::tween;

void PanelIntro::Awake() {
  if (auto* r = gameObject().GetComponent<engine::ui::RectTransform>()) rest_ = r->anchoredPosition;
}

void PanelIntro::OnEnable() {
  auto* r = gameObject().GetComponent<engine::ui::RectTransform>();
  if (!r) return;
  tw::KillTweensOf(*this);  // shown again mid-slide: start over
  r->anchoredPosition = rest_ + from;
  const engine::Vec2 start = rest_ + from, rest = rest_;
  engine::Ref<engine::ui::RectTransform> rect(r);
  // Tied to this component: a panel destroyed mid-slide takes its tween with it.
  tw::Float(0, 1, duration, [rect, start, rest](float t) {
    if (rect) rect->anchoredPosition = start + (rest - start) * t;
  }, this)
      .SetDelay(delay)
      .SetEase(tw::Ease::OutBack);
}
