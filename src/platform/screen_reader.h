#pragma once
// The controls of the screen in front, by name, for a screen reader. The game draws every
// control itself, so in the browser the page keeps a hidden list of buttons with these names
// (updated when the screen changes) that a screen reader reads and presses; a press comes
// back as the control's place in the list. Elsewhere there is no page: nothing is shown.
#include <string>
#include <vector>

namespace platform {

struct SpokenControl {
  std::string name;
  enum class Switch { None, Off, On } state = Switch::None;  // a switch says whether it is on
  bool operator==(const SpokenControl& o) const { return name == o.name && state == o.state; }
};

// Puts `controls` on the page in place of the list before.
void ShowControls(const std::vector<SpokenControl>& controls);

// The place in the last list of a control pressed on the page since the last call, if any.
bool TakePressedControl(int& index);
// What a press on the page calls (exported to the page); tests call it the same way.
void PressControl(int index);

}  // namespace platform
