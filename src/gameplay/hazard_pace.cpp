#include "gameplay/hazard_pace.h"

#include "shell/player_options.h"

namespace gameplay {

float HazardPace() { return player_options::Assist() ? kAssistPace : 1.0f; }

templates::LevelDesc Paced(const templates::LevelDesc& desc, float pace) {
  templates::LevelDesc out = desc;
  if (!(pace > 0) || pace == 1) return out;
  for (templates::GateRowDesc& row : out.gates) row.swingSeconds /= pace;
  for (templates::ObstacleAt& o : out.obstacles) {
    // Every kind's numbers are scaled, whichever the kind: only its own are read.
    o.swing.speed /= pace;
    o.swing.returnSpeed /= pace;
    o.slide.speed /= pace;
    o.slide.railMoveTime /= pace;
    o.slide.railRotSpeed *= pace;
    for (float& d : o.block.durations) d /= pace;
    o.block.rotationSpeed *= pace;
  }
  return out;
}

}  // namespace gameplay
