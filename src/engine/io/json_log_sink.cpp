/*
 * Appends log entries to a file as JSON lines. Open creates the file and passes the handle to a
 * sink, whose destructor closes it. Write formats an entry through Line and appends it under a
 * mutex shared with error().
 */
#include "engine/io/json_log_sink.h"

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

namespace engine {

std::shared_ptr<JsonLinesLogSink> JsonLinesLogSink::Open(const std::string& path, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    if (error) *error = "cannot open log file \"" + path + "\": " + std::strerror(errno);
    return nullptr;
  }
  return std::make_shared<JsonLinesLogSink>(f, path);
}

JsonLinesLogSink::~JsonLinesLogSink() {
  if (file_) std::fclose(file_);
}

std::string JsonLinesLogSink::Line(const LogEntry& e) {
  nlohmann::ordered_json j;
  j["frame"] = e.frame;
  j["time"] = e.time;
  j["level"] = ToString(e.level);
  j["text"] = e.text;
  // Text that is not valid UTF-8 must not lose the whole entry; bad bytes become U+FFFD.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonLinesLogSink::Write(const LogEntry& e) {
  // Formatting happens before the lock is taken, so threads wait on each other only for the output
  // itself.
  const std::string line = Line(e) + "\n";
  std::lock_guard<std::mutex> lock(mutex_);
  if (!error_.empty()) return;
  // A full disk may show only at the flush, because fwrite can succeed into the buffer.
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fflush(file_) != 0)
    error_ = "cannot write log file \"" + path_ + "\": " + std::strerror(errno);
}

std::string JsonLinesLogSink::error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

}  // namespace engine
