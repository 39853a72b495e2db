#pragma once
// --report FILE: what every level the bot played came to, as JSON.
#include <string>
#include <vector>

#include "game/autoplay.h"

namespace topple {

// {"levels": [{"id", "name", "file", "result", "laid", "fallen", "finalStack", "minStack",
//  "gatesPassed", "obstacleHits", "pathLength", "endDistance", "gameSeconds",
//  "wallSeconds"}, ...]}
std::string ReportJson(const std::vector<LevelRecord>& records);
// Writes the report as an output (engine/io/output_file.h); false with `error` naming the file.
bool WriteReport(const std::string& path, const std::vector<LevelRecord>& records, std::string& error);

}  // namespace topple
