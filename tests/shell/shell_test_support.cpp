/*
 * Sets up and tears down the engine around each shell test and turns captured log entries into
 * short readable strings. Both the constructor and tests with several cases start through Restart.
 * The line filters work on the output of Readable, so they match the shortened form and not the
 * raw log text.
 */
#include "shell_test_support.h"

namespace {
const char* TypeName(DebugType t) {
  switch (t) {
    case DebugType::UI: return "UI";
    case DebugType::Input: return "Input";
    case DebugType::State: return "State";
    case DebugType::GameManager: return "GameManager";
    case DebugType::SingletonManager: return "Singleton";
    case DebugType::AudioManager: return "Audio";
  }
  return "?";
}
}  // namespace

std::string Readable(const engine::LogEntry& e) {
  if (e.level == engine::LogLevel::Warning) return "W: " + e.text;
  if (e.level == engine::LogLevel::Error) return "E: " + e.text;
  // The range must cover the DebugType values; a line from a channel outside it would come back
  // verbatim. rfind at position 0 matches the prefix at the start of the text only.
  for (int t = 0; t <= 5; ++t) {
    const std::string prefix = VortanDebugManager::Prefix(static_cast<DebugType>(t));
    if (e.text.rfind(prefix, 0) == 0) return std::string(TypeName(static_cast<DebugType>(t))) + ": " + e.text.substr(prefix.size());
  }
  return e.text;
}

ShellTest::ShellTest() { Restart(); }

void ShellTest::Restart() {
  // The scene goes before the statics, so its components are destroyed while the engine state they
  // may use is still there.
  scene_.reset();
  engine::ResetEngineStatics();
  // Never the default analytics: it would write into the user's data directory.
  platform::LevelAnalytics::Install(std::make_shared<LoggedAnalytics>());
  scene_ = std::make_unique<engine::Scene>();
}

ShellTest::~ShellTest() {
  scene_.reset();
  engine::ResetEngineStatics();
}

std::vector<std::string> ShellTest::Lines() const {
  std::vector<std::string> out;
  for (const auto& e : log_.operator->()->entries) out.push_back(Readable(e));
  return out;
}

std::vector<std::string> ShellTest::Lines(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const std::string& l : Lines())
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

std::vector<std::string> ShellTest::LinesWithoutTicks() const {
  std::vector<std::string> out;
  for (const std::string& l : Lines())
    if (l.find(" fixed executed") == std::string::npos && l.find(" late executed") == std::string::npos)
      out.push_back(l);
  return out;
}
