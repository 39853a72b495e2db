#pragma once
// Level files: human-written JSON in levels/, one level per file, describing the track and
// what stands along it by distance. Loading validates every field and names the file and
// the field in its error; a bad file is skipped, never fatal.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace topple {

enum class GateOp { Add, Subtract, Multiply, Divide };
enum class GateColor { Yellow, Orange, Green, Blue, Purple, Pink };
enum class ObstacleKind { Swing, Slide, Block };

struct GateSide {
  GateOp op = GateOp::Add;
  int count = 1;
};

// An arithmetic gate across the track. The runner cannot steer, so the door on the centre
// line is the one it takes; an optional second door stands beside it (side -1 left, +1 right).
struct GateRow {
  float at = 0;  // distance along the path
  GateSide door;
  std::optional<GateSide> beside;
  float side = 1;
  float swingX = 0;         // when not 0, the row slides sideways to this local x and back
  float swingDuration = 1;  // seconds per leg
};

struct ColorGateRow {
  float at = 0;
  GateColor color = GateColor::Blue;
  std::optional<GateColor> beside;
  float side = 1;
};

struct ObstacleSpec {
  float at = 0;
  ObstacleKind kind = ObstacleKind::Swing;
  float side = 0;  // sideways offset from the centre line
  // Swing: pendulum between two angles about the track direction.
  float from = -45, to = 45, duration = 1, returnDuration = 1;
  // Slide: back and forth to local x; optional spin in degrees per second.
  float slideX = 3, spin = 0;
  // Block: scripted moves to local offsets, each with its duration.
  std::vector<engine::Vec3> moves;
  std::vector<float> moveDurations;
};

struct LevelData {
  std::string file;  // where it came from, for messages
  std::string name;
  int startDominoes = 10;
  std::vector<engine::Vec3> path;  // control points of the track's centre line
  bool closed = false;
  float trackWidth = 10;
  std::vector<GateRow> gates;
  std::vector<ColorGateRow> colorGates;
  std::vector<ObstacleSpec> obstacles;
  std::optional<float> finishAt;  // distance of the finish; default: 15 units before the end
};

struct LevelLoadResult {
  std::optional<LevelData> level;
  std::string error;  // "file: field: what is wrong"
};

// Parses one level from text; `file` only names it in messages.
LevelLoadResult ParseLevel(const std::string& text, const std::string& file);
LevelLoadResult LoadLevelFile(const std::string& path);
// Every *.json in `dir`, sorted by file name. Bad files are reported through the engine log
// as errors and left out; the others load.
std::vector<LevelData> LoadLevelDirectory(const std::string& dir);

}  // namespace topple
