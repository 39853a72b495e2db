/*
 * Turns the records of played levels into one JSON text and writes it out. ReportJson builds an
 * entry for each record, in the order given, and WriteReport passes the finished text to the
 * shared output writer. The ordered JSON type keeps keys as they are assigned, so the order of the
 * assignments is the order in the report.
 */
#include "tools/run_report.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/io/output_file.h"
#include "platform/build_info.h"

namespace topple {

namespace {
// Distances to the hundredth and seconds to the millisecond: more reads as noise.
double Round(double v, double perUnit) { return std::round(v * perUnit) / perUnit; }
}  // namespace

std::string ReportJson(const std::vector<LevelRecord>& records) {
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const LevelRecord& r : records) {
    nlohmann::ordered_json e;
    e["id"] = r.id;
    e["version"] = platform::BuildVersion();
    e["commit"] = platform::BuildCommit();
    e["name"] = r.name;
    e["file"] = r.file;
    e["result"] = r.result;
    e["laid"] = r.laid;
    e["fallen"] = r.fallen;
    e["finalStack"] = r.finalStack;
    e["minStack"] = r.minStack;
    e["gatesPassed"] = r.gatesPassed;
    e["obstacleHits"] = r.obstacleHits;
    e["assist"] = r.assist;
    e["pathLength"] = Round(r.pathLength, 100);
    e["endDistance"] = Round(r.endDistance, 100);
    e["gameSeconds"] = Round(r.gameSeconds, 1000);
    e["wallSeconds"] = Round(r.wallSeconds, 1000);
    // A negative time stands for a moment that never came: -1 becomes null, 0 stays a number and
    // 1.23456 becomes 1.235.
    auto seconds = [](double s) { return s < 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(Round(s, 1000)); };
    e["tapSeconds"] = seconds(r.tapSeconds);
    e["lastDownSeconds"] = seconds(r.lastDownSeconds);
    e["completedSeconds"] = seconds(r.completedSeconds);
    levels.push_back(std::move(e));
  }
  nlohmann::ordered_json root;
  root["levels"] = std::move(levels);
  return root.dump(2) + "\n";
}

bool WriteReport(const std::string& path, const std::vector<LevelRecord>& records, std::string& error) {
  return engine::WriteOutputFile(path, "report", ReportJson(records), error) == engine::OutputOpen::Ok;
}

}  // namespace topple
