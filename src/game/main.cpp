// topple [options]: see topple::Usage() in cli.cpp.
#include <chrono>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "game/cli.h"
#include "game/framework_demo.h"
#include "game/game_run.h"
#include "game/headless_demo.h"
#include "game/window_demo.h"

namespace {

constexpr uint64_t kDemoFrames = 300;

int RunHeadless(const topple::Options& options) {
  const topple::DemoStats stats = topple::RunHeadlessDemo(options.frames.value_or(kDemoFrames));
  std::fputs(topple::Summary(stats).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const topple::ParseResult parsed = topple::ParseCommandLine(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "topple: %s\n", parsed.error.c_str());
    return 2;
  }
  const topple::Options& options = parsed.options;
  if (options.help) {
    std::fputs(topple::Usage().c_str(), stdout);
    return 0;
  }
  std::string error;
  if (!topple::ApplyOptions(options, error)) {
    std::fprintf(stderr, "topple: %s\n", error.c_str());
    return 2;
  }

  // Each way of running is one branch here (window, framework samples, scripted demo).
  if (options.frameworkDemo) {
    std::fputs(topple::FrameworkDemoReport(topple::RunFrameworkDemo()).c_str(), stdout);
    return 0;
  }
  const bool windowed = !options.headless && (topple::HasDisplay() || !options.screenshotFile.empty());
  if (options.demo) {
    if (windowed) return topple::RunWindowDemo(options, TOPPLE_SOURCE_DIR "/assets");
    if (!options.headless) engine::Log::Info("no display: running headless");
    return RunHeadless(options);
  }
  const topple::GamePaths paths{TOPPLE_SOURCE_DIR "/levels", TOPPLE_SOURCE_DIR "/assets"};
  if (windowed) return topple::RunGameWindowed(options, paths);
  if (!options.headless) engine::Log::Info("no display: running headless");
  const auto started = std::chrono::steady_clock::now();
  const topple::HeadlessReport report = topple::RunGameHeadless(options, paths);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fputs(topple::Summary(report).c_str(), stdout);
  if (options.stats)
    std::printf("game seconds: %.2f, wall seconds: %.3f, speed: %.0f x\n", report.gameSeconds, wall,
                wall > 0 ? report.gameSeconds / wall : 0.0);
  return 0;
}
