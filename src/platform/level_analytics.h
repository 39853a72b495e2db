#pragma once
// The publisher's level-progress analytics: level started, completed and failed, each with
// the level number. The local implementation appends one JSON object a line to
// "analytics.jsonl" in the data directory:
//   {"time":"2024-06-11T10:00:00.123Z","session":"<16 hex digits>","event":"level_started","level":3,
//    "assist":false}
// ("assist": the level is played with the player's assist option, slower hazards).
// The first record a run writes also carries "version" and "commit" (platform/build_info.h).
// The session id is drawn once per process. Each record is written whole or not at all (a
// short write on a full disk is taken back), and starts on a fresh line even after a record
// torn by a crash. A report that cannot be written is dropped (one warning in the log per
// failing streak); the game never notices.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class LevelAnalytics {
 public:
  virtual ~LevelAnalytics() = default;
  virtual void LevelStarted(int level) = 0;
  virtual void LevelCompleted(int level) = 0;
  virtual void LevelFailed(int level) = 0;
  // How the levels reported from now on are played: with the assist option or without.
  void SetAssist(bool on) { assist_ = on; }
  bool assist() const { return assist_; }

  // The implementation in use: LocalLevelAnalytics until another is installed; installing
  // null, or engine::ResetEngineStatics, puts a fresh local one back.
  static LevelAnalytics& Current();
  static void Install(std::shared_ptr<LevelAnalytics> analytics);

 private:
  bool assist_ = false;
};

class LocalLevelAnalytics : public LevelAnalytics {
 public:
  // Empty `directory`: the data directory at the time of each report (so --data-dir,
  // applied at start-up, is honoured by the default instance).
  explicit LocalLevelAnalytics(std::string directory = {});
  void LevelStarted(int level) override { Report("level_started", level); }
  void LevelCompleted(int level) override { Report("level_completed", level); }
  void LevelFailed(int level) override { Report("level_failed", level); }

  // This process's session id.
  static const std::string& SessionId();
  // Where the next report goes.
  std::string FilePath() const;

 private:
  void Report(const char* event, int level);
  std::string directory_;
  bool failing_ = false;
  bool versionWritten_ = false;
};

// One whole line of an analytics file.
struct AnalyticsRecord {
  std::string time, session, event;
  int level = 0;
  bool assist = false;  // absent in older records: false
  bool operator==(const AnalyticsRecord&) const = default;
};
// Every whole record of an analytics file, in order. A line that is not a whole record (a
// tail torn by a crash or a full disk) is skipped. A missing file has none.
std::vector<AnalyticsRecord> ReadAnalyticsFile(const std::string& path);

class RecordingLevelAnalytics : public LevelAnalytics {
 public:
  enum class Kind { Started, Completed, Failed };
  struct Report {
    Kind kind;
    int level;
    bool operator==(const Report&) const = default;
  };
  void LevelStarted(int level) override { reports.push_back({Kind::Started, level}); }
  void LevelCompleted(int level) override { reports.push_back({Kind::Completed, level}); }
  void LevelFailed(int level) override { reports.push_back({Kind::Failed, level}); }
  std::vector<Report> reports;  // in report order
};

}  // namespace platform
