/*
 * Forwards each call to the settings store or the level analytics that is current at that moment.
 * No reference is held between calls, so a newly installed store is used from the next call on.
 */
#include "shell/settings_access.h"

#include "engine/io/settings_store.h"
#include "platform/level_analytics.h"

namespace shell {

bool HasSettingsKey(const std::string& key) { return engine::Settings::Current().HasKey(key); }
// With the default fallback of 0, a caller that must tell a stored 0 from a missing key has to ask
// HasSettingsKey first.
int GetSettingsInt(const std::string& key, int fallback) { return engine::Settings::Current().GetInt(key, fallback); }
void SetSettingsInt(const std::string& key, int value) { engine::Settings::Current().SetInt(key, value); }
float GetSettingsFloat(const std::string& key, float fallback) {
  return engine::Settings::Current().GetFloat(key, fallback);
}
void SetSettingsFloat(const std::string& key, float value) { engine::Settings::Current().SetFloat(key, value); }

void ReportLevelStarted(int levelId) { platform::LevelAnalytics::Current().LevelStarted(levelId); }
void ReportLevelCompleted(int levelId) { platform::LevelAnalytics::Current().LevelCompleted(levelId); }
void ReportLevelFailed(int levelId) { platform::LevelAnalytics::Current().LevelFailed(levelId); }
}  // namespace shell
