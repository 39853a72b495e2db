/*
 * Formats log entries as JSON lines and passes them to an OutputFile. Open hands out a sink only
 * when its file opened; Write then adds entries until Finish commits the file. One mutex guards
 * the file and the finished flag, so lines from several threads do not mix and none follows the
 * commit.
 */
#include "engine/io/json_log_sink.h"

#include <nlohmann/json.hpp>

namespace engine {

std::shared_ptr<JsonLinesLogSink> JsonLinesLogSink::Open(const std::string& path, std::string* error,
                                                         OutputOpen* how) {
  auto sink = std::make_shared<JsonLinesLogSink>();
  std::string why;
  const OutputOpen opened = sink->out_.Open(path, "log file", why);
  if (how) *how = opened;
  if (opened == OutputOpen::Ok) return sink;
  if (error) *error = why;
  return nullptr;
}

std::string JsonLinesLogSink::Line(const LogEntry& e) {
  // ordered_json keeps the keys in the order set here; the plain json type would sort them by
  // name.
  nlohmann::ordered_json j;
  j["frame"] = e.frame;
  j["time"] = e.time;
  j["level"] = ToString(e.level);
  j["text"] = e.text;
  // Text that is not valid UTF-8 must not lose the whole entry; bad bytes become U+FFFD.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void JsonLinesLogSink::Write(const LogEntry& e) {
  const std::string line = Line(e) + "\n";
  std::lock_guard<std::mutex> lock(mutex_);
  if (!finished_) out_.Write(line);
}

bool JsonLinesLogSink::Finish() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A second call, such as the destructor's after an explicit Finish, does not commit again and
  // answers from the stored error.
  if (finished_) return out_.error().empty();
  finished_ = true;
  return out_.Commit();
}

std::string JsonLinesLogSink::error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return out_.error();
}

}  // namespace engine
