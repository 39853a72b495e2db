/*
 * Four log calls share one pattern: store the message in the history, then forward it to the
 * engine log if the configured level is high enough. Filtering touches the engine output alone, so
 * suppressed messages can still be read from the history.
 */
#include "framework/log/logger_service.h"

#include "engine/runtime/log.h"
#include "engine/runtime/time.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Log {

namespace {
// With the default Info (2), a trace needs 3 and is held back, while a warning needs 1 and passes.
bool Passes(LogLevel configured, LogLevel threshold) {
  return static_cast<int>(configured) >= static_cast<int>(threshold);
}
}  // namespace

void LoggerService::RecordToHistory(const std::string& msg) {
  _logHistories.push_front({logLevel, msg, static_cast<float>(engine::Time::time())});
}

void LoggerService::LogTrace(const std::string& msg) {
  RecordToHistory(msg);
  if (Passes(logLevel, LogLevel::Verbose)) engine::Log::Info(msg);
}

void LoggerService::Log(const std::string& msg) {
  RecordToHistory(msg);
  if (Passes(logLevel, LogLevel::Info)) engine::Log::Info(msg);
}

void LoggerService::LogWarning(const std::string& msg) {
  RecordToHistory(msg);
  if (Passes(logLevel, LogLevel::WarningAndErrors)) engine::Log::Warning(msg);
}

void LoggerService::LogError(const std::string& msg) {
  RecordToHistory(msg);
  if (Passes(logLevel, LogLevel::ErrorOnly)) engine::Log::Error(msg);
}

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Log
