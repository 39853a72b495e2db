/*
 * Passes the shell's settings calls and level reports on to the current settings store and
 * analytics object, both of which are looked up on each call and not kept. The reports share one
 * helper that hands over the assist option first.
 */
#include "shell/settings_access.h"

#include "engine/io/settings_store.h"
#include "platform/level_analytics.h"
#include "shell/player_options.h"

namespace shell {

bool HasSettingsKey(const std::string& key) { return engine::Settings::Current().HasKey(key); }
int GetSettingsInt(const std::string& key, int fallback) { return engine::Settings::Current().GetInt(key, fallback); }
void SetSettingsInt(const std::string& key, int value) { engine::Settings::Current().SetInt(key, value); }
float GetSettingsFloat(const std::string& key, float fallback) {
  return engine::Settings::Current().GetFloat(key, fallback);
}
void SetSettingsFloat(const std::string& key, float value) { engine::Settings::Current().SetFloat(key, value); }

namespace {
// The reports say how the level is played.
platform::LevelAnalytics& Analytics() {
  platform::LevelAnalytics& a = platform::LevelAnalytics::Current();
  // Refreshed before each report because the player can switch assist between a level's start and
  // its end. Assist() reads through the settings functions above, so the stored value at that
  // moment counts.
  a.SetAssist(player_options::Assist());
  return a;
}
}  // namespace

void ReportLevelStarted(int levelId) { Analytics().LevelStarted(levelId); }
void ReportLevelCompleted(int levelId) { Analytics().LevelCompleted(levelId); }
void ReportLevelFailed(int levelId) { Analytics().LevelFailed(levelId); }
}  // namespace shell
