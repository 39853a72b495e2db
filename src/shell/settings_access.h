#pragma once
// The shell's view of the settings store and the level analytics: the few calls the shell
// makes, in one place.
#include <string>

namespace shell {

bool HasSettingsKey(const std::string& key);
int GetSettingsInt(const std::string& key, int fallback = 0);
void SetSettingsInt(const std::string& key, int value);
float GetSettingsFloat(const std::string& key, float fallback = 0);
void SetSettingsFloat(const std::string& key, float value);

void ReportLevelStarted(int levelId);
void ReportLevelCompleted(int levelId);
void ReportLevelFailed(int levelId);

}  // namespace shell
