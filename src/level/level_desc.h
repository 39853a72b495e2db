#pragma once
// A loaded level file in the gameplay's terms: what the level templates build.
#include "gameplay/templates/gameplay_templates.h"
#include "level/level_file.h"

namespace topple {

gameplay::templates::LevelDesc ToLevelDesc(const LevelData& level);
// The gameplay's kind of a file's arithmetic door and of its colour door.
DoorsType ToDoorsType(GateOp op);
DoorsType ToDoorsType(GateColor color);

}  // namespace topple
