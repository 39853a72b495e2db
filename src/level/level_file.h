#pragma once
// Level files: human-written JSON in levels/, one level per file, describing the track and
// what stands along it by distance (the format, every field and its range: docs/levels.md).
// Loading is strict and bounded: every field is checked, unknown fields are refused, and no
// file can make the game build more than kMaxDominoes dominoes. An error names the file, the
// JSON pointer of the field and what is wrong; a bad file is reported, never fatal.
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/math.h"
#include "gameplay/constants.h"
#include "shell/game_progress.h"
#include "shell/vortan_level_manager.h"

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

// A colour gate: the runner takes `color`; the loader always fills `beside` (a file without
// it gets the colour after `color` in the order Yellow, Orange, Green, Blue, Purple, Pink,
// then Yellow again: NextColor), because a colour row needs its two panels.
struct ColorGateRow {
  float at = 0;
  GateColor color = GateColor::Blue;
  std::optional<GateColor> beside;
  float side = 1;
};
GateColor NextColor(GateColor color);

struct ObstacleDesc {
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
  std::vector<ObstacleDesc> obstacles;
  std::optional<float> finishAt;  // distance of the finish; default: 15 units before the end
  LevelType type = LevelType::Normal;  // a Tutorial level shows its hints until completed once
  game_progress::StarRule stars;       // unset: the general rule
  bool isLong = false;                 // marked as one of the set's longer levels
};

// Bounds of a level file (each is also in docs/levels.md).
inline constexpr int kMaxDominoes = gameplay::kMaxStackDominoes;  // dominoes in existence at once, best case
inline constexpr int kMaxStartDominoes = 1000;
inline constexpr int kMaxGateCount = 1000;         // the number on a gate's door
inline constexpr size_t kMaxPathPoints = 1000;
// A straight line of 10000 dominoes (5 units apart) fits; floats still hold a point to
// 4 mm out there.
inline constexpr float kMaxCoordinate = 60000;     // |x|, |y|, |z| of a path point
inline constexpr float kMaxPathLength = 60000;     // units along the path
inline constexpr size_t kMaxRows = 200;            // gates, colour gates, obstacles: each
inline constexpr size_t kMaxMoves = 50;            // moves of one block obstacle
inline constexpr size_t kMaxFileBytes = 1 << 20;
inline constexpr float kDefaultFinishBeforeEnd = 15;  // where the finish stands without finishAt
inline constexpr int kMaxStarLeft = kMaxDominoes;        // a star threshold on what is left
inline constexpr int kMaxStarScore = 10 * kMaxDominoes * 2;  // a star threshold on the score

// One level file's outcome. A broken file carries its error, and `file` either way, so a
// folder's broken files keep their places in the level list.
// The bytes a level was read from, by size and hash: a watcher compares content, not file
// times (which may not change within a second, or at all).
struct FileVersion {
  bool read = false;  // the file could be read
  size_t size = 0;
  uint64_t hash = 0;  // FNV-1a of the bytes
  bool operator==(const FileVersion& o) const { return read == o.read && size == o.size && hash == o.hash; }
  bool operator!=(const FileVersion& o) const { return !(*this == o); }
};
FileVersion VersionOf(const std::string& bytes);

struct LevelLoadResult {
  std::optional<LevelData> level;
  FileVersion version;  // of the file as it was read (LoadLevelFile)
  std::string error;    // "file: pointer: reason", or empty
  std::string file;     // the file as named in messages
  std::string pointer;  // JSON pointer of the field at fault ("/gates/2/beside/op"); "" for the whole file
  std::string reason;   // what is wrong with it
};

// Parses one level from text; `file` only names it in messages.
LevelLoadResult ParseLevel(const std::string& text, const std::string& file);
LevelLoadResult LoadLevelFile(const std::string& path);
// The same from the file's bytes as read now; `version` unread when it cannot be read.
LevelLoadResult LoadLevelFile(const std::string& path, std::string& bytes);
// Every *.json in `dir`, sorted by file name, broken ones included; each broken file is also
// reported through the engine log as an error. An unreadable folder gives an empty list.
std::vector<LevelLoadResult> LoadLevelSlots(const std::string& dir);
// The same in two halves, for a start that reads a file at a time: the files of the slots
// (an unreadable folder reported, giving none), and one slot read (a broken file reported).
std::vector<std::string> LevelSlotFiles(const std::string& dir);
LevelLoadResult LoadLevelSlot(const std::string& file);
// The loadable levels of LoadLevelSlots (broken files reported and left out).
std::vector<LevelData> LoadLevelDirectory(const std::string& dir);

}  // namespace topple
