#pragma once
// `topple validate --plot DIR`: per level, "<name>-stack.png" (the stack count over the
// distance along the path, for the bot and for holding all the way, with the gates and
// obstacles marked) and "<name>-map.png" (the track from above with what stands on it).
#include <string>
#include <vector>

#include "game/validate.h"

namespace topple {

// A label's horizontal extent in pixels.
struct LabelSpan {
  int x0 = 0, x1 = 0;
};
// For labels in left-to-right order, the line each goes on (0 the lowest): the first line
// where it keeps `gap` pixels from every label already there, so no two ever overlap.
std::vector<int> LabelLanes(const std::vector<LabelSpan>& spans, int gap = 6);

// "<name>-stack.png" and "<name>-map.png" in `dir`; false with `error` when one cannot be written.
// --curve with --plot: "curve.png", the share of the simple plans that finish each level, in
// file order, against the 90% the first should reach and the 20% the last should stay under.
bool WriteCurvePlot(const std::string& dir, const std::vector<ValidateRow>& rows, std::string& error);

bool WriteLevelPlots(const std::string& dir, const std::string& name, const ValidateRow& row, std::string& error);

}  // namespace topple
