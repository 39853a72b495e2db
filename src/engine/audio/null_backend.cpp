// The silent twin: plays nothing, keeps every voice's state and its playback clock.
#include <cmath>

#include "backends.h"
#include "engine/runtime/time.h"

namespace engine::audio_detail {

namespace {

// A voice id is an index into voices_, so slots are never erased, only marked unused and handed
// out again. Play sets up a voice, Update alone moves its clock forward, and the queries read what
// those left behind.
class NullBackend final : public AudioBackend {
 public:
  const char* name() const override { return "null"; }

  int CreateVoice() override {
    // The lowest free slot is reused before the list grows: with voices 0, 1 and 2 made and 1
    // destroyed, the next id is 1.
    for (size_t i = 0; i < voices_.size(); ++i)
      if (!voices_[i].used) {
        voices_[i] = Voice{};
        voices_[i].used = true;
        return static_cast<int>(i);
      }
    voices_.push_back(Voice{});
    voices_.back().used = true;
    return static_cast<int>(voices_.size() - 1);
  }
  void DestroyVoice(int v) override {
    // Resetting the slot clears used, so Get refuses the id from now on, and it releases the
    // voice's hold on its clip.
    if (Voice* p = Get(v)) *p = Voice{};
  }
  void Play(int v, const AudioClipPtr& clip, float gain, float pitch, bool loop) override {
    Voice* p = Get(v);
    if (!p) return;
    p->clip = clip;
    p->gain = ClampGain(gain);
    p->pitch = ClampPitch(pitch);
    p->loop = loop;
    p->time = 0;
    // A clip with no samples ends as it starts.
    p->playing = clip && clip->frames() > 0;
    p->startFrame = Time::frameCount();
  }
  void Stop(int v) override {
    if (Voice* p = Get(v)) {
      p->playing = false;
      p->time = 0;
    }
  }
  void SetParams(int v, float gain, float pitch, bool loop) override {
    if (Voice* p = Get(v)) {
      p->gain = ClampGain(gain);
      p->pitch = ClampPitch(pitch);
      p->loop = loop;
    }
  }
  bool IsPlaying(int v) const override {
    const Voice* p = Get(v);
    return p && p->playing;
  }
  float Time(int v) const override {
    const Voice* p = Get(v);
    return p ? static_cast<float>(p->time) : 0;
  }
  void Pause() override { paused_ = true; }
  void Resume() override { paused_ = false; }
  void Update(float dt) override {
    if (paused_ || dt <= 0) return;
    const uint64_t frame = engine::Time::frameCount();
    for (Voice& v : voices_) {
      // A voice started this frame has not played any of this frame's time yet.
      if (!v.playing || v.startFrame == frame) continue;
      // playing is set only for a clip that exists and has frames, so the clip needs no null check
      // here.
      const double length = v.clip->length();
      v.time += static_cast<double>(dt) * v.pitch;
      if (v.time < length) continue;
      if (v.loop) {
        // The overshoot is kept so a loop does not drift: with a length of 2 s, a time of 1.75 s
        // and a step of 0.5 s give 2.25 s, which wraps to 0.25 s.
        v.time = std::fmod(v.time, length);
      } else {
        v.playing = false;
        v.time = 0;
      }
    }
  }
  std::vector<VoiceState> Voices() const override {
    std::vector<VoiceState> out;
    for (size_t i = 0; i < voices_.size(); ++i) {
      const Voice& v = voices_[i];
      if (!v.used || !v.playing) continue;
      out.push_back({static_cast<int>(i), v.clip, v.gain, v.pitch, v.loop, true, static_cast<float>(v.time)});
    }
    return out;
  }

 private:
  struct Voice {
    bool used = false;
    AudioClipPtr clip;
    float gain = 1, pitch = 1;
    bool loop = false, playing = false;
    double time = 0;
    uint64_t startFrame = 0;
  };
  // Every call that takes a voice id goes through this check, so a negative, out-of-range or
  // destroyed id gives null and the call does nothing or answers false or 0.
  Voice* Get(int v) { return (v >= 0 && static_cast<size_t>(v) < voices_.size() && voices_[static_cast<size_t>(v)].used) ? &voices_[static_cast<size_t>(v)] : nullptr; }
  const Voice* Get(int v) const { return const_cast<NullBackend*>(this)->Get(v); }
  std::vector<Voice> voices_;
  bool paused_ = false;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeNullBackend() { return std::make_unique<NullBackend>(); }

}  // namespace engine::audio_detail
