// topple [options] and topple validate [FILE|DIR ...]: see topple::Usage() in cli.cpp.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/io/settings_store.h"
#include "engine/audio/audio_device.h"
#include "engine/io/output_file.h"
#include "engine/runtime/log.h"
#include "engine/runtime/text.h"
#include "engine/runtime/stop_signal.h"
#include "game/cli.h"
#include "game/data_root.h"
#include "game/framework_demo.h"
#include "game/game_run.h"
#include "game/headless_demo.h"
#include "tools/run_report.h"
#include "game/validate.h"
#include "game/window_demo.h"
#include "platform/build_info.h"

namespace {

constexpr uint64_t kDemoFrames = 300;
constexpr int kMixRate = 48000;  // the rate loudness meters are specified at

int RunHeadless(const topple::Options& options) {
  const topple::DemoStats stats = topple::RunHeadlessDemo(options.frames.value_or(kDemoFrames));
  std::fputs(topple::Summary(stats).c_str(), stdout);
  return 0;
}

// A window run fails only when its screenshot could not be written.
int WindowExit(int code, const topple::Options& options) {
  if (code == 0) return 0;
  std::fprintf(stderr, "topple: cannot write screenshot \"%s\"\n", engine::text::Printable(options.screenshotFile).c_str());
  return topple::kExitOutput;
}

// Each way of running is one branch here (window, framework samples, scripted demo, the game).
int Run(const topple::Options& options, const topple::GamePaths& paths, topple::ProgressBar* bar) {
  if (options.frameworkDemo) {
    std::fputs(topple::FrameworkDemoReport(topple::RunFrameworkDemo()).c_str(), stdout);
    return 0;
  }
  const bool windowed = !options.headless && (topple::HasDisplay() || !options.screenshotFile.empty());
  if (options.demo) {
    if (windowed) return WindowExit(topple::RunWindowDemo(options, paths.assetsDir), options);
    if (!options.headless) engine::Log::Warning("no display: running headless");
    return RunHeadless(options);
  }
  auto catalog = std::make_shared<topple::LevelCatalog>();
  std::string error;
  if (!topple::LoadLevelCatalog(options, paths, *catalog, error)) {
    std::fprintf(stderr, "topple: %s\n", engine::text::Printable(error).c_str());
    return topple::kExitUsage;
  }
  if (windowed && !options.mixFile.empty()) {
    std::fprintf(stderr, "topple: --mix records a headless run; add --headless\n");
    return topple::kExitUsage;
  }
  if (windowed) return WindowExit(topple::RunGameWindowed(options, paths, catalog), options);
  if (!options.headless) engine::Log::Warning("no display: running headless");
  if (!options.mixFile.empty() && !engine::AudioDevice::OpenRecorder(kMixRate, error)) {
    std::fprintf(stderr, "topple: --mix: %s\n", error.c_str());
    return topple::kExitOutput;
  }
  const auto started = std::chrono::steady_clock::now();
  const topple::HeadlessReport report = topple::RunGameHeadless(options, paths, catalog, bar);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fputs(topple::Summary(report).c_str(), stdout);
  if (options.stats)
    std::printf("game seconds: %.2f, wall seconds: %.3f, speed: %.0f x\n", report.gameSeconds, wall,
                wall > 0 ? report.gameSeconds / wall : 0.0);
  std::fflush(stdout);  // before a report sent to stdout itself
  if (!options.reportFile.empty() && !topple::WriteReport(options.reportFile, report.levels, error)) {
    std::fprintf(stderr, "topple: %s\n", engine::text::Printable(error).c_str());
    return topple::kExitOutput;
  }
  if (!options.mixFile.empty() &&
      engine::WriteOutputFile(options.mixFile, "mix", engine::AudioDevice::TakeRecording().Wav(), error) !=
          engine::OutputOpen::Ok) {
    std::fprintf(stderr, "topple: %s\n", error.c_str());
    return topple::kExitOutput;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The console carries warnings and errors; --log keeps every entry.
  engine::Log::SetConsoleLevel(engine::LogLevel::Warning);
  if (argc > 1 && std::string(argv[1]) == "validate") {
    topple::GamePaths found;
    std::string notFound;
    topple::FindGameData("", argv[0], found, notFound);
    return topple::RunValidateCommand(argc - 2, argv + 2, found, notFound);
  }
  const topple::ParseResult parsed = topple::ParseCommandLine(argc, argv);
  if (!parsed.ok()) {
    std::fprintf(stderr, "topple: %s\n", engine::text::Printable(parsed.error).c_str());
    return topple::kExitUsage;
  }
  const topple::Options& options = parsed.options;
  if (options.verbose)
    engine::Log::SetConsoleLevel(engine::LogLevel::Debug);
  else if (options.debugTypes != 0)
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
  if (options.help) {
    std::fputs(topple::Usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("%s\n", platform::VersionLine().c_str());
    return 0;
  }
  topple::GamePaths paths;
  std::string error;
  if (!options.frameworkDemo && !topple::FindGameData(options.assetsDir, argv[0], paths, error)) {
    std::fprintf(stderr, "topple: %s\n", engine::text::Printable(error).c_str());
    return topple::kExitUsage;
  }
  // The bot's progress bar takes over the terminal's log lines, so they scroll above it.
  std::shared_ptr<topple::ProgressBar> bar;
  if (topple::ProgressBar::Wanted(options)) {
    bar = std::make_shared<topple::ProgressBar>();
    engine::Log::ClearSinks();
    engine::Log::AddSink(bar);
  }
  topple::RunOutputs outputs;
  if (const int code = topple::PrepareRun(options, error, &outputs, paths.levelsDir, paths.assetsDir); code != topple::kExitOk) {
    std::fprintf(stderr, "topple: %s\n", engine::text::Printable(error).c_str());
    return code;
  }
  engine::InstallStopSignals();
  int code = Run(options, paths, bar.get());
  engine::Settings::Current().Flush();  // the settings written behind are on disk before exit
  // A run whose log or recording was cut short must not look like a clean one.
  if (!outputs.Finish(error)) {
    std::fprintf(stderr, "topple: %s\n", engine::text::Printable(error).c_str());
    code = topple::kExitOutput;
  } else if (const int signal = engine::StopSignal(); signal != 0 && code == 0) {
    // Stopped by a signal, everything written: the shell's code for that signal.
    code = 128 + signal;
  }
  return code;
}
