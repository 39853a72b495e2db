#pragma once
// Writes every log entry as one JSON object a line:
//   {"frame":N,"time":T,"level":"info|warning|error","text":"..."}
// The text is verbatim (markup kept); JSON escapes newlines and control characters.
// The file is an output (engine/io/output_file.h): it is written beside the named file and
// takes its place when the run finishes it (a device or FIFO is written as the run goes).
#include <memory>
#include <mutex>
#include <string>

#include "engine/io/output_file.h"
#include "engine/runtime/log.h"

namespace engine {

class JsonLinesLogSink : public LogSink {
 public:
  // Opens `path` as an output. Returns null and sets `error` (and `how`) when it cannot be.
  static std::shared_ptr<JsonLinesLogSink> Open(const std::string& path, std::string* error = nullptr,
                                                OutputOpen* how = nullptr);
  ~JsonLinesLogSink() override { Finish(); }
  void Write(const LogEntry& e) override;
  // One entry's line, without the newline.
  static std::string Line(const LogEntry& e);
  // Completes the file; entries after it are not written. False when a write failed.
  bool Finish();
  // The first write error as one line naming the file; empty while every write succeeded.
  // After it nothing more is written and Finish removes the partial file.
  std::string error() const;

 private:
  mutable std::mutex mutex_;
  OutputFile out_;
  bool finished_ = false;
};

}  // namespace engine
