#pragma once
// A component that plays one clip at a time through an optional mixer group. It holds a
// device voice only while it plays.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/runtime/component.h"

namespace engine {

class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1;  // 0..1, linear
  float pitch = 1;   // playback speed (1 = normal); also shifts the pitch
  bool loop = false;
  bool mute = false;
  // Starts playing each time the component is enabled (so also when its object is
  // activated), as long as a clip is set.
  bool playOnAwake = true;
  // The group the source plays through; empty plays straight to the device.
  AudioMixerGroupPtr outputAudioMixerGroup;

  // Plays the clip from its start, restarting it when it is already playing.
  void Play();
  void Stop();
  // True from Play until Stop, or until a clip that does not loop reaches its end.
  bool isPlaying() const;
  // Seconds into the clip.
  float time() const;
  // What the device is told: 0 when muted, else volume times the group's effective gain.
  float effectiveGain() const;

  ~AudioSource() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Keeps the device voice in step with volume, mute, pitch, loop and the group's gain.
  void Update() override;

 private:
  void Sync();
  // The device voice, created on demand; -1 when none could be made.
  int Voice(bool create);
  void ReleaseVoice();
  int voice_ = -1;
  uint64_t voiceGeneration_ = 0;
};

}  // namespace engine
