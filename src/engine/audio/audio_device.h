#pragma once
// The process's audio output. One backend at a time: OpenAL Soft when a device opens, or
// the null twin, which plays nothing but keeps the same state (which clips play, at which
// gain, where they are) so tests and headless runs can assert it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// What one voice is doing, as the backend knows it.
struct VoiceState {
  int id = -1;
  AudioClipPtr clip;
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  bool playing = false;
  float time = 0;  // seconds into the clip
};

// Mixed output kept by a recorder: interleaved float frames.
struct AudioRecording {
  int rate = 0;
  int channels = 0;
  std::vector<float> samples;
  // The recording as a 32-bit float WAV file.
  std::string Wav() const;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual const char* name() const = 0;
  virtual int CreateVoice() = 0;
  virtual void DestroyVoice(int voice) = 0;
  // Starts `clip` from the beginning on the voice (stopping what it played).
  virtual void Play(int voice, const AudioClipPtr& clip, float gain, float pitch, bool loop) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetParams(int voice, float gain, float pitch, bool loop) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  virtual float Time(int voice) const = 0;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  // Once per frame with the real (unscaled) seconds that passed.
  virtual void Update(float unscaledDeltaTime) = 0;
  virtual std::vector<VoiceState> Voices() const = 0;
  // Hands over what a recorder rendered so far (nothing for a device that plays).
  virtual void TakeRecording(AudioRecording&) {}
};

class AudioDevice {
 public:
  // The backend in use; the null twin until Open succeeds.
  static AudioBackend& backend();
  // Opens the default OpenAL device. Without one: one warning ("no audio device: ...") and
  // the null twin. Returns whether a real device opened. Headless runs never call it.
  static bool Open();
  // Records in place of playing: OpenAL Soft mixes everything as a device would, one
  // frame's worth of seconds at every Update, into memory. False with `error` when OpenAL
  // has no loopback device.
  static bool OpenRecorder(int rate, std::string& error);
  // What the recorder mixed so far (empty for any other backend); recording goes on.
  static AudioRecording TakeRecording();
  // Back to the null twin (closes a real device).
  static void UseNull();
  static bool isNull();

  // Pauses and resumes everything that plays (the window's minimise does this).
  static void Pause();
  static void Resume();
  static bool paused() { return paused_; }

  // Every voice that plays now, in voice order (for tests and tools).
  static std::vector<VoiceState> PlayingVoices();
  // Advances the backend (called once per frame by the first playing source's Update).
  static void Update(float unscaledDeltaTime);
  // Bumped whenever the backend is replaced; voices of an older backend are gone.
  static uint64_t generation();

 private:
  static inline bool paused_ = false;
};

}  // namespace engine
