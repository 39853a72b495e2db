#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_device.h"
#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "engine/runtime/time.h"

namespace engine {

namespace {

// The frame the device last advanced in, shared by every source.
uint64_t& AdvancedFrame() {
  // The largest value stands for no frame yet, so the first Update advances the device.
  static uint64_t frame = ~uint64_t{0};
  static bool registered = OnResetStatics([] { frame = ~uint64_t{0}; });
  (void)registered;
  return frame;
}

}  // namespace

float AudioSource::effectiveGain() const {
  if (mute) return 0;
  float g = std::clamp(volume, 0.0f, 1.0f);
  // Only the source's own volume is clamped to 1; a group at 2 can still lift the result to 2.
  if (outputAudioMixerGroup) g *= outputAudioMixerGroup->effectiveGain();
  return g;
}

int AudioSource::Voice(bool create) {
  // Ids are plain indices, so an old one could name another source's voice in the new backend.
  if (voiceGeneration_ != AudioDevice::generation()) voice_ = -1;  // the backend was replaced
  if (voice_ < 0 && create) {
    voice_ = AudioDevice::backend().CreateVoice();
    voiceGeneration_ = AudioDevice::generation();
  }
  return voice_;
}

void AudioSource::Play() {
  int v = Voice(true);
  if (v < 0) {
    static bool warned = false;
    if (!warned) Log::Warning("audio: no free voice; some sounds are not played");
    warned = true;
    return;
  }
  if (!clip) {
    // Playing without a clip silences the old sound; the voice stays held until an Update or Stop
    // releases it.
    AudioDevice::backend().Stop(v);
    return;
  }
  AudioDevice::backend().Play(v, clip, effectiveGain(), pitch, loop);
}

void AudioSource::Stop() { ReleaseVoice(); }

void AudioSource::ReleaseVoice() {
  // Voice(false) discards a stale id first, so nothing in a newer backend is destroyed by mistake.
  if (int v = Voice(false); v >= 0) {
    AudioDevice::backend().Stop(v);
    AudioDevice::backend().DestroyVoice(v);
  }
  voice_ = -1;
}

bool AudioSource::isPlaying() const {
  // Repeats the generation test because Voice() may change the stored id and cannot be called from
  // a const method.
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
  if (AdvancedFrame() != Time::frameCount()) {
    AdvancedFrame() = Time::frameCount();
    AudioDevice::Update(Time::unscaledDeltaTime());
  }
  if (voice_ < 0) return;
  if (voiceGeneration_ != AudioDevice::generation()) {
    // The device changed under the sound (the browser opens it at the player's first touch,
    // after the scene began): a loop goes on from its start on the new one, a one-shot is over.
    voice_ = -1;
    if (loop && clip) Play();
    return;
  }
  // A finished sound gives its voice back, so only what plays holds device sources.
  if (!isPlaying()) {
    ReleaseVoice();
    return;
  }
  Sync();
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

AudioSource::~AudioSource() { ReleaseVoice(); }

}  // namespace engine
