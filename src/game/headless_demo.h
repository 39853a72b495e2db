#pragma once
// A small scene that exercises the engine without a window: a runner that walks while the
// pointer is held and lays a domino every 5 units, dominoes that topple (are destroyed) 3 s
// of game time later, a fixed-step spinner, a timed log routine and a time-scale change.
// It stands in for the game until the game scene exists.
#include <cstdint>
#include <string>

namespace topple {

struct DemoStats {
  uint64_t frames = 0;
  double gameSeconds = 0;   // scaled
  double realSeconds = 0;   // unscaled
  uint64_t fixedSteps = 0;
  int taps = 0;
  int releases = 0;
  uint64_t heldFrames = 0;
  float distance = 0;       // units walked
  int laid = 0;
  int toppled = 0;          // destroyed, seen at the end of their frame
  int standing = 0;         // dominoes still in the scene at the end
  int timedLogs = 0;        // lines written by the routine
  int demoRun = 0;          // how many demo runs the settings store has seen, this one included
};

// Runs `frames` headless frames on a fresh scene. Without an input script installed, the
// demo holds the pointer itself from frame 10 until 30 frames before the end.
DemoStats RunHeadlessDemo(uint64_t frames);
// A few lines saying what happened.
std::string Summary(const DemoStats& stats);

}  // namespace topple
