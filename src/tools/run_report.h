#pragma once
// --report FILE: what every level the bot played came to, as JSON.
#include <string>
#include <vector>

#include "tools/autoplay.h"

namespace topple {

// {"levels": [{"id", "name", "file", "result", "laid", "fallen", "finalStack", "minStack",
//  "gatesPassed", "obstacleHits", "assist", "pathLength", "endDistance", "gameSeconds",
//  "wallSeconds", "tapSeconds", "lastDownSeconds", "completedSeconds"}, ...]}; the last three
// are game seconds from the level's start, null where the level never got there.
std::string ReportJson(const std::vector<LevelRecord>& records);
// Writes the report as an output (engine/io/output_file.h); false with `error` naming the file.
bool WriteReport(const std::string& path, const std::vector<LevelRecord>& records, std::string& error);

}  // namespace topple
