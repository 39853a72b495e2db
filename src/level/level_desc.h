#pragma once
// A loaded level file in the gameplay's terms: what the level templates build.
#include "gameplay/templates/gameplay_templates.h"
#include "level/level_file.h"

namespace topple {

gameplay::templates::LevelDesc ToLevelDesc(const LevelData& level);

}  // namespace topple
