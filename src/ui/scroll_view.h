#pragma once
// A column longer than the space it has: this object is the viewport (a RectMask cuts what
// lies past its edges, so a scrolled row neither draws over nor takes a tap meant for what is
// around it) and `content`, its child, slides under it with a drag, the wheel, or to bring a
// control into view (the keyboard's focus). A press that turns into a drag lets go of the
// control it began on.
#include <string>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/ui/button.h"

class ScrollView : public engine::Component {
 public:
  // Makes `go` a viewport of `size` canvas units at `pos` (from its parent's centre) and
  // returns its scroll view; rows go under `content()`, top-anchored, `height` units in all.
  static ScrollView& Make(engine::GameObject& go, engine::Vec2 pos, engine::Vec2 size,
                          const std::string& contentName = "Content");
  engine::GameObject* content() const { return content_.get(); }
  void SetContentHeight(float canvasUnits);

  // Scroll position in canvas units from the top, and its largest value.
  float scroll() const { return scroll_; }
  float maxScroll() const;
  void ScrollTo(float canvasUnits);
  // Scrolls the least that brings the whole of `go` (under the content) into view.
  void Reveal(const engine::GameObject& go);
  bool dragging() const { return dragging_; }

  void Update() override;

 private:
  void Drag();
  engine::Ref<engine::GameObject> content_;
  engine::Vec2 size_{0, 0};
  float scroll_ = 0;
  float contentHeight_ = 0;
  bool pressInside_ = false, dragging_ = false;
  engine::Vec2 pressAt_{0, 0}, lastAt_{0, 0};
  // Controls a drag took the press from, given back when it ends.
  std::vector<engine::Ref<engine::ui::Button>> heldBack_;
};

// The nearest scroll view `go` sits in, or nullptr.
ScrollView* ScrollViewOf(const engine::GameObject& go);
