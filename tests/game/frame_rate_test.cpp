// The frame rate a run is presented at never changes the game: the bot and a recorded input
// script end every level the same at 30, 60 and 144 frames a second.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/topple_process.h"

namespace {

// Every kind of obstacle, some on curves, and two sliding rows.
const std::vector<std::string> kLevels = {"--level", "9", "--count", "2"};
const int kRates[] = {30, 60, 144};

// What a level came to, as the report has it.
std::vector<std::string> Outcomes(const std::string& reportText) {
  std::vector<std::string> out;
  const nlohmann::json report = nlohmann::json::parse(reportText);
  for (const auto& l : report.at("levels"))
    out.push_back(l.at("name").get<std::string>() + ": " + l.at("result").get<std::string>() + ", laid " +
                  std::to_string(l.at("laid").get<int>()) + ", fallen " + std::to_string(l.at("fallen").get<int>()) +
                  ", stack " + std::to_string(l.at("finalStack").get<int>()) + ", hits " +
                  std::to_string(l.at("obstacleHits").get<int>()));
  return out;
}

// The level-by-level summary lines, without the frame count and hash (which count frames).
std::string Standing(const std::string& out) {
  return out.substr(0, out.find("game time: "));
}

}  // namespace

TEST(FrameRateTest, TheBotAndItsRecordingPlayTheSameGameAtEveryRate) {
  TempDir dir;
  std::vector<std::string> atSixty;
  std::string recordedFrames;
  for (int fps : kRates) {
    SCOPED_TRACE(fps);
    const std::string tag = std::to_string(fps);
    std::vector<std::string> args = {"--headless", "--autoplay", "--fps", tag, "--data-dir", dir / ("bot" + tag),
                                     "--report", dir / ("report" + tag + ".json")};
    args.insert(args.end(), kLevels.begin(), kLevels.end());
    if (fps == 60) args.insert(args.end(), {"--record", dir / "rec.txt"});
    const RunResult r = RunTopple(args, dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> outcomes = Outcomes(ReadText(dir / ("report" + tag + ".json")));
    ASSERT_EQ(outcomes.size(), 2u) << r.out << r.err;
    if (fps == 60) {
      atSixty = outcomes;
      recordedFrames = FindIn(r.out, " over ([0-9]+) frames");
    }
  }
  for (int fps : kRates) {
    const std::vector<std::string> outcomes = Outcomes(ReadText(dir / ("report" + std::to_string(fps) + ".json")));
    EXPECT_EQ(outcomes, atSixty) << fps << " fps";
  }

  // The recording replayed for the same game time at each rate ends where the bot ended.
  ASSERT_FALSE(recordedFrames.empty());
  std::string replayedAtSixty;
  for (int fps : {60, 30, 144}) {
    SCOPED_TRACE(fps);
    const long frames = std::lround(std::ceil(std::stod(recordedFrames) * fps / 60.0));
    const RunResult r = RunTopple({"--headless", "--fps", std::to_string(fps), "--data-dir",
                                   dir / ("replay" + std::to_string(fps)), "--level", "9", "--input", dir / "rec.txt",
                                   "--frames", std::to_string(frames)},
                                  dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("level: 10 (Gauntlet)\noutcome: completed"), std::string::npos) << r.out;
    if (fps == 60) replayedAtSixty = Standing(r.out);
    EXPECT_EQ(Standing(r.out), replayedAtSixty);
  }
}
