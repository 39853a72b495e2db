#pragma once
// One focus over whatever screen is on top, for players without a pointer: the arrows move
// it to the nearest button that way, Tab and Shift+Tab through every button in reading order,
// Enter or Space clicks it. It reads engine::Input's UI actions, so any source of those (the
// keyboard, a pad) drives this same focus. The focus can reach exactly the buttons a tap could
// reach now (a screen over another leaves the one below out); each screen starts on its call
// to action (Play, Resume, Next, Try Again, the level in play), and a screen closed over
// another gives the focus back to the control that opened it. During play the keys run the
// runner, so the focus rests there. The ring shows once an action arrives and hides when the
// pointer is used.
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/input.h"
#include "engine/runtime/math.h"
#include "engine/runtime/ref.h"
#include "engine/ui/button.h"

class State;

class FocusNavigator : public engine::Component {
 public:
  void Update() override;

  // The focused button, or nullptr.
  engine::ui::Button* focused() const { return focused_.get(); }
  // Whether the focus ring shows.
  bool visible() const { return visible_; }
  // Shows the focus from the next frame on, where it stands (a device that just arrived).
  void Show() { visible_ = true; }
  // Buttons the focus can reach now, in reading order (top to bottom, left to right).
  std::vector<engine::ui::Button*> Reachable();
  // Where a screen's focus starts among `reachable`.
  engine::ui::Button* DefaultOf(const std::vector<engine::ui::Button*>& reachable) const;

 private:
  State* CurrentState() const;
  void Move(engine::UiAction action, const std::vector<engine::ui::Button*>& reachable);
  void Focus(engine::ui::Button* button);
  void ShowRing();

  engine::Ref<engine::ui::Button> focused_;
  // The controls that opened the screens now open over the state's own, innermost last.
  std::vector<engine::Ref<engine::ui::Button>> openers_;
  State* state_ = nullptr;  // the game state the openers belong to
  engine::Ref<engine::GameObject> ring_;
  bool visible_ = false;
};

namespace focus {
// The button a tap at `screenPoint` would press (the topmost hit or its nearest button
// parent), or nullptr.
engine::ui::Button* ButtonAt(engine::Scene& scene, engine::Vec2 screenPoint);
// The next button from `from` in the direction of `action` (Up, Down, Left, Right) among
// `candidates`, or nullptr when none lies that way.
engine::ui::Button* Nearest(const engine::ui::Button& from, engine::UiAction action,
                            const std::vector<engine::ui::Button*>& candidates);
}  // namespace focus
