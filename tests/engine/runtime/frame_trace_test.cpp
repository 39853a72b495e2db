/*
 * Runs hand-made frames with known sleeps through the frame tracer and checks both of its reports,
 * the worst-frame line and the JSON trace. Timing and recording are static switches, so the
 * fixture resets the engine statics before and after each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

#include "engine/runtime/frame_trace.h"
#include "engine/runtime/statics.h"

using namespace engine;

namespace {

struct FrameTraceTest : testing::Test {
  void SetUp() override { ResetEngineStatics(); }
  void TearDown() override { ResetEngineStatics(); }
  // A frame whose `slow` phase sleeps `ms`.
  static void Frame(uint64_t n, FrameTrace::Phase slow, int ms) {
    {
      // The inner braces end this scope before EndFrame gets the frame's number.
      FrameTrace::Scope frame(FrameTrace::kFrame);
      for (FrameTrace::Phase p : {FrameTrace::kInput, FrameTrace::kTick, FrameTrace::kPresent}) {
        FrameTrace::Scope timed(p);
        if (p == slow) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      }
    }
    FrameTrace::EndFrame(n);
  }
};

TEST_F(FrameTraceTest, NamesTheWorstFrameAndItsSlowestPhaseAndRecordsEveryPhaseAsTraceEvents) {
  Frame(1, FrameTrace::kInput, 0);
  EXPECT_EQ(FrameTrace::WorstLine(), "") << "nothing is timed outside a frame loop";
  FrameTrace::SetTiming(true);
  FrameTrace::SetRecording(true);
  Frame(1, FrameTrace::kTick, 2);
  // 12 ms against 2 and 4 leaves a wide margin, so ordinary sleep jitter does not change which
  // frame is worst.
  Frame(2, FrameTrace::kPresent, 12);
  Frame(3, FrameTrace::kInput, 4);
  const std::string line = FrameTrace::WorstLine();
  EXPECT_EQ(line.rfind("worst frame: 2, ", 0), 0u) << line;
  EXPECT_NE(line.find("slowest phase: present "), std::string::npos) << line;

  const auto json = nlohmann::json::parse(FrameTrace::Json());
  const auto& events = json.at("traceEvents");
  ASSERT_EQ(events.size(), 12u) << "four phases in each of three frames";
  double lastEnd = 0;
  for (const auto& e : events) {
    EXPECT_EQ(e.at("ph"), "X");
    EXPECT_GE(e.at("dur").get<double>(), 0);
    if (e.at("name") == "frame") {
      EXPECT_GE(e.at("ts").get<double>(), lastEnd) << "frames follow one another";
      lastEnd = e.at("ts").get<double>() + e.at("dur").get<double>();
    }
  }
  // Events are listed as their scopes end: input, tick, present, frame. Index 1 is therefore the
  // first timed frame's tick, which slept 2 ms.
  EXPECT_EQ(events[1].at("name"), "gameplay tick") << "inner phases end before their frame";
  EXPECT_GE(events[1].at("dur").get<double>(), 2000) << "microseconds";
}

}  // namespace
