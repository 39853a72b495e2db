/*
 * Owns the one audio backend of the process and forwards the AudioDevice calls to it. Open,
 * OpenRecorder and UseNull all swap it through Replace, which raises the generation so that
 * holders of voice ids can tell theirs are stale. The paused flag lives outside the backend and so
 * survives a swap.
 */
#include "engine/audio/audio_device.h"

#include <cstring>

#include "backends.h"
#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"

namespace engine {

namespace {

// Starts on the null backend, so backend() has something to return before any Open.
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
    // Runs for a real device too, so a pause does not carry over, and after the swap so that the
    // new backend receives it.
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
  // The new backend has not seen an earlier Pause, so it is repeated here.
  if (AudioDevice::paused()) s.backend->Pause();
}

}  // namespace

AudioBackend& AudioDevice::backend() { return *State().backend; }
bool AudioDevice::isNull() { return !State().real; }
uint64_t AudioDevice::generation() { return State().generation; }

bool AudioDevice::Open() {
  DeviceState& s = State();
  // A recorder also counts as real, so Open leaves it in place and returns true.
  if (s.real) return true;
  std::string error;
  auto b = audio_detail::MakeOpenALBackend(&error);
  if (!b) {
    // Only the warning is limited to once; each later call tries the device again.
    if (!s.warned) Log::Warning("no audio device: " + error + "; sound is off");
    s.warned = true;
    return false;
  }
  Replace(std::move(b), true);
  return true;
}

bool AudioDevice::OpenRecorder(int rate, std::string& error) {
  auto b = audio_detail::MakeOpenALRecorder(rate, &error);
  // Nothing is replaced until the recorder exists, so a failure keeps the current backend and its
  // voices.
  if (!b) return false;
  Replace(std::move(b), true);
  return true;
}

AudioRecording AudioDevice::TakeRecording() {
  AudioRecording r;
  backend().TakeRecording(r);
  return r;
}

std::string AudioRecording::Wav() const {
  std::string out;
  auto put = [&out](uint32_t v, int bytes) {
    // Lowest byte first, as WAV expects: 16 in 4 bytes gives 10 00 00 00 in hex.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
  };
  const auto data = static_cast<uint32_t>(samples.size() * sizeof(float));
  const auto ch = static_cast<uint32_t>(channels);
  out += "RIFF";
  // Counts everything after this field: 4 for "WAVE", 24 for the format chunk and 8 for the data
  // header, then the samples.
  put(36 + data, 4);
  out += "WAVEfmt ";
  put(16, 4);
  put(3, 2);  // IEEE float
  put(ch, 2);
  put(static_cast<uint32_t>(rate), 4);
  // Bytes per second: 48000 Hz stereo gives 48000 * 2 * 4 = 384000.
  put(static_cast<uint32_t>(rate) * ch * 4, 4);
  put(ch * 4, 2);
  put(32, 2);
  out += "data";
  put(data, 4);
  const size_t at = out.size();
  out.resize(at + data);
  if (data) std::memcpy(out.data() + at, samples.data(), data);  // little-endian, as WAV is
  return out;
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
