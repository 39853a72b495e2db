/*
 * Turns level JSON into checked LevelData. LoadLevelDirectory lists and sorts the files,
 * LoadLevelFile reads one into memory, and ParseLevel parses the text and hands the tree to
 * ParseBody, which walks it field by field. The small readers take the path of the enclosing
 * object along, so a failure deep in a list can name its place. They report by throwing
 * FieldError, which stays inside: ParseLevel turns it into the result's error text, and the
 * directory loader logs that and goes on with the next file.
 */
#include "game/level_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"

namespace topple {

namespace {
using nlohmann::json;

// Thrown inside the parser with the field path; turned into the result's error.
struct FieldError {
  std::string field, what;
};

// Being noreturn lets Choice and Side end in a Fail call with no return value after it.
[[noreturn]] void Fail(const std::string& field, const std::string& what) { throw FieldError{field, what}; }

// Null comes back only for an absent optional key, so callers that pass required = true
// dereference the result unchecked. A key holding a JSON null counts as present and then fails the
// caller's type check.
const json* Member(const json& obj, const char* key, const std::string& at, bool required) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) Fail(at.empty() ? key : at + "." + key, "is missing");
    return nullptr;
  }
  return &*it;
}

std::string Join(const std::string& at, const std::string& key) { return at.empty() ? key : at + "." + key; }

// No default means the field is required; a default is returned as it stands, without the range
// check.
float Number(const json& obj, const char* key, const std::string& at, std::optional<float> def, float lo, float hi) {
  const json* v = Member(obj, key, at, !def.has_value());
  if (!v) return *def;
  if (!v->is_number()) Fail(Join(at, key), "must be a number");
  float f = v->get<float>();
  if (!(f >= lo && f <= hi))
    Fail(Join(at, key), "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return f;
}

int Integer(const json& obj, const char* key, const std::string& at, std::optional<int> def, int lo, int hi) {
  const json* v = Member(obj, key, at, !def.has_value());
  if (!v) return *def;
  // A number written with a decimal point is refused even when whole: 10 passes, 10.0 does not.
  if (!v->is_number_integer()) Fail(Join(at, key), "must be a whole number");
  // Compared in the wide type before narrowing: 4294967297 is out of range here, whereas cast to
  // int first it could pass as 1.
  long long i = v->get<long long>();
  if (i < lo || i > hi) Fail(Join(at, key), "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
  return static_cast<int>(i);
}

// Matches the text exactly, case included; the same table, in its order, supplies the expected
// list in the error.
template <class E, size_t N>
E Choice(const json& v, const std::string& field, const std::pair<const char*, E> (&names)[N]) {
  std::string expected;
  for (auto& n : names) expected += std::string(expected.empty() ? "" : ", ") + n.first;
  if (!v.is_string()) Fail(field, "must be one of " + expected);
  for (auto& n : names)
    if (v.get<std::string>() == n.first) return n.second;
  Fail(field, "unknown value \"" + v.get<std::string>() + "\" (expected " + expected + ")");
}

constexpr std::pair<const char*, GateOp> kOps[] = {
    {"Add", GateOp::Add}, {"Subtract", GateOp::Subtract}, {"Multiply", GateOp::Multiply}, {"Divide", GateOp::Divide}};
constexpr std::pair<const char*, GateColor> kColors[] = {{"Yellow", GateColor::Yellow}, {"Orange", GateColor::Orange},
                                                         {"Green", GateColor::Green},   {"Blue", GateColor::Blue},
                                                         {"Purple", GateColor::Purple}, {"Pink", GateColor::Pink}};
constexpr std::pair<const char*, ObstacleKind> kKinds[] = {
    {"swing", ObstacleKind::Swing}, {"slide", ObstacleKind::Slide}, {"block", ObstacleKind::Block}};

engine::Vec3 Point(const json& v, const std::string& field) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    Fail(field, "must be [x, y, z]");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// The result refers either into the document or to the caller's `empty`, so both must outlive its
// use; ParseBody keeps one empty array for its whole run.
const json& Array(const json& obj, const char* key, const std::string& at, bool required, const json& empty) {
  const json* v = Member(obj, key, at, required);
  if (!v) return empty;
  if (!v->is_array()) Fail(Join(at, key), "must be a list");
  return *v;
}

void RequireObject(const json& v, const std::string& field) {
  if (!v.is_object()) Fail(field, "must be an object");
}

constexpr float kFar = 100000;

// Reads op and count straight from `v`: for the main door that is the gate row object itself, for
// the second the nested beside object. Errors then read gates[0].op or gates[0].beside.op.
GateSide ParseSide(const json& v, const std::string& at) {
  RequireObject(v, at);
  GateSide s;
  s.op = Choice(*Member(v, "op", at, true), Join(at, "op"), kOps);
  s.count = Integer(v, "count", at, std::nullopt, 0, 1000);
  return s;
}

// "side": "left" or "right" (default right) for the door beside the centre line.
float Side(const json& obj, const std::string& at) {
  const json* v = Member(obj, "side", at, false);
  if (!v) return 1;
  if (v->is_string() && v->get<std::string>() == "left") return -1;
  if (v->is_string() && v->get<std::string>() == "right") return 1;
  Fail(Join(at, "side"), "must be \"left\" or \"right\"");
}

// Stops at the first bad field, so a file yields one error at a time. Keys it does not ask for are
// ignored, so a misspelt optional key leaves the default in place.
LevelData ParseBody(const json& j) {
  RequireObject(j, "(top level)");
  LevelData d;
  const json* name = Member(j, "name", "", true);
  if (!name->is_string() || name->get<std::string>().empty()) Fail("name", "must be a non-empty text");
  d.name = name->get<std::string>();
  d.startDominoes = Integer(j, "startDominoes", "", std::nullopt, 1, 1000);
  const json* path = Member(j, "path", "", true);
  RequireObject(*path, "path");
  const json empty = json::array();
  const json& pts = Array(*path, "points", "path", true, empty);
  if (pts.size() < 2) Fail("path.points", "needs at least 2 points");
  for (size_t i = 0; i < pts.size(); ++i) d.path.push_back(Point(pts[i], "path.points[" + std::to_string(i) + "]"));
  if (const json* c = Member(*path, "closed", "path", false)) {
    if (!c->is_boolean()) Fail("path.closed", "must be true or false");
    d.closed = c->get<bool>();
  }
  d.trackWidth = Number(*path, "width", "path", 10.0f, 2, 100);

  const json& gates = Array(j, "gates", "", false, empty);
  for (size_t i = 0; i < gates.size(); ++i) {
    std::string at = "gates[" + std::to_string(i) + "]";
    RequireObject(gates[i], at);
    GateRow g;
    g.at = Number(gates[i], "at", at, std::nullopt, 0, kFar);
    g.door = ParseSide(gates[i], at);
    if (const json* b = Member(gates[i], "beside", at, false)) g.beside = ParseSide(*b, Join(at, "beside"));
    g.side = Side(gates[i], at);
    g.swingX = Number(gates[i], "swingX", at, 0.0f, -50, 50);
    g.swingDuration = Number(gates[i], "swingDuration", at, 1.0f, 0.05f, 60);
    d.gates.push_back(g);
  }
  const json& colors = Array(j, "colorGates", "", false, empty);
  for (size_t i = 0; i < colors.size(); ++i) {
    std::string at = "colorGates[" + std::to_string(i) + "]";
    RequireObject(colors[i], at);
    ColorGateRow c;
    c.at = Number(colors[i], "at", at, std::nullopt, 0, kFar);
    c.color = Choice(*Member(colors[i], "color", at, true), Join(at, "color"), kColors);
    if (const json* b = Member(colors[i], "beside", at, false)) c.beside = Choice(*b, Join(at, "beside"), kColors);
    c.side = Side(colors[i], at);
    d.colorGates.push_back(c);
  }
  const json& obs = Array(j, "obstacles", "", false, empty);
  for (size_t i = 0; i < obs.size(); ++i) {
    std::string at = "obstacles[" + std::to_string(i) + "]";
    const json& o = obs[i];
    RequireObject(o, at);
    ObstacleSpec s;
    s.at = Number(o, "at", at, std::nullopt, 0, kFar);
    s.kind = Choice(*Member(o, "kind", at, true), Join(at, "kind"), kKinds);
    s.side = Number(o, "side", at, 0.0f, -50, 50);
    s.duration = Number(o, "duration", at, 1.0f, 0.05f, 60);
    // Fields that belong to another kind are not read: a swing with an x still loads, and slideX
    // keeps its struct default.
    switch (s.kind) {
      case ObstacleKind::Swing:
        s.from = Number(o, "from", at, -45.0f, -180, 180);
        s.to = Number(o, "to", at, 45.0f, -180, 180);
        // duration is read before the switch because it is the default here: with duration 2 and
        // no returnDuration, the way back also takes 2.
        s.returnDuration = Number(o, "returnDuration", at, s.duration, 0.05f, 60);
        break;
      case ObstacleKind::Slide:
        s.slideX = Number(o, "x", at, 3.0f, -50, 50);
        s.spin = Number(o, "spin", at, 0.0f, -3600, 3600);
        break;
      case ObstacleKind::Block: {
        const json& moves = Array(o, "moves", at, true, empty);
        if (moves.empty()) Fail(Join(at, "moves"), "needs at least 1 move");
        for (size_t m = 0; m < moves.size(); ++m) {
          std::string mat = Join(at, "moves[" + std::to_string(m) + "]");
          RequireObject(moves[m], mat);
          // Each pass adds one target and one duration, so moves and moveDurations keep equal
          // length and share an index.
          s.moves.push_back(Point(*Member(moves[m], "to", mat, true), Join(mat, "to")));
          s.moveDurations.push_back(Number(moves[m], "duration", mat, std::nullopt, 0.05f, 60));
        }
        s.spin = Number(o, "spin", at, 0.0f, -3600, 3600);
        break;
      }
    }
    d.obstacles.push_back(s);
  }
  // Presence is tested first because there is no fixed default to give Number; without the key
  // finishAt stays empty.
  if (Member(j, "finishAt", "", false)) d.finishAt = Number(j, "finishAt", "", std::nullopt, 0, kFar);
  return d;
}
}  // namespace

// On return either level or error is filled, not both. Syntax is checked in its own step, since
// its errors carry a position in the text and not a field path.
LevelLoadResult ParseLevel(const std::string& text, const std::string& file) {
  LevelLoadResult r;
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    r.error = file + ": not valid JSON: " + e.what();
    return r;
  }
  try {
    LevelData d = ParseBody(j);
    d.file = file;
    r.level = std::move(d);
  } catch (const FieldError& e) {
    r.error = file + ": " + e.field + ": " + e.what;
  } catch (const json::exception& e) {
    // Takes what the library itself throws past the field checks, so that it too ends as an error
    // text and not as an exception in the caller.
    r.error = file + ": " + e.what();
  }
  return r;
}

LevelLoadResult LoadLevelFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": cannot be read"};
  std::stringstream ss;
  ss << in.rdbuf();
  return ParseLevel(ss.str(), path);
}

std::vector<LevelData> LoadLevelDirectory(const std::string& dir) {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code given, a folder that cannot be opened yields an empty range: the loop is
  // skipped and the list returned is empty. The extension match is case-sensitive.
  for (auto& e : std::filesystem::directory_iterator(dir, ec))
    if (e.path().extension() == ".json") files.push_back(e.path().string());
  if (ec) engine::Log::Error(dir + ": level folder cannot be read: " + ec.message());
  // Directory order is unspecified; sorting makes it repeatable. It compares characters, so
  // level10.json comes before level2.json.
  std::sort(files.begin(), files.end());
  std::vector<LevelData> out;
  for (auto& f : files) {
    LevelLoadResult r = LoadLevelFile(f);
    if (r.level)
      out.push_back(std::move(*r.level));
    else
      engine::Log::Error(r.error);
  }
  return out;
}

}  // namespace topple
