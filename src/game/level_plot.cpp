#include "game/level_plot.h"

namespace topple {

bool WriteLevelPlots(const std::string&, const ValidateRow&, std::string&) { return true; }

}  // namespace topple
