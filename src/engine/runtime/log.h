#pragma once
// The engine log: debug, information, warning and error entries. Text is kept verbatim,
// rich-text markup included; sinks decide how to show it. The console (the terminal sink)
// shows the entries from its console level up; every other sink gets them all.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// In rising order: Debug is detail a developer asks for (what fired, frame by frame).
enum class LogLevel { Debug, Info, Warning, Error };
const char* ToString(LogLevel level);  // "debug", "info", "warning", "error"

struct LogEntry {
  LogLevel level;
  std::string text;
  uint64_t frame;  // Time::frameCount() when written
  double time;     // Time::time() when written
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogEntry& e) = 0;
};

class Log {
 public:
  static void Debug(const std::string& text) { Write(LogLevel::Debug, text); }
  static void Info(const std::string& text) { Write(LogLevel::Info, text); }
  static void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
  static void Error(const std::string& text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, const std::string& text);

  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  // Back to the default: one terminal sink on stderr.
  static void ResetSinks();
  // Drop every sink (silent runs, benchmarks).
  static void ClearSinks();
  // The least level the console shows (default Info); a console sink asks Shows().
  static void SetConsoleLevel(LogLevel level);
  static bool Shows(LogLevel level);

 private:
  static std::mutex& Mutex();
  static std::vector<std::shared_ptr<LogSink>>& Sinks();
};

// Collects entries for tests.
class CaptureSink : public LogSink {
 public:
  void Write(const LogEntry& e) override { entries.push_back(e); }
  std::vector<std::string> Texts() const;
  std::vector<std::string> Texts(LogLevel level) const;
  bool Contains(const std::string& fragment) const;
  void Clear() { entries.clear(); }
  std::vector<LogEntry> entries;
};

// Installs a CaptureSink for its lifetime (and removes the terminal sink if `quiet`).
class ScopedLogCapture {
 public:
  explicit ScopedLogCapture(bool quiet = true);
  ~ScopedLogCapture();
  CaptureSink& operator*() { return *sink_; }
  CaptureSink* operator->() { return sink_.get(); }

 private:
  std::shared_ptr<CaptureSink> sink_;
};

}  // namespace engine
