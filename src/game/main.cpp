// topple [options]: see topple::Usage() in cli.cpp.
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

// A window run fails only when its screenshot could not be written.
int WindowExit(int code, const topple::Options& options) {
  if (code == 0) return 0;
  std::fprintf(stderr, "topple: cannot write screenshot \"%s\"\n", options.screenshotFile.c_str());
  return topple::kExitOutput;
}

// Each way of running is one branch here (window, framework samples, scripted demo).
int Run(const topple::Options& options) {
  if (options.frameworkDemo) {
    std::fputs(topple::FrameworkDemoReport(topple::RunFrameworkDemo()).c_str(), stdout);
    return 0;
  }
  const bool windowed = !options.headless && (topple::HasDisplay() || !options.screenshotFile.empty());
  if (options.demo) {
    if (windowed) return WindowExit(topple::RunWindowDemo(options, TOPPLE_SOURCE_DIR "/assets"), options);
    if (!options.headless) engine::Log::Info("no display: running headless");
    return RunHeadless(options);
  }
  const topple::GamePaths paths{TOPPLE_SOURCE_DIR "/levels", TOPPLE_SOURCE_DIR "/assets"};
  if (windowed) return WindowExit(topple::RunGameWindowed(options, paths), options);
  if (!options.headless) engine::Log::Info("no display: running headless");
  std::fputs(topple::Summary(topple::RunGameHeadless(options, paths)).c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const topple::ParseResult parsed = topple::ParseCommandLine(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "topple: %s\n", parsed.error.c_str());
    return topple::kExitUsage;
  }
  const topple::Options& options = parsed.options;
  if (options.help) {
    std::fputs(topple::Usage().c_str(), stdout);
    return 0;
  }
  std::string error;
  topple::RunOutputs outputs;
  if (const int code = topple::PrepareRun(options, error, &outputs); code != topple::kExitOk) {
    std::fprintf(stderr, "topple: %s\n", error.c_str());
    return code;
  }
  int code = Run(options);
  // A run whose log or recording was cut short must not look like a clean one.
  if (!outputs.Check(error)) {
    std::fprintf(stderr, "topple: %s\n", error.c_str());
    code = topple::kExitOutput;
  }
  return code;
}
