/*
 * Reads gamepads through GLFW and turns their state into press and release events. Each poll
 * collects one set of held buttons per pad present, merges the sets and pushes only the
 * differences from the previous poll. An absent pad adds no set, so unplugging one releases
 * whatever it alone held. In the browser a poll does nothing.
 */
#include "engine/render/gamepads.h"

#include <cstdlib>

#include "engine/runtime/log.h"

#if !defined(__EMSCRIPTEN__)
#include <GLFW/glfw3.h>
#endif

namespace engine::render {

#if !defined(__EMSCRIPTEN__)
const GlfwPadSlot kGlfwPadSlots[] = {
    {PadButton::A, GLFW_GAMEPAD_BUTTON_A, false},
    {PadButton::B, GLFW_GAMEPAD_BUTTON_B, false},
    {PadButton::X, GLFW_GAMEPAD_BUTTON_X, false},
    {PadButton::Y, GLFW_GAMEPAD_BUTTON_Y, false},
    {PadButton::LeftBumper, GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, false},
    {PadButton::RightBumper, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER, false},
    {PadButton::Back, GLFW_GAMEPAD_BUTTON_BACK, false},
    {PadButton::Start, GLFW_GAMEPAD_BUTTON_START, false},
    {PadButton::Guide, GLFW_GAMEPAD_BUTTON_GUIDE, false},
    {PadButton::LeftThumb, GLFW_GAMEPAD_BUTTON_LEFT_THUMB, false},
    {PadButton::RightThumb, GLFW_GAMEPAD_BUTTON_RIGHT_THUMB, false},
    {PadButton::DpadUp, GLFW_GAMEPAD_BUTTON_DPAD_UP, false},
    {PadButton::DpadRight, GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, false},
    {PadButton::DpadDown, GLFW_GAMEPAD_BUTTON_DPAD_DOWN, false},
    {PadButton::DpadLeft, GLFW_GAMEPAD_BUTTON_DPAD_LEFT, false},
    {PadButton::LeftTrigger, GLFW_GAMEPAD_AXIS_LEFT_TRIGGER, true},
    {PadButton::RightTrigger, GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, true},
};
const size_t kGlfwPadSlotCount = std::size(kGlfwPadSlots);
// Poll walks this table up to kPadButtonCount, so a shorter one would be read past its end.
static_assert(std::size(kGlfwPadSlots) == kPadButtonCount, "every pad button needs its slot");
#else
// The browser's GLFW has no gamepad API: no pad is ever read there.
const GlfwPadSlot kGlfwPadSlots[] = {{PadButton::A, 0, false}};
// C++ allows no empty array, so the table above holds one placeholder and this count tells readers
// to skip it.
const size_t kGlfwPadSlotCount = 0;
#endif

// If one pad lets go of A while another still holds it, the merged state is unchanged and no event
// results.
std::vector<PadEvent> PadMerge::Update(const std::vector<PadButtons>& pads) {
  PadButtons now{};
  for (const PadButtons& pad : pads)
    for (size_t i = 0; i < kPadButtonCount; ++i) now[i] = now[i] || pad[i];
  std::vector<PadEvent> changes;
  // Two passes put releases first: moving from A to B between polls gives A up, then B down.
  for (bool down : {false, true})
    for (size_t i = 0; i < kPadButtonCount; ++i)
      if (now[i] != held_[i] && now[i] == down) changes.push_back({kAllPadButtons[i], down});
  held_ = now;
  return changes;
}

void Gamepads::Poll() {
#if !defined(__EMSCRIPTEN__)
  if (!mappingsLoaded_) {
    // Set before the attempt, so an unreadable mapping is warned about once rather than at every
    // poll.
    mappingsLoaded_ = true;
    // Mappings of the player's own beyond GLFW's copy of the database, in SDL's format.
    if (const char* extra = std::getenv("SDL_GAMECONTROLLERCONFIG"); extra && *extra &&
        glfwUpdateGamepadMappings(extra) != GLFW_TRUE)
      Log::Warning("SDL_GAMECONTROLLERCONFIG: GLFW could not read these gamepad mappings");
  }
  std::vector<PadButtons> pads;
  connected_.resize(GLFW_JOYSTICK_LAST + 1);
  for (int jid = GLFW_JOYSTICK_1; jid <= GLFW_JOYSTICK_LAST; ++jid) {
    GLFWgamepadstate state;
    const bool present = glfwJoystickIsGamepad(jid) == GLFW_TRUE && glfwGetGamepadState(jid, &state) == GLFW_TRUE;
    const std::string name = present ? glfwGetGamepadName(jid) ? glfwGetGamepadName(jid) : "gamepad" : "";
    // An empty name stands for no pad. A different pad under the same id logs both a disconnection
    // and a connection.
    if (name != connected_[jid]) {
      if (!connected_[jid].empty()) Log::Info("gamepad " + std::to_string(jid + 1) + " disconnected");
      if (!name.empty()) Log::Info("gamepad " + std::to_string(jid + 1) + " connected: " + name);
      connected_[jid] = name;
    }
    if (!present) continue;
    PadButtons held{};
    for (size_t i = 0; i < kPadButtonCount; ++i) {
      const GlfwPadSlot& slot = kGlfwPadSlots[i];
      // Stored by the button's own value, so the order of the slot table does not matter.
      held[static_cast<size_t>(slot.button)] =
          slot.axis ? state.axes[slot.index] > kTriggerHeld : state.buttons[slot.index] == GLFW_PRESS;
    }
    pads.push_back(held);
  }
  for (const PadEvent& e : merge_.Update(pads)) Input::Push(e);
#else
  (void)mappingsLoaded_;
#endif
}

}  // namespace engine::render
