/*
 * Builds the settings in layers: each source writes only the fields it holds and that pass their
 * check, so the rest keep what was there before. ReadGameSettings parses one file, then a
 * FieldReader walks dotted paths through the JSON and hands each value to a small parser that
 * writes its target only on success. Problems are collected and logged, and reading goes on with
 * the next field. LoadGameSettings does this for two files and lays the stored panel family on
 * top; ApplyCommandLine expects that result, so it has the last word.
 */
#include "game/game_settings.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/runtime/log.h"
#include "engine/io/data_directory.h"
#include "engine/io/data_file.h"
#include "game/cli.h"
#include "shell/player_options.h"

namespace topple {

namespace {

using nlohmann::json;

// tolower is undefined for most negative values, hence the unsigned char parameter.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Only the given name is lowered, so a new table key must be written in lower case to match.
bool ParseControls(const std::string& name, UI_INPUTTYPE& out) {
  static const std::pair<const char*, UI_INPUTTYPE> kNames[] = {
      {"dragtomove", UI_INPUTTYPE::DragToMove}, {"tapandhold", UI_INPUTTYPE::TapAndHold},
      {"swipe", UI_INPUTTYPE::Swipe},           {"swerve", UI_INPUTTYPE::Swerve},
      {"taptostart", UI_INPUTTYPE::TapToStart}, {"sling", UI_INPUTTYPE::Sling}};
  for (const auto& [n, v] : kNames)
    if (Lower(name) == n) {
      out = v;
      return true;
    }
  return false;
}

bool ParseHexColor(const std::string& text, engine::Color& out) {
  if (text.size() != 7 || text[0] != '#') return false;
  int rgb[3];
  for (int i = 0; i < 3; ++i) {
    const std::string part = text.substr(1 + 2 * i, 2);
    // Checked before stoi, which throws on "GG" and would take "1G" as 1. The length check above
    // guarantees that both characters exist.
    if (!std::isxdigit(static_cast<unsigned char>(part[0])) || !std::isxdigit(static_cast<unsigned char>(part[1])))
      return false;
    rgb[i] = std::stoi(part, nullptr, 16);
  }
  // Written only once all three parts are read: "#FF8000" gives 255, 128 and 0, so about 1, 0.5
  // and 0.
  out = engine::Color(rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, 1);
  return true;
}

// Reads the fields of one file; each reader returns "" or what is wrong with the value.
class FieldReader {
 public:
  FieldReader(const std::string& file, const json& root, std::vector<std::string>& problems)
      : file_(file), root_(root), problems_(problems) {}

  // `path` is "ui" or "debug.adminPanel"; a missing field is left alone.
  void Read(const std::string& path, const std::function<std::string(const json&)>& apply,
            const std::string& inUse) {
    // For "debug.adminPanel" the first pass looks up "debug" in the root, then start moves to 6
    // and the second pass looks up "adminPanel" in that object.
    const json* v = &root_;
    size_t start = 0;
    while (v) {
      const size_t dot = path.find('.', start);
      const std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
      if (!v->is_object()) {
        // Once for a section, however many of its fields are read.
        const std::string section = path.substr(0, start == 0 ? 0 : start - 1);
        // With "debug" set to 5, start is 6 and the section is the first 5 characters, "debug".
        // The set takes it once, so three reads under it give one problem.
        if (badSections_.insert(section).second) Problem(section, "must be an object", "the values before it");
        return;
      }
      auto it = v->find(key);
      if (it == v->end()) return;
      v = &*it;
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    // The caller works out `inUse` before this call and a refused value is not stored, so the text
    // describes the value that stays in force.
    if (const std::string what = apply(*v); !what.empty()) Problem(path, what, inUse);
  }

 private:
  void Problem(const std::string& field, const std::string& what, const std::string& inUse) {
    problems_.push_back(file_ + ": " + field + " " + what + "; using " + inUse);
    engine::Log::Error(problems_.back());
  }
  // References, so the name, the JSON tree and the list have to outlive the reader.
  const std::string& file_;
  const json& root_;
  std::set<std::string> badSections_;
  std::vector<std::string>& problems_;
};

std::string Bool(const json& v, bool& out) {
  if (!v.is_boolean()) return "must be true or false";
  out = v.get<bool>();
  return "";
}

std::string Volume(const json& v, float& out) {
  // Compared as double, before narrowing: 1.00000001 is refused although it would round to 1 as a
  // float. Both 0 and 1 are allowed.
  if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1)) return "must be a number from 0 to 1";
  out = v.get<float>();
  return "";
}

std::string FamilyName(UI_TYPE t) {
  const PanelFamily* f = FindPanelFamily(t);
  return (f ? f : &PanelFamilies().front())->key;
}

std::string Text(bool b) { return b ? "true" : "false"; }
std::string Text(float f) { return nlohmann::json(f).dump(); }

}  // namespace

bool ParseFamily(const std::string& name, UI_TYPE& out) {
  const PanelFamily* f = FindPanelFamily(name);
  if (f) out = f->type;
  return f != nullptr;
}

std::vector<std::string> ReadGameSettings(const std::string& file, GameSettings& s, bool required) {
  std::vector<std::string> problems;
  // A regular file only: a FIFO or device here would hang or flood the game at start.
  std::string text, why;
  const engine::DataFileStatus status = engine::ReadDataFile(file, size_t(1) << 20, text, why);
  if (status != engine::DataFileStatus::Ok) {
    // An absent optional file is the normal case and stays silent; any other failure is reported
    // even for an optional file.
    if (required || status != engine::DataFileStatus::Missing) {
      problems.push_back(file + ": cannot be read" + (why.empty() ? "" : " (" + why + ")") +
                         "; using the built-in settings");
      engine::Log::Error(problems.back());
    }
    return problems;
  }
  json root;
  // The whole text is parsed before any field is applied, so a syntax error near the end leaves
  // every setting as it was.
  try {
    root = json::parse(text);
  } catch (const json::exception& e) {  // out_of_range too: a number beyond double
    problems.push_back(file + ": not valid JSON (" + e.what() + "); its settings are not used");
    engine::Log::Error(problems.back());
    return problems;
  }
  // FieldReader counts on an object here; for an array it would report a section with an empty
  // name, as the first key has no parent.
  if (!root.is_object()) {
    problems.push_back(file + ": must hold a JSON object; its settings are not used");
    engine::Log::Error(problems.back());
    return problems;
  }
  FieldReader r(file, root, problems);
  r.Read("ui", [&](const json& v) -> std::string {
    // The type test comes first because get<std::string>() throws on other types.
    if (!v.is_string() || !ParseFamily(v.get<std::string>(), s.family)) return "must be " + PanelFamilyKeys(true);
    return "";
  }, FamilyName(s.family));
  r.Read("controls", [&](const json& v) -> std::string {
    if (!v.is_string() || !ParseControls(v.get<std::string>(), s.controls))
      return "must be DragToMove, TapAndHold, Swipe, Swerve, TapToStart or Sling";
    return "";
  }, "the control style before it");
  r.Read("debug.adminPanel", [&](const json& v) { return Bool(v, s.adminPanel); }, Text(s.adminPanel));
  r.Read("debug.log", [&](const json& v) { return Bool(v, s.debugLog); }, Text(s.debugLog));
  r.Read("debug.unlockAllLevels", [&](const json& v) { return Bool(v, s.unlockAllLevels); }, Text(s.unlockAllLevels));
  r.Read("colors.stack", [&](const json& v) -> std::string {
    if (!v.is_string() || !ParseHexColor(v.get<std::string>(), s.stackColor)) return "must be a colour \"#RRGGBB\"";
    return "";
  }, "the stack colour before it");
  r.Read("sounds.music", [&](const json& v) { return Volume(v, s.musicVolume); }, Text(s.musicVolume));
  r.Read("sounds.effects", [&](const json& v) { return Volume(v, s.effectsVolume); }, Text(s.effectsVolume));
  r.Read("sounds.ticks", [&](const json& v) { return Volume(v, s.tickVolume); }, Text(s.tickVolume));
  return problems;
}

GameSettings LoadGameSettings(const std::string& defaultsFile) {
  GameSettings s;
  ReadGameSettings(defaultsFile, s, true);
  const std::filesystem::path player = std::filesystem::path(engine::DataDirectory::Path()) / kPlayerSettingsFile;
  ReadGameSettings(player.string(), s, false);
  // The family chosen on the settings screen goes over both files.
  if (const int family = player_options::PanelFamily(); family >= 0 && FindPanelFamily(static_cast<UI_TYPE>(family)))
    s.family = static_cast<UI_TYPE>(family);
  return s;
}

void ApplyCommandLine(const Options& options, GameSettings& settings) {
  if (!options.ui.empty()) ParseFamily(options.ui, settings.family);
  // Switches are only turned on here, so what a file enabled stays enabled without --debug.
  if (options.debugTypes != 0) settings.adminPanel = settings.unlockAllLevels = true;
  // A designer's own levels are all open, so the bot and the level select reach any of them.
  if (!options.levelDir.empty() || !options.levelFile.empty()) settings.unlockAllLevels = true;
}

}  // namespace topple
