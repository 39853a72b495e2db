/*
 * Passes control names out to the page as JSON and brings presses back through a single integer.
 * PressControl stores an index there and TakePressedControl empties it.
 */
#include "platform/screen_reader.h"

#include <nlohmann/json.hpp>

#include "engine/runtime/statics.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace platform {

namespace {
// A press waits here for the game's next frame: the page calls in between frames.
int& Pressed() {
  // -1 means no press is waiting. There is one place, not a queue, so a second press before the
  // next take replaces the first.
  static int pressed = -1;
  static const bool reset = engine::OnResetStatics([] { pressed = -1; });
  (void)reset;
  return pressed;
}
}  // namespace

void ShowControls(const std::vector<SpokenControl>& controls) {
#if defined(__EMSCRIPTEN__)
  nlohmann::json list = nlohmann::json::array();
  for (const SpokenControl& c : controls) {
    nlohmann::json item{{"name", c.name}};
    // A plain control gets no "on" key at all, which keeps it distinct from a switch that is off.
    if (c.state != SpokenControl::Switch::None) item["on"] = c.state == SpokenControl::Switch::On;
    list.push_back(std::move(item));
  }
  const std::string text = list.dump();
  EM_ASM({ if (Module.onControls) Module.onControls(UTF8ToString($0)); }, text.c_str());
#else
  (void)controls;
#endif
}

bool TakePressedControl(int& index) {
  if (Pressed() < 0) return false;
  index = Pressed();
  Pressed() = -1;
  return true;
}

void PressControl(int index) { Pressed() = index; }

}  // namespace platform

#if defined(__EMSCRIPTEN__)
extern "C" EMSCRIPTEN_KEEPALIVE void topple_press_control(int index) { platform::PressControl(index); }
#endif
