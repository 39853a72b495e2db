#pragma once
// What `topple validate` tells a designer about a level that loads: the mistakes that still
// play (a door that can never be taken, a row standing on an obstacle, two rows too close to
// tell apart) and, for a level that cannot be finished at all, where even the best run ends.
#include <string>
#include <vector>

#include "gameplay/templates/gameplay_templates.h"
#include "level/level_file.h"

namespace topple {

// Rows closer than this along the path pass within half a second at run speed: a player
// cannot read them as two.
inline constexpr float kMinRowGap = 10;

// One warning: the JSON pointer of the field at fault and what is wrong, as the loader's
// errors read ("/gates/1/swingX: ...").
std::vector<std::string> LevelWarnings(const LevelData& level);
// The part of LevelWarnings about colour rows: two doors of a row whose colours in `palette`
// look alike to normal vision or with one of the dichromacies.
std::vector<std::string> ColourRowWarnings(const LevelData& level, const gameplay::templates::Palette& palette);

// The best run a player can make: from startDominoes, never touching an obstacle, taking at
// every arithmetic row the best door that can reach the centre line, laying a domino every
// 5 units. `runsOutAt` is where its stack is down to 0 with no door before the next domino
// is due to bring more (the run fails there), or below 0 when it reaches the finish.
struct BestCase {
  float runsOutAt = -1;
  int leftAtFinish = 0;
  float finishAt = 0;
};
BestCase BestCaseRun(const LevelData& level);
// "best case: 0 left at 270, the finish is at 280", or "" when the best case reaches it.
std::string BestCaseFailure(const LevelData& level);

// Whether the door beside a row can ever stand on the centre line under the runner, and if
// not, how near it comes (units from the centre line).
struct DoorReach {
  bool reaches = true;
  float nearest = 0;
};
DoorReach BesideReach(const GateRow& row, float trackWidth);

}  // namespace topple
