#include "shell/settings_access.h"

#include "engine/io/settings_store.h"

namespace shell {

bool HasSettingsKey(const std::string& key) { return engine::Settings::Current().HasKey(key); }
int GetSettingsInt(const std::string& key, int fallback) { return engine::Settings::Current().GetInt(key, fallback); }
void SetSettingsInt(const std::string& key, int value) { engine::Settings::Current().SetInt(key, value); }
float GetSettingsFloat(const std::string& key, float fallback) {
  return engine::Settings::Current().GetFloat(key, fallback);
}
void SetSettingsFloat(const std::string& key, float value) { engine::Settings::Current().SetFloat(key, value); }

// Stand-in until the platform's level analytics is wired in.
void ReportLevelStarted(int) {}
void ReportLevelCompleted(int) {}
void ReportLevelFailed(int) {}
}  // namespace shell
