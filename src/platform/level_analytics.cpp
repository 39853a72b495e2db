#include "platform/level_analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "platform/build_info.h"
#include "engine/io/data_directory.h"
#include "engine/io/data_file.h"

namespace platform {

namespace {
std::shared_ptr<LevelAnalytics>& Slot() {
  static std::shared_ptr<LevelAnalytics> current = std::make_shared<LocalLevelAnalytics>();
  return current;
}
const bool kReset = engine::OnResetStatics([] { Slot() = std::make_shared<LocalLevelAnalytics>(); });

std::string UtcNow() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t secs = system_clock::to_time_t(now);
  const long ms = static_cast<long>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}
// Appends one record, whole or not at all; returns what went wrong, or "" when it was written.
std::string AppendRecord(const std::string& path, std::string line) {
  // O_APPEND with one write per record keeps concurrent runs from interleaving; O_NONBLOCK
  // keeps a FIFO at the path from hanging the game (it fails with no reader).
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return "it is not a regular file";
  }
  // A record torn by an earlier crash or full disk must not swallow this one.
  char last = '\n';
  if (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1 && last != '\n') line.insert(0, "\n");
  ssize_t n;
  do n = ::write(fd, line.data(), line.size());
  while (n < 0 && errno == EINTR);
  std::string problem;
  if (n != static_cast<ssize_t>(line.size())) {
    problem = n < 0 ? std::strerror(errno)
                    : "short write (" + std::to_string(n) + " of " + std::to_string(line.size()) + " bytes)";
    // Take a partial record back off, unless another writer has appended after it since.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (n > 0 && end >= n && ::fstat(fd, &st) == 0 && st.st_size == end) (void)!::ftruncate(fd, end - n);
  }
  if (::close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
  return problem;
}

}  // namespace

std::vector<AnalyticsRecord> ReadAnalyticsFile(const std::string& path) {
  std::vector<AnalyticsRecord> records;
  std::string text, why;
  if (engine::ReadDataFile(path, size_t(1) << 30, text, why) != engine::DataFileStatus::Ok) return records;
  size_t start = 0;
  // Only lines ended by a newline are whole: the tail after the last one may be torn.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    const nlohmann::json j = nlohmann::json::parse(text.begin() + static_cast<std::ptrdiff_t>(start),
                                                   text.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
    if (!j.is_object()) continue;
    auto str = [&](const char* key) {
      auto it = j.find(key);
      return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto level = j.find("level");
    AnalyticsRecord r{str("time"), str("session"), str("event"), 0};
    if (r.time.empty() || r.session.empty() || r.event.empty() || level == j.end() || !level->is_number_integer())
      continue;
    r.level = level->get<int>();
    if (auto assist = j.find("assist"); assist != j.end() && assist->is_boolean()) r.assist = assist->get<bool>();
    records.push_back(std::move(r));
  }
  return records;
}

LevelAnalytics& LevelAnalytics::Current() {
  (void)kReset;
  return *Slot();
}

void LevelAnalytics::Install(std::shared_ptr<LevelAnalytics> analytics) {
  Slot() = analytics ? std::move(analytics) : std::make_shared<LocalLevelAnalytics>();
}

LocalLevelAnalytics::LocalLevelAnalytics(std::string directory) : directory_(std::move(directory)) {}

const std::string& LocalLevelAnalytics::SessionId() {
  // Not the gameplay generator: seeding that (--seed) must not make two runs share a session.
  static const std::string id = [] {
    std::random_device device;
    std::mt19937_64 mix(device() ^ (uint64_t(device()) << 32) ^
                        uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(mix()));
    return std::string(buf);
  }();
  return id;
}

std::string LocalLevelAnalytics::FilePath() const {
  const std::string dir = directory_.empty() ? engine::DataDirectory::Path() : directory_;
  return (std::filesystem::path(dir) / "analytics.jsonl").string();
}

void LocalLevelAnalytics::Report(const char* event, int level) {
  nlohmann::ordered_json j;
  j["time"] = UtcNow();
  j["session"] = SessionId();
  j["event"] = event;
  j["level"] = level;
  j["assist"] = assist();
  // The first record of a run says which build wrote the ones after it.
  if (!versionWritten_) {
    j["version"] = BuildVersion();
    j["commit"] = BuildCommit();
  }
  const std::string line = j.dump() + "\n";
  const std::string path = FilePath();

  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string problem = AppendRecord(path, line);
  if (problem.empty()) {
    failing_ = false;
    versionWritten_ = true;
  } else if (!failing_) {
    failing_ = true;
    engine::Log::Warning("Analytics: cannot write \"" + path + "\" (" + problem + "); reports are dropped");
  }
}

}  // namespace platform
