#pragma once
// The framework's levelled logger.
#include <deque>
#include <string>

#include "framework/service_locator/i_service.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Log {

// The filter compares levels as numbers.
enum class LogLevel : int { ErrorOnly = 0, WarningAndErrors = 1, Info = 2, Verbose = 3 };

struct LogHistory {
  LogLevel level;  // the logger's level when the record was made (not the kind of message)
  std::string msg;
  float time;      // scaled game seconds since start
};

// Newest record first (the top of the stack is front()).
using LogHistoryStack = std::deque<LogHistory>;

class ILoggerService : public virtual ServiceLocator::Interface::IService {
 public:
  using InterfaceType = ILoggerService;
  // The history itself, growing as records are added.
  virtual const LogHistoryStack& LogHistories() const = 0;
  virtual void LogTrace(const std::string& msg) = 0;
  virtual void Log(const std::string& msg) = 0;
  virtual void LogWarning(const std::string& msg) = 0;
  virtual void LogError(const std::string& msg) = 0;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Log
