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
  // A clip that came after the scene began (the browser's sounds load after the first
  // frame): the source takes it, and a sound that starts with the manager starts now if
  // its source is live (one that plays on demand waits for its next Play).
  void SetClip(engine::AudioClipPtr newClip);
  void Play();
  void Stop();
  void Mute();
  void UnMute();
  // The source made for this sound at the manager's wake (empty before).
  engine::AudioSource* audioSource() const { return source.get(); }

 private:
  engine::Ref<engine::AudioSource> source;
};

// The player's three level controls. Each is a mixer group under a switch's group: music
// under "Music", effects and the laying ticks under "SFX".
enum class AudioBus { Music, Effects, Ticks };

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
  // The first sound whose clipName matches exactly, or null.
  Sound* FindSound(const std::string& audioName) { return Find(audioName); }

  // A bus's group name in its mixer ("MusicBus", "EffectsBus", "TicksBus").
  static const char* BusGroupName(AudioBus bus);
  // The player's level for a bus, linear 0..1 (clamped), applied at once to every sound
  // routed through it. Independent of the switches (which silence the whole mixer) and of
  // the ducking. Storing it is the caller's business.
  void SetBusVolume(AudioBus bus, float linear);
  float BusVolume(AudioBus bus) const;
  // Lowers the music by kDuckDecibels while any reason holds it (the pause, the fanfare):
  // down in 50 ms, so a sound that asks for it is heard over it at once, and back up over a
  // quarter of a second (real time, so it also runs while the game is paused).
  void DuckMusic(bool on, const std::string& reason);
  bool musicDucked() const { return !duckReasons_.empty(); }
  // The ducking's gain on the music now (1 when not ducked).
  float musicDuckGain() const;
  static constexpr float kDuckDecibels = -10;
  static constexpr float kDuckDownDbPerSecond = 200;
  static constexpr float kDuckUpDbPerSecond = 40;

  void Update() override;

 private:
  void MusicToggle();
  void AudioToggle();
  Sound* Find(const std::string& audioName);
  void SetParameter(const engine::AudioMixerPtr& mixer, const char* field, const char* name, float value);
  engine::AudioMixerGroup* BusGroup(AudioBus bus) const;
  void ApplyBus(AudioBus bus);
  float busVolume_[3] = {1, 1, 1};
  std::vector<std::string> duckReasons_;
  float duckDb_ = 0;  // where the glide is
};
