#pragma once
// `topple --framework-demo`: the service framework's runnable example, headless.
#include <string>
#include <vector>

namespace topple {

struct FrameworkDemoResult {
  struct Line {
    double gameTime;
    std::string text;
  };
  std::vector<Line> warnings;  // in the order they were written
  double chainStarted = -1, chainCompleted = -1;
  double groupStarted = -1, groupCompleted = -1;
  int errors = 0;  // error entries of the engine log during the run
};

// Boots the framework before a small scene (an enabled TestMediator), executes
// A_ExampleCommand, then a CommandChain and a CommandGroup of A, B and C. Real-time delays
// follow the engine's unscaled clock, so the run is deterministic and instant.
FrameworkDemoResult RunFrameworkDemo();
// The printed report.
std::string FrameworkDemoReport(const FrameworkDemoResult& result);

}  // namespace topple
