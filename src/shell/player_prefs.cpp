/*
 * Reads and writes the sound, music and level values through the settings store and hands the
 * audio part to the audio layer at wake. The store wins over the fields of PlayerData, which
 * answer only while a key is missing. The audio layer is reached through one registered function,
 * so nothing here depends on its code. The save methods write through PlayerData and then log the
 * values as read back.
 */
#include "shell/player_prefs.h"

#include "engine/runtime/text.h"
#include "shell/settings_access.h"
#include "shell/shell_part.h"
#include "shell/vortan_debug_manager.h"

namespace {
constexpr const char* kIsAudioPlaying = "isAudioPlaying";
constexpr const char* kAudioMasterVolume = "audioMasterVolume";
constexpr const char* kIsMusicPlaying = "isMusicPlaying";
constexpr const char* kMusicMasterVolume = "musicMasterVolume";
constexpr const char* kLevel = "level";

// Only an exact 1 is on: a damaged value must not turn sound on.
bool ReadSwitch(const char* key, bool field) {
  return shell::HasSettingsKey(key) ? shell::GetSettingsInt(key) == 1 : field;
}
float ReadFloat(const char* key, float field) {
  // Without the key check a missing volume would read as 0, the default fallback, instead of the
  // field's value. A stored number is returned as it is, with no range applied.
  return shell::HasSettingsKey(key) ? shell::GetSettingsFloat(key) : field;
}
void Audio(const std::string& line) { PrintDebugLine(line, DebugType::AudioManager); }

// Set once, when the audio layer's code is loaded; never reset with the statics (it holds no state).
shell::AudioPrefsSink audioPrefsSink = nullptr;
}  // namespace

// There is one slot: a later registration replaces the earlier one, and nullptr empties it.
void shell::RegisterAudioPrefsSink(AudioPrefsSink sink) { audioPrefsSink = sink; }
shell::AudioPrefsSink shell::RegisteredAudioPrefsSink() { return audioPrefsSink; }

bool PlayerData::isAudioPlaying() const { return ReadSwitch(kIsAudioPlaying, _isAudioPlaying); }
void PlayerData::isAudioPlaying(bool value) {
  // The field keeps the value too, so the getter still returns it if the key is later gone from
  // the store.
  _isAudioPlaying = value;
  shell::SetSettingsInt(kIsAudioPlaying, value ? 1 : 0);
}
float PlayerData::audioMasterVolume() const { return ReadFloat(kAudioMasterVolume, _audioMasterVolume); }
void PlayerData::audioMasterVolume(float value) {
  _audioMasterVolume = value;
  shell::SetSettingsFloat(kAudioMasterVolume, value);
}
bool PlayerData::isMusicPlaying() const { return ReadSwitch(kIsMusicPlaying, _isMusicPlaying); }
void PlayerData::isMusicPlaying(bool value) {
  _isMusicPlaying = value;
  shell::SetSettingsInt(kIsMusicPlaying, value ? 1 : 0);
}
float PlayerData::musicMasterVolume() const { return ReadFloat(kMusicMasterVolume, _musicMasterVolume); }
void PlayerData::musicMasterVolume(float value) {
  _musicMasterVolume = value;
  shell::SetSettingsFloat(kMusicMasterVolume, value);
}
// A player without the key starts from the field's 1. A stored number comes back without a range
// check, so it may name a level that does not exist.
int PlayerData::Level() const { return shell::HasSettingsKey(kLevel) ? shell::GetSettingsInt(kLevel) : level; }
void PlayerData::Level(int value) {
  level = value;
  shell::SetSettingsInt(kLevel, value);
}

void PlayerPrefsManager::AwakePlayerPrefsManager() { IntiliazePlayerPrefs(); }

void PlayerPrefsManager::IntiliazePlayerPrefs() {
  // The sink must be registered before the wake to receive these values; with none registered they
  // are only logged.
  if (shell::AudioPrefsSink sink = shell::RegisteredAudioPrefsSink()) sink(playerData);
  Audio("isAudioPlaying awake: " + engine::text::Bool(playerData.isAudioPlaying()));
  Audio("audioMasterVolume awake: " + engine::text::Float(playerData.audioMasterVolume()));
  Audio("isMusicPlaying awake: " + engine::text::Bool(playerData.isMusicPlaying()));
  Audio("musicMasterVolume awake: " + engine::text::Float(playerData.musicMasterVolume()));
}

// The volume is stored even when the switch is off, so turning sound off does not lose it. Both
// values are written before the log lines, which therefore show what a later read returns.
void PlayerPrefsManager::SaveAudioPlayerPrefs(bool isAudioPlaying, float volume) {
  playerData.isAudioPlaying(isAudioPlaying);
  playerData.audioMasterVolume(volume);
  Audio("audioMasterVolume save: " + engine::text::Float(playerData.audioMasterVolume()));
  Audio("isAudioPlaying save: " + engine::text::Bool(playerData.isAudioPlaying()));
}

// Music has its own pair of keys, so saving it leaves the sound values untouched.
void PlayerPrefsManager::SaveMusicPlayerPrefs(bool isMusicPlaying, float volume) {
  playerData.isMusicPlaying(isMusicPlaying);
  playerData.musicMasterVolume(volume);
  Audio("musicMasterVolume save: " + engine::text::Float(playerData.musicMasterVolume()));
  Audio("isMusicPlaying save: " + engine::text::Bool(playerData.isMusicPlaying()));
}

// Asks the store directly, so it answers for any settings key, not just the ones PlayerData uses.
bool PlayerPrefsManager::HasKey(const std::string& key) const { return shell::HasSettingsKey(key); }
