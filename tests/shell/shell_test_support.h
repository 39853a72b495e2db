#pragma once
// Shared fixture for the shell tests: fresh engine statics, a captured log and a scene.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "platform/level_analytics.h"
#include "shell/vortan_debug_manager.h"

// A log entry in a readable form: channel lines as "<Type>: message" (the two-line prefix
// checked and dropped), other lines verbatim, warnings and errors marked "W: " / "E: ".
std::string Readable(const engine::LogEntry& e);

// Level reports written to the engine log ("analytics started 3"), so tests see them in
// order with the log lines around them.
class LoggedAnalytics : public platform::LevelAnalytics {
 public:
  void LevelStarted(int level) override { engine::Log::Info("analytics started " + std::to_string(level)); }
  void LevelCompleted(int level) override { engine::Log::Info("analytics completed " + std::to_string(level)); }
  void LevelFailed(int level) override { engine::Log::Info("analytics failed " + std::to_string(level)); }
};

class ShellTest : public ::testing::Test {
 protected:
  ShellTest();
  ~ShellTest() override;

  // Every entry since the last ClearLog, readable.
  std::vector<std::string> Lines() const;
  // Only the entries whose readable form starts with `prefix`.
  std::vector<std::string> Lines(const std::string& prefix) const;
  // Tears the scene down and starts again from fresh statics (cases run in one test).
  void Restart();
  // Lines() without the per-tick "fixed executed" and "late executed" state lines.
  std::vector<std::string> LinesWithoutTicks() const;
  void ClearLog() { log_->Clear(); }
  engine::CaptureSink& log() { return *log_; }

  mutable engine::ScopedLogCapture log_;
  std::unique_ptr<engine::Scene> scene_;
};
