// The level loader on arbitrary text. Properties, beyond not crashing:
// - exactly one of a level or an error;
// - an error names the file, and for a JSON object the field;
// - a level's values are within the ranges the format documents.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "game/level_file.h"

namespace {

void Fail(const std::string& what) {
  std::fprintf(stderr, "property violated: %s\n", what.c_str());
  std::abort();
}

bool In(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

void CheckRanges(const topple::LevelData& d) {
  constexpr float kFar = 100000;
  if (d.name.empty()) Fail("empty name");
  if (d.startDominoes < 1 || d.startDominoes > 1000) Fail("startDominoes out of range");
  if (d.path.size() < 2) Fail("a path of fewer than 2 points");
  for (const auto& p : d.path)
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) Fail("a path point is not finite");
  if (!In(d.trackWidth, 2, 100)) Fail("path width out of range");
  auto side = [](float s) { return s == -1.0f || s == 1.0f; };
  for (const auto& g : d.gates) {
    if (!In(g.at, 0, kFar) || !In(g.swingX, -50, 50) || !In(g.swingDuration, 0.05f, 60) || !side(g.side))
      Fail("a gate value out of range");
    if (g.door.count < 0 || g.door.count > 1000 || (g.beside && (g.beside->count < 0 || g.beside->count > 1000)))
      Fail("a gate count out of range");
  }
  for (const auto& c : d.colorGates)
    if (!In(c.at, 0, kFar) || !side(c.side)) Fail("a colour gate value out of range");
  for (const auto& o : d.obstacles) {
    if (!In(o.at, 0, kFar) || !In(o.side, -50, 50) || !In(o.duration, 0.05f, 60)) Fail("an obstacle value out of range");
    if (!In(o.from, -180, 180) || !In(o.to, -180, 180) || !In(o.returnDuration, 0.05f, 60) || !In(o.slideX, -50, 50) ||
        !In(o.spin, -3600, 3600))
      Fail("an obstacle motion out of range");
    if (o.kind == topple::ObstacleKind::Block && (o.moves.empty() || o.moves.size() != o.moveDurations.size()))
      Fail("a block without its moves");
    for (float t : o.moveDurations)
      if (!In(t, 0.05f, 60)) Fail("a move duration out of range");
    for (const auto& m : o.moves)
      if (!std::isfinite(m.x) || !std::isfinite(m.y) || !std::isfinite(m.z)) Fail("a move is not finite");
  }
  if (d.finishAt && !In(*d.finishAt, 0, kFar)) Fail("finishAt out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Log::ClearSinks(), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const topple::LevelLoadResult r = topple::ParseLevel(text, "fuzz.json");
  if (r.level.has_value() == !r.error.empty()) Fail("not exactly one of a level and an error");
  if (r.level) {
    CheckRanges(*r.level);
    return 0;
  }
  if (r.error.rfind("fuzz.json", 0) != 0) Fail("the error does not name the file: " + r.error.substr(0, 300));
  // With a JSON object in hand the fault is in a field: "file: field: what".
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_object() && r.error.find(": ", r.error.find(": ") + 2) == std::string::npos)
    Fail("the error names no field: " + r.error.substr(0, 300));
  return 0;
}
