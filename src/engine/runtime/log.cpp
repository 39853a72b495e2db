/*
 * Stamps a logged text with its level, frame and time and hands the entry to each sink in list
 * order. The sink list is shared state behind one mutex and starts with a terminal sink. The
 * console level is kept apart in an atomic, and only a sink that asks for it is filtered by it. A
 * scoped capture adds a recording sink and puts the default list back when it ends.
 */
#include "engine/runtime/log.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/runtime/text.h"
#include "engine/runtime/markup.h"
#include "engine/runtime/time.h"

namespace engine {

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

namespace {
// Writes entries to stderr: markup as ANSI styles on a terminal, stripped otherwise.
class TerminalSink : public LogSink {
 public:
  // Decided once per sink; NO_COLOR turns styling off by being set, even to an empty value.
  TerminalSink() : tty_(isatty(2) != 0 && std::getenv("NO_COLOR") == nullptr) {}
  void Write(const LogEntry& e) override {
    if (!Log::Shows(e.level)) return;
    // Control characters from names in the text (a level file called "\e[2J") print as escapes.
    const std::string text = text::Printable(e.text, true);
    // Runs after Printable, so the escape bytes added here are not themselves made printable.
    std::string body = tty_ ? markup::ToAnsi(text) : markup::Strip(text);
    const char* tag = e.level == LogLevel::Error ? "error: " : e.level == LogLevel::Warning ? "warning: " : "";
    if (tty_ && e.level >= LogLevel::Warning)
      std::fprintf(stderr, "%s%s%s\033[0m\n", e.level == LogLevel::Error ? "\033[31m" : "\033[33m", tag,
                   body.c_str());
    else
      std::fprintf(stderr, "%s%s\n", tag, body.c_str());
  }

 private:
  bool tty_;
};
}  // namespace

namespace {
std::atomic<LogLevel> gConsoleLevel{LogLevel::Info};
}  // namespace

void Log::SetConsoleLevel(LogLevel level) { gConsoleLevel = level; }
// Relies on the enum's rising order: at Warning, Info is hidden and Error passes.
bool Log::Shows(LogLevel level) { return level >= gConsoleLevel.load(); }

std::mutex& Log::Mutex() {
  static std::mutex m;
  return m;
}

std::vector<std::shared_ptr<LogSink>>& Log::Sinks() {
  static std::vector<std::shared_ptr<LogSink>> sinks{std::make_shared<TerminalSink>()};
  return sinks;
}

void Log::Write(LogLevel level, const std::string& text) {
  LogEntry e{level, text, Time::frameCount(), Time::time()};
  std::vector<std::shared_ptr<LogSink>> sinks;
  {
    std::lock_guard<std::mutex> lock(Mutex());
    // Copied so that sinks run unlocked: one that logs or changes the list would otherwise
    // deadlock on this non-recursive mutex. The shared pointers keep a sink removed meanwhile
    // alive until its call returns.
    sinks = Sinks();
  }
  for (auto& s : sinks) s->Write(e);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard<std::mutex> lock(Mutex());
  Sinks().push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard<std::mutex> lock(Mutex());
  auto& v = Sinks();
  // Drops every entry equal to the pointer; an unknown sink changes nothing.
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}

void Log::ResetSinks() {
  std::lock_guard<std::mutex> lock(Mutex());
  Sinks() = {std::make_shared<TerminalSink>()};
}

void Log::ClearSinks() {
  std::lock_guard<std::mutex> lock(Mutex());
  Sinks().clear();
}

std::vector<std::string> CaptureSink::Texts() const {
  std::vector<std::string> out;
  for (auto& e : entries) out.push_back(e.text);
  return out;
}

std::vector<std::string> CaptureSink::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (auto& e : entries)
    if (e.level == level) out.push_back(e.text);
  return out;
}

bool CaptureSink::Contains(const std::string& fragment) const {
  return std::any_of(entries.begin(), entries.end(),
                     [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

ScopedLogCapture::ScopedLogCapture(bool quiet) : sink_(std::make_shared<CaptureSink>()) {
  // Must come before AddSink, or the capture would be cleared too.
  if (quiet) Log::ClearSinks();
  Log::AddSink(sink_);
}

ScopedLogCapture::~ScopedLogCapture() { Log::ResetSinks(); }

}  // namespace engine
