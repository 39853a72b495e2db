#pragma once
// The five values kept between runs (sound and music switches and volumes, the reached
// level) on the engine settings store. PlayerData reads and writes through to the store;
// PlayerPrefsManager copies the stored audio values into the audio manager at wake and
// saves them when the audio manager changes them.
#include <string>

#include "shell/vortan_singleton_manager.h"

// In-memory record of the persisted values. Reading a property returns the stored value
// when the key exists, else the field; writing sets the field, then the key.
class PlayerData {
 public:
  bool isAudioPlaying() const;
  void isAudioPlaying(bool value);
  float audioMasterVolume() const;
  void audioMasterVolume(float value);
  bool isMusicPlaying() const;
  void isMusicPlaying(bool value);
  float musicMasterVolume() const;
  void musicMasterVolume(float value);
  int Level() const;
  void Level(int value);

 private:
  bool _isAudioPlaying = true;
  float _audioMasterVolume = 1;
  bool _isMusicPlaying = true;
  float _musicMasterVolume = 1;
  int level = 1;
};

class PlayerPrefsManager : public VortanSingletonManager<PlayerPrefsManager> {
 public:
  PlayerData playerData;

  // First step of the game manager's wake.
  void AwakePlayerPrefsManager();
  // Copies the stored audio values into the audio manager and logs them.
  void IntiliazePlayerPrefs();
  void SaveAudioPlayerPrefs(bool isAudioPlaying, float volume);
  void SaveMusicPlayerPrefs(bool isMusicPlaying, float volume);
  bool HasKey(const std::string& key) const;
};
