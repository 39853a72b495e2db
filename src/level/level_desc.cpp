#include "level/level_desc.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace topple {

namespace gt = gameplay::templates;

DoorsType ToDoorsType(GateOp op) {
  switch (op) {
    case GateOp::Add: return DoorsType::Add;
    case GateOp::Subtract: return DoorsType::Subtract;
    case GateOp::Multiply: return DoorsType::Multiply;
    case GateOp::Divide: return DoorsType::Divide;
  }
  // Reached only by a value outside the enum; the colour overload falls back to Blue in the same
  // way.
  return DoorsType::Add;
}

DoorsType ToDoorsType(GateColor c) {
  switch (c) {
    case GateColor::Yellow: return DoorsType::Yellow;
    case GateColor::Orange: return DoorsType::Orange;
    case GateColor::Green: return DoorsType::Green;
    case GateColor::Blue: return DoorsType::Blue;
    case GateColor::Purple: return DoorsType::Purple;
    case GateColor::Pink: return DoorsType::Pink;
  }
  return DoorsType::Blue;
}

namespace {

// The door the runner takes spans the middle of the track; a second one stands beside it.
std::vector<gt::GatePanel> Panels(DoorsType door, int count, std::optional<std::pair<DoorsType, int>> beside,
                                  float side, float trackWidth) {
  // The middle door comes first, at x 0. On a track 10 wide it spans -2.5 to 2.5, and a second
  // door with side 1 is 4.5 wide around 5, from 2.75 to 7.25, which leaves a gap of 0.25 between
  // them.
  std::vector<gt::GatePanel> panels{{door, count, 0, trackWidth * 0.5f}};
  if (beside) panels.push_back({beside->first, beside->second, side * trackWidth * 0.5f, trackWidth * 0.45f});
  return panels;
}

}  // namespace

gt::LevelDesc ToLevelDesc(const LevelData& level) {
  gt::LevelDesc desc;
  desc.name = level.name;
  desc.path = level.path;
  desc.closed = level.closed;
  desc.trackWidth = level.trackWidth;
  desc.startDominoes = level.startDominoes;
  // -1 marks a level that gives no finish of its own.
  desc.finishAt = level.finishAt.value_or(-1);
  for (const GateRow& g : level.gates) {
    gt::GateRowDesc row;
    row.at = g.at;
    std::optional<std::pair<DoorsType, int>> beside;
    if (g.beside) beside = std::make_pair(ToDoorsType(g.beside->op), g.beside->count);
    row.panels = Panels(ToDoorsType(g.door.op), g.door.count, beside, g.side, level.trackWidth);
    row.swingX = g.swingX;
    row.swingSeconds = g.swingDuration;
    desc.gates.push_back(row);
  }
  for (const ColorGateRow& c : level.colorGates) {
    gt::GateRowDesc row;
    row.at = c.at;
    std::optional<std::pair<DoorsType, int>> beside;
    // A colour door has no count, so 0 fills the field.
    if (c.beside) beside = std::make_pair(ToDoorsType(*c.beside), 0);
    row.panels = Panels(ToDoorsType(c.color), 0, beside, c.side, level.trackWidth);
    desc.gates.push_back(row);
  }
  for (const ObstacleDesc& o : level.obstacles) {
    gt::ObstacleAt at;
    at.at = o.at;
    at.side = o.side;
    switch (o.kind) {
      case ObstacleKind::Swing:
        at.kind = gt::ObstacleAt::Swing;
        // The cast drops any fraction toward zero. The `speed` fields here and in the slide are
        // filled with the file's durations.
        at.swing.firstPosition = static_cast<int>(o.from);
        at.swing.lastPosition = static_cast<int>(o.to);
        at.swing.speed = o.duration;
        at.swing.returnSpeed = o.returnDuration;
        break;
      case ObstacleKind::Slide:
        at.kind = gt::ObstacleAt::Slide;
        at.slide.xStartValue = o.slideX;
        at.slide.speed = o.duration;
        // Any spin other than 0, in either direction, makes the slide a rail.
        at.slide.isRail = o.spin != 0;
        at.slide.railRotSpeed = o.spin;
        break;
      case ObstacleKind::Block:
        at.kind = gt::ObstacleAt::Block;
        at.block.targetVectors = o.moves;
        at.block.durations = o.moveDurations;
        // One ease per move, so this list is always as long as targetVectors.
        at.block.eases.assign(o.moves.size(), engine::tween::Ease::InOutSine);
        at.block.rotationY = o.spin != 0;
        at.block.rotationSpeed = o.spin;
        break;
    }
    desc.obstacles.push_back(at);
  }
  // Gates and obstacles are placed in track order whatever order the file lists them in.
  std::sort(desc.gates.begin(), desc.gates.end(), [](auto& a, auto& b) { return a.at < b.at; });
  // An entry's index here may differ from its index in the file, and entries at the same distance
  // may come out in either order.
  std::sort(desc.obstacles.begin(), desc.obstacles.end(), [](auto& a, auto& b) { return a.at < b.at; });
  // A tutorial level teaches the two things a runner that cannot steer can do.
  if (level.type == LevelType::Tutorial) {
    // After the sort the front is the obstacle nearest the start. Its hint is added before the
    // row's even when the row comes earlier: an obstacle at 80 and a sliding row at 40 give hints
    // at 80, then 40.
    if (!desc.obstacles.empty()) desc.hints.push_back({desc.obstacles.front().at, "Let go to wait"});
    for (const gt::GateRowDesc& g : desc.gates)
      if (g.swingX != 0) {
        desc.hints.push_back({g.at, "Time it"});
        // Only the first sliding row gets a hint, so a level has at most two.
        break;
      }
  }
  return desc;
}

}  // namespace topple
