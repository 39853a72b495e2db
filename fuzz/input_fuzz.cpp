// The input-script reader on arbitrary text. Properties, beyond not crashing:
// - either events or an InputScriptError naming the file and line, one short line;
// - events are in frame order with coordinates in [0,1];
// - every event, pointer or key, written by the recorder's formatter, reads back exactly.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "engine/io/scripted_input.h"

namespace {
void Fail(const std::string& what) {
  std::fprintf(stderr, "property violated: %s\n", what.c_str());
  std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<engine::ScriptedPointerEvent> events;
  try {
    events = engine::ParseInputScript(in, "fuzz.txt");
  } catch (const engine::InputScriptError& e) {
    const std::string what = e.what();
    if (what.rfind("fuzz.txt:", 0) != 0 || what.find('\n') != std::string::npos || what.size() > 400)
      Fail("error message: " + what.substr(0, 400));
    return 0;
  }
  for (size_t i = 0; i < events.size(); ++i) {
    const auto& e = events[i];
    if (i > 0 && events[i - 1].frame > e.frame) Fail("events out of frame order");
    if (e.isKey) {
      const std::string line = engine::FormatKeyLine(e.frame, e.keyEvent);
      std::istringstream back(line);
      const auto again = engine::ParseInputScript(back, "again.txt");
      if (again.size() != 1 || !again[0].isKey || again[0].frame != e.frame || again[0].keyEvent.key != e.keyEvent.key ||
          again[0].keyEvent.down != e.keyEvent.down)
        Fail("\"" + line + "\" does not read back as written");
      continue;
    }
    if (!(e.x >= 0 && e.x <= 1 && e.y >= 0 && e.y <= 1)) Fail("a coordinate outside [0,1]");
    // On a 1-pixel screen the formatter writes x as it is and y as 1 - y.
    const std::string line = engine::FormatInputLine(e.frame, {e.action, {e.x, e.y}}, 1, 1);
    std::istringstream back(line);
    const auto again = engine::ParseInputScript(back, "again.txt");
    const float y = 1.0f - e.y;
    if (again.size() != 1 || again[0].frame != e.frame || again[0].action != e.action ||
        std::memcmp(&again[0].x, &e.x, sizeof(float)) != 0 || std::memcmp(&again[0].y, &y, sizeof(float)) != 0)
      Fail("\"" + line + "\" does not read back as written");
  }
  return 0;
}
