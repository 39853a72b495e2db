#pragma once
// The game's named sounds and the two switches of the settings panel: sound (the sound
// mixer's "myMasterVol") and music (the music mixer's "myMusicVol"). Each switch flips on
// its toggle input and is stored through the persisted settings.
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/runtime/ref.h"
#include "shell/shell_part.h"
#include "shell/vortan_singleton_manager.h"

class Sound {
 public:
  engine::AudioMixerGroupPtr audioMixerGroup;  // the group the source outputs to
  std::string clipName;                        // key of the by-name operations
  engine::AudioClipPtr clip;
  float volume = 1;
  float pitch = 1;
  bool Loop = false;
  bool PlayOnAwake = false;  // starts when the manager starts

  // Keeps the source and copies clip, pitch, volume, start flag, loop and group onto it.
  void SetSource(engine::AudioSource* audioSource);
  void Play();
  void Stop();
  void Mute();
  void UnMute();
  // The source made for this sound at the manager's wake (empty before).
  engine::AudioSource* audioSource() const { return source.get(); }

 private:
  engine::Ref<engine::AudioSource> source;
};

class VortanAudioManager : public VortanSingletonManager<VortanAudioManager>, public ShellPart {
 public:
  engine::AudioMixerPtr audioMixer;  // carries "myMasterVol"
  bool isAudioPlaying = true;
  float audioMasterVolume = 1;       // applied once at start
  engine::AudioMixerPtr musicMixer;  // carries "myMusicVol"
  bool isMusicPlaying = true;
  float musicMasterVolume = 1;       // applied once at start
  std::vector<Sound> sounds;         // scene data

  // Subscribes the toggles and gives every sound a source on a child object "Sound<i>-<name>".
  void AwakeVortanAudioManager();
  // Plays the start sounds, then applies the stored levels to the mixers.
  void StartVortanAudioManager();
  void StartPlayOnAwakeAudios();

  // How the game manager reaches the two steps above.
  void AwakePart() override { AwakeVortanAudioManager(); }
  void StartPart() override { StartVortanAudioManager(); }

  void PlayMusics();
  void StopMusics();
  void PlayAudios();
  void StopAudios();
  // Act on the first sound whose clipName matches exactly; nothing when none does.
  void PlayAudio(const std::string& audioName);
  void StopAudio(const std::string& audioName);
  void MuteAudio(const std::string& audioName);
  void UnMuteAudio(const std::string& audioName);

 private:
  void MusicToggle();
  void AudioToggle();
  Sound* Find(const std::string& audioName);
  void SetParameter(const engine::AudioMixerPtr& mixer, const char* field, const char* name, float value);
};
