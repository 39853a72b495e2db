#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_device.h"
#include "engine/core/time.h"

namespace engine {

float AudioSource::effectiveGain() const {
  if (mute) return 0;
  float g = std::clamp(volume, 0.0f, 1.0f);
  if (outputAudioMixerGroup) g *= outputAudioMixerGroup->effectiveGain();
  return g;
}

int AudioSource::Voice(bool create) {
  if (voiceGeneration_ != AudioDevice::generation()) voice_ = -1;  // the backend was replaced
  if (voice_ < 0 && create) {
    voice_ = AudioDevice::backend().CreateVoice();
    voiceGeneration_ = AudioDevice::generation();
  }
  return voice_;
}

void AudioSource::Play() {
  int v = Voice(true);
  if (v < 0) return;
  if (!clip) {
    AudioDevice::backend().Stop(v);
    return;
  }
  AudioDevice::backend().Play(v, clip, effectiveGain(), pitch, loop);
}

void AudioSource::Stop() {
  if (int v = Voice(false); v >= 0) AudioDevice::backend().Stop(v);
}

bool AudioSource::isPlaying() const {
  bool current = voice_ >= 0 && voiceGeneration_ == AudioDevice::generation();
  return current && AudioDevice::backend().IsPlaying(voice_);
}

float AudioSource::time() const {
  bool current = voice_ >= 0 && voiceGeneration_ == AudioDevice::generation();
  return current ? AudioDevice::backend().Time(voice_) : 0;
}

void AudioSource::Sync() {
  if (int v = Voice(false); v >= 0) AudioDevice::backend().SetParams(v, effectiveGain(), pitch, loop);
}

void AudioSource::Update() {
  // The device advances once per frame, whichever source gets there first.
  static uint64_t advancedFrame = ~uint64_t{0};
  if (advancedFrame != Time::frameCount()) {
    advancedFrame = Time::frameCount();
    AudioDevice::Update(Time::unscaledDeltaTime());
  }
  Sync();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

AudioSource::~AudioSource() {
  if (int v = Voice(false); v >= 0) AudioDevice::backend().DestroyVoice(v);
}

}  // namespace engine
