#include "platform/level_analytics.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/io/data_directory.h"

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
}  // namespace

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
  const std::string line = j.dump() + "\n";
  const std::string path = FilePath();

  std::string problem;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (std::FILE* f = std::fopen(path.c_str(), "a")) {
    // One write call per line, so concurrent runs appending to the same file do not interleave.
    const bool ok = std::fwrite(line.data(), 1, line.size(), f) == line.size();
    if (std::fclose(f) != 0 || !ok) problem = std::strerror(errno);
  } else {
    problem = std::strerror(errno);
  }
  if (problem.empty()) {
    failing_ = false;
  } else if (!failing_) {
    failing_ = true;
    engine::Log::Warning("Analytics: cannot write \"" + path + "\" (" + problem + "); reports are dropped");
  }
}

}  // namespace platform
