/*
 * Collects timed phases for the frame under way and decides at its end what outlives it. Scope
 * destructors hand events to Add, so a nested phase arrives before the one around it. EndFrame
 * then copies the list if the frame is the slowest so far, appends it to the full record while
 * recording, and empties it. WorstLine and Json only read what EndFrame kept.
 */
#include "engine/runtime/frame_trace.h"

#include <cstdio>

#include "engine/runtime/statics.h"

namespace engine {

namespace {

const bool kResets = OnResetStatics([] { FrameTrace::Reset(); });

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

const char* FrameTrace::Name(Phase p) {
  static const char* const kNames[kPhaseCount] = {"frame",        "input",   "gameplay tick", "physics",
                                                  "gather",       "ui",      "draw opaque",   "draw shadows",
                                                  "draw transparent", "draw ui", "present"};
  return p < kPhaseCount ? kNames[p] : "?";
}

void FrameTrace::SetRecording(bool on) {
  (void)kResets;
  recording_ = on;
}

void FrameTrace::Add(Phase p, Clock::time_point begun, Clock::time_point ended) {
  frame_.push_back({p, begun, ended});
}

void FrameTrace::EndFrame(uint64_t frame, bool mayBeWorst) {
  if (frame_.empty()) return;  // not timed
  // Length comes from the whole-frame event; without one it stays 0. Ties keep the earlier frame,
  // as the comparison below is strict.
  double seconds = 0;
  for (const Event& e : frame_)
    if (e.phase == kFrame) seconds = Seconds(e.ended - e.begun);
  if (mayBeWorst && seconds > worstSeconds_) {
    worstSeconds_ = seconds;
    worstFrame_ = frame;
    worst_ = frame_;
  }
  if (recording_) events_.insert(events_.end(), frame_.begin(), frame_.end());
  frame_.clear();
}

std::string FrameTrace::WorstLine() {
  if (worstSeconds_ < 0) return "";
  // The slowest phase inside the frame (the frame itself and the ticks, which hold the
  // physics, are wholes; their parts name the cause better when one is slow).
  double total[kPhaseCount] = {};
  for (const Event& e : worst_) total[e.phase] += Seconds(e.ended - e.begun);
  // Ticks contain the physics steps: 12 ms of ticks with 9 ms of physics count as 3 and 9, so
  // physics is named.
  total[kTick] -= total[kPhysics];
  // Starts after kFrame, since the whole frame would outweigh its own parts.
  int slowest = kInput;
  for (int p = kInput; p < kPhaseCount; ++p)
    if (total[p] > total[slowest]) slowest = p;
  char line[160];
  std::snprintf(line, sizeof line, "worst frame: %llu, %.1f ms, slowest phase: %s %.1f ms",
                static_cast<unsigned long long>(worstFrame_), worstSeconds_ * 1000,
                slowest == kTick ? "gameplay tick (physics aside)" : Name(static_cast<Phase>(slowest)),
                total[slowest] * 1000);
  return line;
}

std::string FrameTrace::Json() {
  std::string out = "{\"displayTimeUnit\":\"ms\",\"traceEvents\":[\n";
  char line[192];
  bool first = true;
  for (const Event& e : events_) {
    // Trace-event times are in microseconds, here counted from origin_, which Reset moves to now.
    const double ts = Seconds(e.begun - origin_) * 1e6, dur = Seconds(e.ended - e.begun) * 1e6;
    std::snprintf(line, sizeof line, "%s{\"name\":\"%s\",\"cat\":\"frame\",\"ph\":\"X\",\"ts\":%.3f,\"dur\":%.3f,\"pid\":1,\"tid\":1}",
                  first ? "" : ",\n", Name(e.phase), ts, dur);
    out += line;
    first = false;
  }
  out += "\n]}\n";
  return out;
}

void FrameTrace::Reset() {
  timing_ = false;
  recording_ = false;
  events_.clear();
  frame_.clear();
  worst_.clear();
  worstFrame_ = 0;
  // Below zero marks that no frame was kept, which WorstLine tests.
  worstSeconds_ = -1;
  origin_ = Clock::now();
}

}  // namespace engine
