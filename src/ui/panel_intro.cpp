#include "ui/panel_intro.h"

#include <algorithm>

#include "engine/runtime/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "shell/player_options.h"

namespace tw = engine::tween;

void PanelIntro::Awake() {
  if (auto* r = gameObject().GetComponent<engine::ui::RectTransform>()) rest_ = r->anchoredPosition;
  if (auto* img = gameObject().GetComponent<engine::ui::Image>()) restAlpha_ = img->color.a;
}

void PanelIntro::OnEnable() {
  auto* r = gameObject().GetComponent<engine::ui::RectTransform>();
  if (!r) return;
  tw::KillTweensOf(*this);  // shown again mid-slide: start over
  // Reduced motion: no slide, the content fades in where it rests (or, with no image of its
  // own, simply appears).
  const bool still = player_options::ReducedMotion();
  const engine::Vec2 start = still ? rest_ : rest_ + from, rest = rest_;
  r->anchoredPosition = start;
  engine::Ref<engine::ui::RectTransform> rect(r);
  auto* img = fade || still ? gameObject().GetComponent<engine::ui::Image>() : nullptr;
  engine::Ref<engine::ui::Image> image(img);
  const float alpha = restAlpha_;
  if (img) img->color.a = 0;
  // Tied to this component: a panel destroyed mid-slide takes its tween with it.
  tw::Float(0, 1, duration, [rect, image, start, rest, alpha](float t) {
    if (rect) rect->anchoredPosition = start + (rest - start) * t;
    if (image) image->color.a = alpha * std::clamp(t, 0.0f, 1.0f);
  }, this)
      .SetDelay(delay)
      .SetEase(still || (fade && from == engine::Vec2{0, 0}) ? tw::Ease::Linear : tw::Ease::OutBack);
}
