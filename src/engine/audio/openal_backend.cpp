// OpenAL Soft output. Every voice is a non-positional (listener-relative) source; each clip
// is uploaded once into a buffer.
#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#endif

#include <cmath>
#include <unordered_map>

#include "backends.h"

namespace engine::audio_detail {

namespace {

// Voice ids index sources_, where 0 marks a free slot. Playback state is read back from OpenAL,
// not mirrored here, except for the paused flag and pausedByUs_, which marks sources put on hold
// by Pause or by a Play during a pause. The object owns the device and context given to it.
class OpenALBackend final : public AudioBackend {
 public:
  OpenALBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
  // Teardown runs from the users to the used: OpenAL refuses to delete a buffer still attached to
  // a source, and a device cannot close while it has a context.
  ~OpenALBackend() override {
    for (ALuint s : sources_)
      if (s) {
        alSourceStop(s);
        alDeleteSources(1, &s);
      }
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  const char* name() const override { return "OpenAL"; }

  int CreateVoice() override {
    ALuint s = 0;
    // Clears any earlier error, so the check below sees only what alGenSources reports.
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR || !s) return -1;  // out of sources: that voice stays silent
    alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(s, AL_POSITION, 0, 0, 0);
    for (size_t i = 0; i < sources_.size(); ++i)
      if (!sources_[i]) {
        sources_[i] = s;
        return static_cast<int>(i);
      }
    sources_.push_back(s);
    return static_cast<int>(sources_.size() - 1);
  }
  void DestroyVoice(int v) override {
    if (ALuint s = Src(v)) {
      alSourceStop(s);
      alDeleteSources(1, &s);
      sources_[static_cast<size_t>(v)] = 0;
    }
  }
  void Play(int v, const AudioClipPtr& clip, float gain, float pitch, bool loop) override {
    ALuint s = Src(v);
    if (!s) return;
    alSourceStop(s);
    // The buffer can be changed only on a source that is not playing or paused, hence the stop
    // above. Detaching it also leaves a voice given a null or empty clip with nothing to play.
    alSourcei(s, AL_BUFFER, 0);
    if (!clip || clip->frames() == 0) return;
    alSourcei(s, AL_BUFFER, static_cast<ALint>(Buffer(clip)));
    // Set before the start so that the first samples heard already have this gain and pitch.
    SetParams(v, gain, pitch, loop);
    alSourcePlay(s);
    // Started while minimised: hold it until Resume.
    if (paused_) {
      alSourcePause(s);
      pausedByUs_[s] = true;
    }
  }
  void Stop(int v) override {
    if (ALuint s = Src(v)) {
      alSourceStop(s);
      pausedByUs_.erase(s);
    }
  }
  void SetParams(int v, float gain, float pitch, bool loop) override {
    if (ALuint s = Src(v)) {
      alSourcef(s, AL_GAIN, ClampGain(gain));
      alSourcef(s, AL_PITCH, ClampPitch(pitch));
      alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
  }
  // A source held by Pause still counts as playing, so a caller waiting for a sound to end does
  // not take a pause for the end.
  bool IsPlaying(int v) const override {
    ALuint s = Src(v);
    if (!s) return false;
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || (state == AL_PAUSED && pausedByUs_.count(s));
  }
  float Time(int v) const override {
    ALuint s = Src(v);
    if (!s) return 0;
    ALfloat t = 0;
    alGetSourcef(s, AL_SEC_OFFSET, &t);
    return t;
  }
  void Pause() override {
    if (paused_) return;
    paused_ = true;
    for (ALuint s : sources_) {
      if (!s) continue;
      ALint state = 0;
      alGetSourcei(s, AL_SOURCE_STATE, &state);
      if (state == AL_PLAYING) {
        alSourcePause(s);
        pausedByUs_[s] = true;
      }
    }
  }
  void Resume() override {
    if (!paused_) return;
    paused_ = false;
    for (auto& [s, on] : pausedByUs_) {
      ALint state = 0;
      alGetSourcei(s, AL_SOURCE_STATE, &state);
      // alSourcePlay would start a stopped source again from the beginning, so only one that is
      // still paused is given to it; that one carries on where it was.
      if (state == AL_PAUSED) alSourcePlay(s);
    }
    pausedByUs_.clear();
  }
  void Update(float unscaledDeltaTime) override {
#ifndef __EMSCRIPTEN__
    // A recorder renders the mix in step with the game: the frame's seconds, carried over
    // to the sample, so a run of frames records exactly its length.
    if (!render_ || paused_ || !(unscaledDeltaTime > 0)) return;
    // Example at 44100 Hz with frames of 0.016 s: 705.6 is owed, 705 are rendered and 0.6 is kept;
    // the next frame owes 706.2, renders 706 and keeps 0.2.
    owed_ += static_cast<double>(unscaledDeltaTime) * recorded_.rate;
    const auto frames = static_cast<size_t>(std::floor(owed_));
    if (frames == 0) return;
    owed_ -= static_cast<double>(frames);
    // New samples go after those already recorded. The write pointer is taken after the resize,
    // which may move the storage.
    const size_t at = recorded_.samples.size();
    recorded_.samples.resize(at + frames * static_cast<size_t>(recorded_.channels));
    render_(device_, recorded_.samples.data() + at, static_cast<ALCsizei>(frames));
#else
    (void)unscaledDeltaTime;
#endif
  }
  void TakeRecording(AudioRecording& out) override {
    out = std::move(recorded_);
    // A moved-from vector has no promised content, so it is emptied before the next samples are
    // appended. owed_ is left alone, and its fraction carries over into the next recording.
    recorded_.samples.clear();
    recorded_.rate = out.rate;
    recorded_.channels = out.channels;
  }
#ifndef __EMSCRIPTEN__
  // Makes this a recorder: `render` fills float stereo frames at `rate`.
  void Record(LPALCRENDERSAMPLESSOFT render, int rate) {
    render_ = render;
    recorded_.rate = rate;
    recorded_.channels = 2;
  }
#endif
  std::vector<VoiceState> Voices() const override {
    std::vector<VoiceState> out;
    for (size_t i = 0; i < sources_.size(); ++i) {
      int v = static_cast<int>(i);
      if (!sources_[i] || !IsPlaying(v)) continue;
      VoiceState st;
      st.id = v;
      ALint buffer = 0;
      alGetSourcei(sources_[i], AL_BUFFER, &buffer);
      // OpenAL knows only the buffer's name, so the clip is found by searching the cache. It stays
      // null when the clip has no owner left.
      for (auto& [clip, b] : buffers_)
        if (static_cast<ALint>(b.buffer) == buffer) st.clip = b.clip.lock();
      ALint looping = 0;
      alGetSourcef(sources_[i], AL_GAIN, &st.gain);
      alGetSourcef(sources_[i], AL_PITCH, &st.pitch);
      alGetSourcei(sources_[i], AL_LOOPING, &looping);
      st.loop = looping == AL_TRUE;
      st.playing = true;
      st.time = Time(v);
      out.push_back(st);
    }
    return out;
  }

 private:
  // The weak pointer lets a clip die while its buffer stays cached, and lets Buffer tell that clip
  // from a later one at the same address.
  struct ClipBuffer {
    std::weak_ptr<AudioClip> clip;
    ALuint buffer;
  };
  ALuint Src(int v) const { return (v >= 0 && static_cast<size_t>(v) < sources_.size()) ? sources_[static_cast<size_t>(v)] : 0; }
  ALuint Buffer(const AudioClipPtr& clip) {
    auto it = buffers_.find(clip.get());
    // Same address, different clip: the old one died and its buffer is stale.
    if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.buffer;
    ALuint b = 0;
    if (it != buffers_.end()) {
      // The stale buffer's name is used again, so overwriting the map entry below does not lose a
      // buffer that the destructor has to delete.
      b = it->second.buffer;
    } else {
      alGenBuffers(1, &b);
    }
    const auto& samples = clip->samples();
    // The size is in bytes: 2000 samples are passed as 4000. Any channel count other than 2 is
    // uploaded as mono.
    alBufferData(b, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip->frequency());
    buffers_[clip.get()] = {clip, b};
    return b;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::vector<ALuint> sources_;
  std::unordered_map<const AudioClip*, ClipBuffer> buffers_;
  std::unordered_map<ALuint, bool> pausedByUs_;
  bool paused_ = false;
  AudioRecording recorded_;
#ifndef __EMSCRIPTEN__
  double owed_ = 0;  // frames of the mix not yet rendered
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
#endif
};

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string* error) {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    if (error) *error = "no output device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // Until the backend exists, a failure has to release things by hand, the context before the
  // device. On success the backend takes over both.
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    if (error) *error = "the device gave no context";
    return nullptr;
  }
  return std::make_unique<OpenALBackend>(device, context);
}

std::unique_ptr<AudioBackend> MakeOpenALRecorder(int rate, std::string* error) {
#ifdef __EMSCRIPTEN__
  (void)rate;
  if (error) *error = "recording is not available in the browser";
  return nullptr;
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    if (error) *error = "OpenAL has no loopback device (ALC_SOFT_loopback)";
    return nullptr;
  }
  // Extension functions are looked up at run time and either may come back null, so both are
  // checked before the device is used.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  ALCdevice* device = open ? open(nullptr) : nullptr;
  if (!device || !render) {
    if (device) alcCloseDevice(device);
    if (error) *error = "the loopback device did not open";
    return nullptr;
  }
  // Float samples with no limiter: the recording is the mix as it is, overs included.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                               ALC_FREQUENCY, rate, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    if (error) *error = "the loopback device refused float stereo at " + std::to_string(rate) + " Hz";
    return nullptr;
  }
  auto backend = std::make_unique<OpenALBackend>(device, context);
  // Without this call render_ stays null and Update returns early, as it does for a backend that
  // plays to a real device.
  backend->Record(render, rate);
  return backend;
#endif
}

}  // namespace engine::audio_detail
