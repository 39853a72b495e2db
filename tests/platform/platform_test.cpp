/*
 * Checks the platform services behind four interfaces: haptics, level analytics, the social SDK
 * and the analytics SDK. Each interface hands out one implementation through Current(); Install
 * replaces it and ResetEngineStatics puts the local one back, which is why the fixture resets
 * after each test. The analytics tests read back the files that the local writer appends, and the
 * social test follows an initialisation through to its callback, first on the local implementation
 * and then on the recording double.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "engine/io/data_directory.h"
#include "engine/io/temp_dir.h"
#include "platform/platform.h"

using namespace platform;

namespace {

// Expects one JSON document per line. A blank or half-written line makes parse throw, so the test
// fails instead of passing over it.
std::vector<nlohmann::json> ReadLines(const std::string& path) {
  std::istringstream in(ReadText(path));
  std::vector<nlohmann::json> out;
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

class PlatformTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::ResetEngineStatics(); }
};

template <class Interface, class Double>
void ExpectInstallAndReset() {
  auto mine = std::make_shared<Double>();
  Interface::Install(mine);
  EXPECT_EQ(&Interface::Current(), mine.get());
  engine::ResetEngineStatics();
  EXPECT_NE(&Interface::Current(), mine.get());
  // A different address could still belong to another double; the cast rules that out.
  EXPECT_EQ(dynamic_cast<Double*>(&Interface::Current()), nullptr);
  // The double goes in again first, since after the reset above the null install would otherwise
  // have nothing to replace.
  Interface::Install(mine);
  Interface::Install(nullptr);
  EXPECT_NE(&Interface::Current(), mine.get()) << "installing null puts the local one back";
}

}  // namespace

TEST_F(PlatformTest, CurrentImplementationsInstallAndReset) {
  // Looked at before the first Install below, while no double is in place.
  EXPECT_NE(dynamic_cast<LocalHaptics*>(&Haptics::Current()), nullptr);
  EXPECT_NE(dynamic_cast<LocalLevelAnalytics*>(&LevelAnalytics::Current()), nullptr);
  EXPECT_NE(dynamic_cast<LocalSocialSdk*>(&SocialSdk::Current()), nullptr);
  EXPECT_NE(dynamic_cast<LocalAnalyticsSdk*>(&AnalyticsSdk::Current()), nullptr);
  ExpectInstallAndReset<Haptics, RecordingHaptics>();
  ExpectInstallAndReset<LevelAnalytics, RecordingLevelAnalytics>();
  ExpectInstallAndReset<SocialSdk, RecordingSocialSdk>();
  ExpectInstallAndReset<AnalyticsSdk, RecordingAnalyticsSdk>();
}

TEST_F(PlatformTest, LocalHapticsLogsEachPatternAtDebugLevel) {
  engine::ScopedLogCapture log;
  Haptics::Current().MediumImpact();
  Haptics::Current().Failure();
  ASSERT_EQ(log->entries.size(), 2u);
  EXPECT_EQ(log->entries[0].text, "Haptics: medium impact");
  EXPECT_EQ(log->entries[1].text, "Haptics: failure");
  for (const auto& e : log->entries) EXPECT_EQ(e.level, engine::LogLevel::Debug);

  RecordingHaptics rec;
  rec.Failure();
  rec.MediumImpact();
  EXPECT_EQ(rec.played, (std::vector<HapticPattern>{HapticPattern::Failure, HapticPattern::MediumImpact}));
}

TEST_F(PlatformTest, LocalAnalyticsAppendsJsonLinesInTheDataDirectory) {
  TempDir dir;
  // Three nested directories that do not exist yet, so the lines can be read back only if they get
  // created on the way.
  engine::DataDirectory::SetOverride(dir / "not/yet/there");
  auto& analytics = LevelAnalytics::Current();
  analytics.LevelStarted(1);
  analytics.LevelFailed(1);
  analytics.LevelCompleted(2);
  LocalLevelAnalytics elsewhere(dir.path);  // a second instance appends too, same session
  elsewhere.LevelStarted(3);

  // Three lines, not four: the start of level 3 went to the other instance's directory.
  auto lines = ReadLines(dir / "not/yet/there/analytics.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  const char* events[] = {"level_started", "level_failed", "level_completed"};
  const int levels[] = {1, 1, 2};
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  const std::regex hex("[0-9a-f]{16}");
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["event"], events[i]);
    EXPECT_EQ(lines[i]["level"], levels[i]);
    EXPECT_TRUE(std::regex_match(lines[i]["time"].get<std::string>(), iso)) << lines[i]["time"];
    EXPECT_TRUE(std::regex_match(lines[i]["session"].get<std::string>(), hex)) << lines[i]["session"];
    EXPECT_EQ(lines[i]["session"], lines[0]["session"]);
  }
  auto other = ReadLines(dir / "analytics.jsonl");
  ASSERT_EQ(other.size(), 1u);
  // Both instances stamp the same id, so a session is not tied to one writer object.
  EXPECT_EQ(other[0]["session"], lines[0]["session"]);
  EXPECT_EQ(other[0]["level"], 3);
}

TEST_F(PlatformTest, LocalAnalyticsIoErrorWarnsOnceAndNeverThrows) {
  TempDir dir;
  // With a plain file at this path, no directory can be made there and both writes below must
  // fail.
  WriteText(dir / "blocked", "a file where the directory should be");
  LocalLevelAnalytics analytics(dir / "blocked");
  engine::ScopedLogCapture log;
  EXPECT_NO_THROW({
    analytics.LevelStarted(1);
    analytics.LevelCompleted(1);
  });
  // Two failed writes give one warning, so a full disk or a bad path does not flood the log.
  ASSERT_EQ(log->entries.size(), 1u);
  EXPECT_EQ(log->entries[0].level, engine::LogLevel::Warning);
  EXPECT_NE(log->entries[0].text.find(dir / "blocked"), std::string::npos);
}

TEST_F(PlatformTest, SocialSdkCompletesInitialisationThroughTheCallback) {
  LocalSocialSdk local;
  bool called = false;
  EXPECT_FALSE(local.IsInitialized());
  // The callback itself asks for the state, so called turns true only if the flag was set before
  // the callback ran.
  local.Initialize([&] { called = local.IsInitialized(); });
  EXPECT_TRUE(called);
  local.ActivateApp();
  EXPECT_EQ(local.activations(), 1);

  RecordingSocialSdk rec;
  // Holds the callback back until Complete(), which lets the test look at the time in between.
  rec.completeImmediately = false;
  int callbacks = 0;
  rec.Initialize([&] { ++callbacks; });
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(rec.IsInitialized());
  rec.Complete();
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(rec.IsInitialized());
  rec.ActivateApp();
  // The two IsInitialized entries come from the checks above: the double records queries as well
  // as commands.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"Initialize", "IsInitialized", "Complete", "IsInitialized",
                                                 "ActivateApp"}));

  RecordingSocialSdk failing;
  failing.initializeSucceeds = false;
  // Shares the counter with the earlier double, so one more callback takes it from 1 to 2.
  failing.Initialize([&] { ++callbacks; });
  EXPECT_EQ(callbacks, 2) << "a failed initialisation still completes";
  EXPECT_FALSE(failing.initialized);
}
