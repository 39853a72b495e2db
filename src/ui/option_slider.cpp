#include "ui/option_slider.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/runtime/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "ui/family_style.h"

namespace ui = engine::ui;

namespace {
// Whole percent, so a step of 0.1 from 0.3 lands on 0.4 and not on 0.39999.
float Rounded(float level) { return std::round(std::clamp(level, 0.0f, 1.0f) * 100) / 100; }
}  // namespace

void OptionSlider::Update() {
  ui::EventSystem* events = ui::EventSystem::current();
  ui::Button* button = gameObject().GetComponent<ui::Button>();
  if (!events || !button) return;
  if (events->pressedButton() != button || !engine::Input::PointerHeld()) {
    // The click that ends a drag comes after the release: let it see the flag first.
    if (!engine::Input::PointerHeld() && !engine::Input::PointerReleased()) dragged_ = false;
    return;
  }
  // The level follows the finger along the button, from its left edge to its right.
  const ui::Rect r = ui::RectTransform::ScreenRectOf(gameObject());
  if (r.size.x <= 0) return;
  const float at = (engine::Input::mousePosition().x - r.min.x) / r.size.x;
  dragged_ = true;
  Set(at);
}

void OptionSlider::Step(int direction) { Set(value() + static_cast<float>(direction) * step); }

void OptionSlider::Clicked() {
  if (dragged_) {
    dragged_ = false;
    return;
  }
  const float now = value();
  Set(now >= 1 - step / 2 ? 0 : now + step);
}

void OptionSlider::Set(float level) {
  if (!std::isfinite(level)) return;
  if (write) write(Rounded(level));
  Refresh();
}

void OptionSlider::Refresh() {
  const float level = Rounded(value());
  if (ui::Text* t = caption.get()) t->text = std::to_string(static_cast<int>(std::lround(level * 100))) + "%";
  if (ui::RectTransform* f = fill.get()) f->anchorMax = {level, f->anchorMax.y};
}

OptionSlider& OptionSlider::Make(engine::GameObject& parent, const family_style::ButtonDesc& desc,
                                 std::function<float()> read, std::function<void(float)> write) {
  const UI_TYPE family = family_style::Current();
  const family_style::Style& style = family_style::Of(family);
  const engine::Vec2 size = desc.size;
  // The click reaches the slider through a handle that reads as empty once it is gone.
  auto target = std::make_shared<engine::Ref<OptionSlider>>();
  ButtonParts& button = family_style::MakeButton(parent, family, desc, "OptionSlider.Clicked", [target] {
    if (OptionSlider* s = target->get()) s->Clicked();
  }, nullptr);
  engine::GameObject& go = button.gameObject();
  auto& slider = go.AddComponent<OptionSlider>();
  *target = engine::Ref<OptionSlider>(&slider);
  slider.read = std::move(read);
  slider.write = std::move(write);
  // The bar along the foot: a dark track and the family's accent filling it from the left.
  const float barHeight = std::max(10.0f, size.y * 0.1f), inset = size.y * 0.12f;
  engine::GameObject& track = family_style::Child(go, "Track");
  auto& tr = family_style::Rect(track);
  tr.anchorMin = {0, 0};
  tr.anchorMax = {1, 0};
  tr.SetOffsets({inset, inset}, {-inset, inset + barHeight});
  auto& trackImage = track.AddComponent<ui::Image>();
  trackImage.color = engine::Color(0, 0, 0, 0.45f);
  trackImage.raycastTarget = false;
  engine::GameObject& fillGo = family_style::Child(track, "Fill");
  auto& fr = family_style::Rect(fillGo);
  fr.anchorMin = {0, 0};
  fr.anchorMax = {0, 1};
  fr.SetOffsets({0, 0}, {0, 0});
  auto& fillImage = fillGo.AddComponent<ui::Image>();
  fillImage.color = style.accent;
  fillImage.raycastTarget = false;
  slider.fill = engine::Ref<ui::RectTransform>(&fr);
  slider.caption = button.caption;
  slider.Refresh();
  return slider;
}
