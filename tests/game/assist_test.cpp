// The assist option in a real run: stored in the player's settings, the bot still plays a
// level of moving hazards through (its course model runs at the same slower pace), and the
// run report and the analytics say the level was played with it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/io/temp_dir.h"
#include "game/topple_process.h"

TEST(Assist, TheBotPlaysThroughAtTheSlowerPaceAndTheReportAndAnalyticsSaySo) {
  TempDir dir;
  // Swings, slides, blocks and two sliding gate rows.
  const std::string level = std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/levels/10_gauntlet.json";
  for (bool assist : {false, true}) {
    SCOPED_TRACE(assist);
    const std::string data = dir / (assist ? "on" : "off");
    std::filesystem::create_directories(data);
    if (assist) WriteText(data + "/settings.json", R"({"assist": 1})");
    const std::string report = dir / (assist ? "on.json" : "off.json");
    const RunResult r = RunTopple({"--headless", "--seed", "3", "--data-dir", data, "--level", level,
                                   "--report", report}, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto played = nlohmann::json::parse(ReadText(report)).at("levels").at(0);
    EXPECT_EQ(played["assist"], assist);
    EXPECT_EQ(played["result"], "completed");
    EXPECT_EQ(played["obstacleHits"], 0) << "the bot times every hazard at the pace on screen";
    std::istringstream lines(ReadText(data + "/analytics.jsonl"));
    int records = 0;
    for (std::string line; std::getline(lines, line);) {
      const auto record = nlohmann::json::parse(line);
      EXPECT_EQ(record["assist"], assist) << line;
      ++records;
    }
    EXPECT_GE(records, 2) << "started and completed";
  }
}
