/*
 * Checks the logger service on two outputs: the engine log, which the level filters, and the
 * history, which also keeps what the filter holds back. Make puts a logger straight into the scene
 * without a locator, so a test can set the level itself. The last test loads the locator, because
 * a layer looks its logger up there.
 */
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "framework/event/event_layer.h"
#include "framework/log/logger_service.h"

namespace {

namespace Log = KelvoStandardUtils::NeloFramework::Scripts::Core::Log;
using Log::LoggerService;
using Log::LogLevel;

class Logger : public FrameworkTest {
 protected:
  // Adds a further object on each call and leaves earlier loggers in the scene, so use the
  // returned reference rather than a search by name.
  LoggerService& Make(LogLevel level) {
    auto& l = scene_->CreateGameObject("LoggerService").AddComponent<LoggerService>();
    l.logLevel = level;
    return l;
  }
  std::vector<std::string> Printed(engine::LogLevel severity) { return log_->Texts(severity); }
};

TEST_F(Logger, ThresholdTable) {
  // Which of trace, plain, warning, error reach the engine log at each level.
  const struct {
    LogLevel level;
    bool trace, plain, warning, error;
  } rows[] = {
      {LogLevel::ErrorOnly, false, false, false, true},
      {LogLevel::WarningAndErrors, false, false, true, true},
      {LogLevel::Info, false, true, true, true},
      {LogLevel::Verbose, true, true, true, true},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.level));
    log_->Clear();
    auto& l = Make(row.level);
    l.LogTrace("t");
    l.Log("p");
    l.LogWarning("w");
    l.LogError("e");
    std::vector<std::string> info;
    if (row.trace) info.push_back("t");
    if (row.plain) info.push_back("p");
    // Trace and plain messages share the engine's Info severity, so Verbose expects t then p, and
    // Info only p.
    EXPECT_EQ(Printed(engine::LogLevel::Info), info);
    EXPECT_EQ(Printed(engine::LogLevel::Warning), row.warning ? std::vector<std::string>{"w"} : std::vector<std::string>{});
    EXPECT_EQ(Printed(engine::LogLevel::Error), std::vector<std::string>{"e"});
    EXPECT_EQ(l.LogHistories().size(), 4u);  // recorded whatever the level
  }
}

TEST_F(Logger, HistoryIsNewestFirstWithTheConfiguredLevelAndGameTime) {
  auto& l = Make(LogLevel::Info);
  EXPECT_EQ(l.logLevel, LogLevel::Info);
  const auto& history = l.LogHistories();  // the live stack, not a copy
  l.LogError("first");
  scene_->RunFrames(30);
  // Changing the level between the calls shows that an entry stores the logger's level at that
  // moment, not the message's severity: the error is kept as Info.
  l.logLevel = LogLevel::Verbose;
  l.LogTrace("second");
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].msg, "second");
  EXPECT_EQ(history[0].level, LogLevel::Verbose);
  EXPECT_FLOAT_EQ(history[0].time, static_cast<float>(engine::Time::time()));
  EXPECT_GT(history[0].time, 0.4f);
  EXPECT_EQ(history[1].msg, "first");
  EXPECT_EQ(history[1].level, LogLevel::Info);
  // Logged before any frame ran, hence exactly zero.
  EXPECT_EQ(history[1].time, 0.0f);
}

// A layer keeps the logger it found; once the logger's object is destroyed the layer finds the
// one the locator runs then, instead of writing through the freed one.
TEST_F(Logger, ALayerWhoseLoggerWasDestroyedFindsTheRunningOne) {
  KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator::InitServiceLocator::LoadMain();
  struct User : KelvoStandardUtils::NeloFramework::Scripts::Core::Event::EventLayer {} user;
  user.LogWarning("first");
  scene_->Destroy(scene_->Find("LoggerService"));
  Frame();
  user.LogWarning("second");
  EXPECT_EQ(Printed(engine::LogLevel::Warning), (std::vector<std::string>{"first", "second"}));
  auto& running = locator().GetService<Log::ILoggerService>();
  // One entry, not two: the first warning went into the destroyed logger's history, and the new
  // logger starts with its own.
  ASSERT_EQ(running.LogHistories().size(), 1u);
  EXPECT_EQ(running.LogHistories().front().msg, "second");
}

}  // namespace
