#pragma once
// `topple validate --plot DIR`: per level, "<name>-stack.png" (the stack count over the
// distance along the path, for the bot and for holding all the way, with the gates and
// obstacles marked) and "<name>-map.png" (the track from above with what stands on it).
#include <string>

#include "game/validate.h"

namespace topple {

bool WriteLevelPlots(const std::string& dir, const ValidateRow& row, std::string& error);

}  // namespace topple
