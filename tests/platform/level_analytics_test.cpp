// The analytics file under a crash and a full disk: every record whole or absent.
#include "platform/level_analytics.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "engine/io/temp_dir.h"
#include "platform/build_info.h"

#include <nlohmann/json.hpp>
#include <sstream>

using platform::LocalLevelAnalytics;
using platform::ReadAnalyticsFile;

namespace {
class LevelAnalyticsFileTest : public ::testing::Test {
 protected:
  // Installed implementations are static and would outlive the test, so they are reset here before
  // the next one runs.
  void TearDown() override { engine::ResetEngineStatics(); }
  TempDir dir;
  // Declared after dir because members are initialised in declaration order and this path is built
  // from it.
  std::string path = dir / "analytics.jsonl";
};

// The file size limit makes the kernel accept only part of a write, as a full disk does.
struct FileSizeLimit {
  // Lowers only the soft limit, so the destructor may raise it again without privileges. SIGXFSZ
  // has to be ignored: its default action kills the process, whereas an ignored signal lets the
  // write fail with an ordinary error.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_IGN);
    rlimit cut = saved;
    cut.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &cut);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
  }
  rlimit saved{};
};
}  // namespace

TEST_F(LevelAnalyticsFileTest, RecordAfterATornTailStartsOnAFreshLineAndTheReaderSkipsTheTail) {
  LocalLevelAnalytics analytics(dir.path);
  analytics.LevelStarted(1);
  const std::string whole = ReadText(path);
  WriteText(path, whole + R"({"time":"2026-12-24T09:00:00.000Z","session":"00)");  // killed mid-line
  analytics.LevelCompleted(1);

  const std::string text = ReadText(path);
  // One newline ends the first record, one closes the torn tail and one ends the new record. The
  // tail thus fills a line of its own, which the reader drops.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << text;
  const auto records = ReadAnalyticsFile(path);
  ASSERT_EQ(records.size(), 2u) << text;
  EXPECT_EQ(records[0].event, "level_started");
  EXPECT_EQ(records[1].event, "level_completed");
  EXPECT_EQ(records[1].level, 1);
  EXPECT_EQ(records[1].session, LocalLevelAnalytics::SessionId());

  // This tail is complete JSON, so only the missing newline can make the reader leave it out.
  WriteText(path, text + R"({"time":"x","session":"y","event":"level_failed","level":2})");  // no newline
  EXPECT_EQ(ReadAnalyticsFile(path).size(), 2u) << "a tail without its newline may be torn";
  EXPECT_TRUE(ReadAnalyticsFile(dir / "missing.jsonl").empty());
}

TEST_F(LevelAnalyticsFileTest, ShortWriteIsTakenBackWholeAndReportedOnce) {
  LocalLevelAnalytics analytics(dir.path);
  analytics.LevelStarted(1);
  const std::string before = ReadText(path);
  engine::ScopedLogCapture log;
  {
    FileSizeLimit limit(before.size() + 10);  // room for 10 bytes of the next record
    // Both calls hit the limit, yet one log entry is expected. The inner block ends before the
    // next good write, so the limit is lifted by then.
    analytics.LevelFailed(1);
    analytics.LevelFailed(1);
  }
  EXPECT_EQ(ReadText(path), before) << "no part of a record is left";
  ASSERT_EQ(log->entries.size(), 1u);
  EXPECT_NE(log->entries[0].text.find(path), std::string::npos) << log->entries[0].text;

  analytics.LevelStarted(2);  // space again
  const auto records = ReadAnalyticsFile(path);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].level, 2);
}

// The first record a run writes names the build; the records after it do not repeat it. A
// first report that could not be written leaves the version for the next one.
TEST_F(LevelAnalyticsFileTest, FirstRecordOfARunCarriesTheVersion) {
  LocalLevelAnalytics missing(dir / "file/sub");
  WriteText(dir / "file", "");
  missing.LevelStarted(1);  // its folder is a file: dropped
  LocalLevelAnalytics analytics(dir.path);
  analytics.LevelStarted(1);
  analytics.LevelCompleted(1);
  analytics.LevelStarted(2);
  std::istringstream lines(ReadText(path));
  std::vector<nlohmann::json> records;
  for (std::string line; std::getline(lines, line);) records.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].value("version", ""), platform::BuildVersion());
  EXPECT_EQ(records[0].value("commit", ""), platform::BuildCommit());
  for (size_t i = 1; i < records.size(); ++i) EXPECT_FALSE(records[i].contains("version")) << i;
  EXPECT_EQ(platform::VersionLine(), std::string("topple ") + platform::BuildVersion() + " (" + platform::BuildCommit() + ")");
}
