/*
 * Scrolls a tall child object behind a masked viewport. Make builds the pair, and the caller then
 * reports the height of its rows through SetContentHeight, without which there is nothing to
 * scroll. Wheel, drag and Reveal all end in ScrollTo, which clamps the position and moves the
 * content. Input arrives in screen pixels while positions are kept in canvas units, so drags and
 * reveals divide by the viewport's scale.
 */
#include "ui/scroll_view.h"

#include <algorithm>

#include "engine/runtime/input.h"
#include "engine/runtime/scene.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/event_system.h"
#include "ui/family_style.h"
#include "ui/option_slider.h"

using engine::Vec2;
namespace ui = engine::ui;

namespace {
// A press that moves further than this (pixels) is a drag, not a tap.
constexpr float kDragPixels = 24;
// Canvas units scrolled per wheel line.
constexpr float kWheelStep = 140;
}  // namespace

ScrollView& ScrollView::Make(engine::GameObject& go, Vec2 pos, Vec2 size, const std::string& contentName) {
  family_style::Rect(go).Place({0.5f, 0.5f}, pos, size);
  go.AddComponent<ui::RectMask>();
  engine::GameObject& content = family_style::Child(go, contentName);
  family_style::Rect(content).Place({0.5f, 1}, {0, 0}, {size.x, 0});
  auto& view = go.AddComponent<ScrollView>();
  view.content_ = engine::Ref<engine::GameObject>(&content);
  view.size_ = size;
  return view;
}

void ScrollView::SetContentHeight(float units) {
  contentHeight_ = std::max(0.0f, units);
  if (auto* r = content_ ? content_->GetComponent<ui::RectTransform>() : nullptr) r->sizeDelta = {size_.x, contentHeight_};
  // Clamps the old position again: in a viewport of 600, content cut from 1000 to 700 pulls a
  // scroll of 400 back to 100.
  ScrollTo(scroll_);
}

float ScrollView::maxScroll() const { return std::max(0.0f, contentHeight_ - size_.y); }

void ScrollView::ScrollTo(float units) {
  // maxScroll is never negative, which keeps the bounds in the order std::clamp requires.
  scroll_ = std::clamp(units, 0.0f, maxScroll());
  if (auto* r = content_ ? content_->GetComponent<ui::RectTransform>() : nullptr) r->anchoredPosition = {0, scroll_};
}

void ScrollView::Reveal(const engine::GameObject& go) {
  Vec2 scale{1, 1};
  const ui::Rect view = ui::RectTransform::ScreenRectOf(gameObject(), &scale);
  const ui::Rect r = ui::RectTransform::ScreenRectOf(go);
  // The floor on the scale prevents a division by zero. At scale 2, a row 60 pixels below the view
  // scrolls by 60 / 2 + 24 = 54 units.
  const float unit = std::max(scale.y, 1e-4f), margin = 24;
  if (r.min.y < view.min.y) ScrollTo(scroll_ + (view.min.y - r.min.y) / unit + margin);
  else if (r.max().y > view.max().y) ScrollTo(scroll_ - (r.max().y - view.max().y) / unit - margin);
}

void ScrollView::Update() {
  if (!gameObject().activeInHierarchy()) return;
  // The wheel moves the list on the screen in front wherever the pointer is (one shows at a time).
  if (const float wheel = engine::Input::scrollDelta(); wheel != 0) ScrollTo(scroll_ - wheel * kWheelStep);
  Drag();
}

void ScrollView::Drag() {
  using engine::Input;
  const Vec2 at = Input::mousePosition();
  if (Input::PointerPressed()) {
    // Decided once, at the press: a drag that leaves the viewport goes on scrolling, and one that
    // began outside never starts.
    pressInside_ = ui::RectTransform::ScreenRectOf(gameObject()).Contains(at);
    // A slider takes its own drag: the list stays where it is.
    if (ui::EventSystem* events = ui::EventSystem::current())
      if (ui::Button* b = events->pressedButton(); b && b->gameObject().GetComponent<OptionSlider>())
        pressInside_ = false;
    dragging_ = false;
    pressAt_ = lastAt_ = at;
  }
  if (pressInside_ && Input::PointerHeld()) {
    // Measured from where the press began, so slow movement adds up. Exactly 24 pixels still
    // counts as a tap.
    if (!dragging_ && glm::length(at - pressAt_) > kDragPixels) {
      dragging_ = true;
      // A drag is not a tap: the control it began on lets go of the press.
      if (content_)
        for (ui::Button* b : content_->GetComponentsInChildren<ui::Button>())
          if (b->interactable) {
            // Only buttons that were enabled are switched off and remembered, so one disabled for
            // another reason is not enabled at release.
            b->interactable = false;
            heldBack_.emplace_back(b);
          }
    }
    if (dragging_) {
      Vec2 scale{1, 1};
      ui::RectTransform::ScreenRectOf(gameObject(), &scale);
      ScrollTo(scroll_ + (at.y - lastAt_.y) / std::max(scale.y, 1e-4f));
    }
    // Updated before the drag starts too, so the list does not jump by the threshold distance when
    // it begins to move.
    lastAt_ = at;
  }
  if (!Input::PointerHeld() && (pressInside_ || dragging_)) {
    // A button may have been destroyed during the drag, hence the check on each reference.
    for (auto& b : heldBack_)
      if (b) b->interactable = true;
    heldBack_.clear();
    pressInside_ = dragging_ = false;
  }
}

ScrollView* ScrollViewOf(const engine::GameObject& go) {
  // Starts at the parent, so a viewport does not find itself; with nested views the innermost
  // wins.
  for (const engine::Transform* t = go.transform().parent(); t; t = t->parent())
    if (auto* view = t->gameObject().GetComponent<ScrollView>()) return view;
  return nullptr;
}
