#pragma once
// Gamepads through GLFW's gamepad API (any pad the SDL mapping database knows, GLFW's own copy
// plus SDL_GAMECONTROLLERCONFIG): every pad connected, read at each poll, as one set of
// buttons pushed to engine::Input as PadEvents. A pad plugged in later plays at once; one
// pulled out while holding a button lets it go.
#include <array>
#include <string>
#include <vector>

#include "engine/runtime/input.h"

namespace engine::render {

inline constexpr size_t kPadButtonCount = std::size(kAllPadButtons);
using PadButtons = std::array<bool, kPadButtonCount>;  // indexed by PadButton

// Each PadButton and where GLFW's gamepad state keeps it: a button index, or an axis index
// for the triggers.
struct GlfwPadSlot {
  PadButton button;
  int index;
  bool axis;
};
extern const GlfwPadSlot kGlfwPadSlots[];
extern const size_t kGlfwPadSlotCount;
// A trigger counts as held past this (GLFW's axes run from -1 released to 1 full).
inline constexpr float kTriggerHeld = 0.0f;

// The buttons of several pads merged into one set: held while any pad holds it. Update
// returns the changes since the last call, releases first.
class PadMerge {
 public:
  std::vector<PadEvent> Update(const std::vector<PadButtons>& pads);

 private:
  PadButtons held_{};
};

// Reads the connected gamepads once a poll and pushes what changed.
class Gamepads {
 public:
  void Poll();

 private:
  PadMerge merge_;
  std::vector<std::string> connected_;  // the names seen at the last poll, by joystick id
  bool mappingsLoaded_ = false;
};

}  // namespace engine::render
