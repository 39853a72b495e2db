#include "engine/audio/audio_device.h"

#include "engine/audio/backends.h"
#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"

namespace engine {

namespace {

struct DeviceState {
  std::unique_ptr<AudioBackend> backend = audio_detail::MakeNullBackend();
  bool real = false;
  bool warned = false;
  uint64_t generation = 1;
};

DeviceState& State() {
  static DeviceState s;
  // A fresh scene starts with no voices of the old one; a real device stays open.
  static bool registered = OnResetStatics([] {
    DeviceState& st = State();
    if (!st.real) {
      st.backend = audio_detail::MakeNullBackend();
      ++st.generation;
    }
    AudioDevice::Resume();
  });
  (void)registered;
  return s;
}

void Replace(std::unique_ptr<AudioBackend> b, bool real) {
  DeviceState& s = State();
  s.backend.reset();  // close the old device before the new one opens its context
  s.backend = std::move(b);
  s.real = real;
  ++s.generation;
  if (AudioDevice::paused()) s.backend->Pause();
}

}  // namespace

AudioBackend& AudioDevice::backend() { return *State().backend; }
bool AudioDevice::isNull() { return !State().real; }
uint64_t AudioDevice::generation() { return State().generation; }

bool AudioDevice::Open() {
  DeviceState& s = State();
  if (s.real) return true;
  std::string error;
  auto b = audio_detail::MakeOpenALBackend(&error);
  if (!b) {
    if (!s.warned) Log::Warning("no audio device: " + error + "; sound is off");
    s.warned = true;
    return false;
  }
  Replace(std::move(b), true);
  return true;
}

void AudioDevice::UseNull() { Replace(audio_detail::MakeNullBackend(), false); }

void AudioDevice::Pause() {
  paused_ = true;
  backend().Pause();
}

void AudioDevice::Resume() {
  paused_ = false;
  backend().Resume();
}

std::vector<VoiceState> AudioDevice::PlayingVoices() { return backend().Voices(); }

void AudioDevice::Update(float dt) { backend().Update(dt); }

}  // namespace engine
