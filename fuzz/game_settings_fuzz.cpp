// The game settings file reader on arbitrary file content. Properties, beyond not crashing:
// - every problem names the file, and a field named in a problem keeps its value from before;
// - every value read is within its range (volumes and colour channels in [0,1]).
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/runtime/log.h"
#include "game/game_settings.h"
#include "shell/player_options.h"
#include "ui/panel_family.h"

// The reader alone is linked, not the shell: the settings screen's stored family plays no
// part in reading a file (LoadGameSettings asks for it; the harness never calls that).
int player_options::PanelFamily() { return -1; }
// Nor the panels: the reader only asks the family registry for names, so the families are
// registered here by name alone.
PanelFamily RunnerFamily() { return {UI_TYPE::Runner, "Runner", "runner", nullptr, "", {}, nullptr, nullptr, nullptr}; }
PanelFamily RaceFamily() { return {UI_TYPE::Race, "Race", "race", nullptr, "", {}, nullptr, nullptr, nullptr}; }
PanelFamily CasualFamily() { return {UI_TYPE::Casual, "Casual", "casual", nullptr, "", {}, nullptr, nullptr, nullptr}; }

namespace {

namespace fs = std::filesystem;

void Fail(const std::string& what) {
  std::fprintf(stderr, "property violated: %s\n", what.c_str());
  std::abort();
}

const std::string& File() {
  // Never destroyed: the exit handler that removes it runs after static destructors.
  static const std::string* file = [] {
    std::string tmpl = (fs::temp_directory_path() / "topple-fuzz-game-settings-XXXXXX").string();
    auto* f = new std::string(std::string(mkdtemp(tmpl.data())) + "/game_settings.json");
    engine::Log::ClearSinks();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(fs::path(File()).parent_path(), ec);
    });
    return f;
  }();
  return *file;
}

bool Unit(float v) { return std::isfinite(v) && v >= 0 && v <= 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& file = File();
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  const topple::GameSettings before;
  topple::GameSettings s;
  const std::vector<std::string> problems = topple::ReadGameSettings(file, s, true);
  auto named = [&](const char* field) {
    for (const std::string& p : problems)
      if (p.rfind(file + ": " + field + " ", 0) == 0) return true;
    return false;
  };
  for (const std::string& p : problems)
    if (p.rfind(file + ": ", 0) != 0) Fail("a problem that does not name the file: " + p.substr(0, 200));
  if (!Unit(s.musicVolume) || !Unit(s.effectsVolume) || !Unit(s.tickVolume)) Fail("a volume outside [0,1]");
  if (!Unit(s.stackColor.r) || !Unit(s.stackColor.g) || !Unit(s.stackColor.b) || !Unit(s.stackColor.a))
    Fail("a colour channel outside [0,1]");
  if ((named("ui") && s.family != before.family) || (named("controls") && s.controls != before.controls) ||
      (named("debug.adminPanel") && s.adminPanel != before.adminPanel) ||
      (named("debug.log") && s.debugLog != before.debugLog) ||
      (named("colors.stack") && s.stackColor != before.stackColor) ||
      (named("sounds.music") && s.musicVolume != before.musicVolume) ||
      (named("sounds.effects") && s.effectsVolume != before.effectsVolume) ||
      (named("sounds.ticks") && s.tickVolume != before.tickVolume))
    Fail("a field reported as wrong did not keep its value");
  return 0;
}
