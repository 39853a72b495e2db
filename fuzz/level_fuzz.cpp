// The level loader on arbitrary text. Properties, beyond not crashing:
// - exactly one of a level or an error;
// - an error names the file, and the field by its JSON pointer;
// - a level's values are within the ranges the format documents.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/runtime/log.h"
#include "level/level_file.h"

namespace {

void Fail(const std::string& what) {
  std::fprintf(stderr, "property violated: %s\n", what.c_str());
  std::abort();
}

bool In(float v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }
bool Finite(engine::Vec3 p, float bound) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::fabs(p.x) <= bound &&
         std::fabs(p.y) <= bound && std::fabs(p.z) <= bound;
}

// The ranges of docs/levels.md, as the game will see them.
void CheckRanges(const topple::LevelData& d) {
  using namespace topple;
  if (d.name.empty()) Fail("empty name");
  if (d.startDominoes < 1 || d.startDominoes > kMaxStartDominoes) Fail("startDominoes out of range");
  if (d.path.size() < 2 || d.path.size() > kMaxPathPoints) Fail("a path of " + std::to_string(d.path.size()) + " points");
  for (const auto& p : d.path)
    if (!Finite(p, kMaxCoordinate)) Fail("a path point out of range");
  if (!In(d.trackWidth, 2, 100)) Fail("path width out of range");
  if (d.gates.size() > kMaxRows || d.colorGates.size() > kMaxRows || d.obstacles.size() > kMaxRows)
    Fail("too many rows");
  auto side = [](float s) { return s == -1.0f || s == 1.0f; };
  auto count = [](const GateSide& g) {
    return g.count >= 0 && g.count <= kMaxGateCount && (g.op != GateOp::Divide || g.count >= 1);
  };
  for (const auto& g : d.gates) {
    if (!In(g.at, 0, kMaxPathLength) || !In(g.swingX, -50, 50) || !In(g.swingDuration, 0.05, 60) || !side(g.side))
      Fail("a gate value out of range");
    if (!count(g.door) || (g.beside && !count(*g.beside))) Fail("a gate count out of range");
  }
  for (const auto& c : d.colorGates)
    if (!In(c.at, 0, kMaxPathLength) || !side(c.side) || !c.beside) Fail("a colour gate out of range or alone");
  for (const auto& o : d.obstacles) {
    if (!In(o.at, 0, kMaxPathLength) || !In(o.side, -50, 50) || !In(o.duration, 0.05, 60))
      Fail("an obstacle value out of range");
    if (!In(o.from, -180, 180) || !In(o.to, -180, 180) || !In(o.returnDuration, 0.05, 60) || !In(o.slideX, -50, 50) ||
        !In(o.spin, -3600, 3600))
      Fail("an obstacle motion out of range");
    if (o.kind == ObstacleKind::Block &&
        (o.moves.empty() || o.moves.size() > kMaxMoves || o.moves.size() != o.moveDurations.size()))
      Fail("a block without its moves");
    for (float t : o.moveDurations)
      if (!In(t, 0.05, 60)) Fail("a move duration out of range");
    for (const auto& m : o.moves)
      if (!Finite(m, 1e30f)) Fail("a move is not finite");
  }
  if (d.finishAt && !In(*d.finishAt, 0, kMaxPathLength)) Fail("finishAt out of range");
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
  // "file: pointer: reason", the pointer empty only for a fault of the whole file.
  if (r.file != "fuzz.json" || r.error.rfind("fuzz.json: ", 0) != 0 || r.reason.empty())
    Fail("the error does not name the file: " + r.error.substr(0, 300));
  if (!r.pointer.empty() && (r.pointer[0] != '/' || r.error != "fuzz.json: " + r.pointer + ": " + r.reason))
    Fail("the error does not name its field: " + r.error.substr(0, 300));
  // A JSON object whose fault is not the whole level's names the field at fault.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_object() && r.pointer.empty() && r.reason.find("domino") == std::string::npos)
    Fail("an object's error names no field: " + r.error.substr(0, 300));
  return 0;
}
