#pragma once
// Writes every log entry as one JSON object a line:
//   {"frame":N,"time":T,"level":"info|warning|error","text":"..."}
// The text is verbatim (markup kept); JSON escapes newlines and control characters.
// Each line is flushed as it is written, so a crash keeps everything logged before it.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "engine/runtime/log.h"

namespace engine {

class JsonLinesLogSink : public LogSink {
 public:
  // Creates or truncates `path`. Returns null and sets `error` when it cannot be opened.
  static std::shared_ptr<JsonLinesLogSink> Open(const std::string& path, std::string* error = nullptr);
  ~JsonLinesLogSink() override;
  void Write(const LogEntry& e) override;
  // One entry's line, without the newline.
  static std::string Line(const LogEntry& e);
  // The first write error as one line naming the file; empty while every write succeeded.
  // After it nothing more is written.
  std::string error() const;

  JsonLinesLogSink(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}

 private:
  mutable std::mutex mutex_;
  std::FILE* file_;
  std::string path_, error_;
};

}  // namespace engine
