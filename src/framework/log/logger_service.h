#pragma once
#include "engine/runtime/component.h"
#include "framework/log/i_logger_service.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Log {

// Records every message, then passes it to the engine log if `logLevel` lets it through.
// (Not a layer itself: a layer logs through this service.)
class LoggerService final : public engine::Component, public virtual ILoggerService {
 public:
  LogLevel logLevel = LogLevel::Info;

  void Initialize() override {}
  const LogHistoryStack& LogHistories() const override { return _logHistories; }
  void LogTrace(const std::string& msg) override;
  void Log(const std::string& msg) override;
  void LogWarning(const std::string& msg) override;
  void LogError(const std::string& msg) override;

 private:
  void RecordToHistory(const std::string& msg);
  LogHistoryStack _logHistories;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Log
