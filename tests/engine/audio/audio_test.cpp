/*
 * Tests sound from the mixer's gain arithmetic through sources and decoding down to the output
 * device. Source tests run on a null device whose clock moves with scene steps, so playback
 * positions follow from frame counts and no hardware is needed. What is heard is read back as a
 * list of voices, matched to sources by their clip. Device choice and preloaded clips are
 * process-wide state, which is why the tests touching them begin and end with a reset. The OpenAL
 * tests steer the real backend through an environment variable set before the device opens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/audio/audio.h"
#include "engine/runtime/engine.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;

// Sets an environment variable for its lifetime, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied into a string because setenv may invalidate the pointer getenv
    // returned.
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    ::setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }
  // A copy would restore the variable a second time, possibly over a newer value.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive this object; the callers pass literals.
  const char* name_;
  std::string old_;
  // Tells a variable that was unset from one set to an empty string, which must be put back rather
  // than removed.
  bool had_ = false;
};

// A minimal RIFF/WAVE file around raw sample bytes.
std::vector<uint8_t> Wav(int format, int channels, int rate, int bits, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> b;
  // WAV numbers are little-endian, so the lowest byte goes first: 8000 (0x1F40) is written as 40
  // 1F 00 00.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
  };
  tag("RIFF");
  u32(static_cast<uint32_t>(36 + data.size()));
  tag("WAVE");
  tag("LIST");  // an unrelated chunk first: readers must skip it
  // The declared size leaves out the pad byte. A reader that skips just 3 bytes lands on the
  // padding and misses the "fmt " tag after it.
  u32(3);
  b.insert(b.end(), {'a', 'b', 'c', 0});  // odd size, padded
  tag("fmt ");
  u32(16);
  u16(static_cast<uint16_t>(format));
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate * channels * bits / 8));
  // Bytes per frame across all channels: 24-bit stereo gives 2 * 24 / 8 = 6.
  u16(static_cast<uint16_t>(channels * bits / 8));
  u16(static_cast<uint16_t>(bits));
  tag("data");
  u32(static_cast<uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
  // The process id keeps test runs in parallel from overwriting each other's files. Callers remove
  // the file themselves.
  auto path = std::filesystem::temp_directory_path() / ("topple_audio_" + std::to_string(::getpid()) + "_" + name);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anyone opens the path.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

AudioClipPtr Tone(float seconds, int rate = 1000) {
  // One constant level throughout; with the default rate, 0.5 s makes 500 samples. The tests look
  // at gain and position, so the waveform doesn't matter.
  return AudioClip::FromSamples("tone", 1, rate, std::vector<int16_t>(static_cast<size_t>(seconds * rate), 1000));
}

TEST(AudioMixerTest, ParametersScaleTheirGroupAndEverythingBelowIt) {
  auto mixer = std::make_shared<AudioMixer>("Sound");
  AudioMixerGroup& sfx = mixer->AddGroup("Sfx");
  AudioMixerGroup& ui = mixer->AddGroup("UI", &sfx);
  mixer->ExposeParameter("myMasterVol", mixer->master());
  // This parameter is in decibels, while "myMasterVol" is a plain factor; the cases below cover
  // both scales.
  mixer->ExposeParameter("sfxDb", sfx, MixerParameterUnit::Decibels, 0);
  EXPECT_FLOAT_EQ(ui.effectiveGain(), 1);

  // Factors are held to 0..10. Decibels convert as 10^(dB / 20), so -6.0206 gives 0.5 and 20 gives
  // 10, the same ceiling; -80 and below count as silence. NaN must end as 0, or it would spread
  // through every product below the group.
  struct Case {
    const char* param;
    float value, masterGain, sfxGain;
  } cases[] = {
      {"myMasterVol", 0, 0, 1},       {"myMasterVol", 1, 1, 1},    {"myMasterVol", 0.25f, 0.25f, 1},
      {"myMasterVol", -3, 0, 1},      {"myMasterVol", 50, 10, 1},  {"sfxDb", 0, 1, 1},
      {"sfxDb", -80, 1, 0},           {"sfxDb", -200, 1, 0},       {"sfxDb", -6.0206f, 1, 0.5f},
      {"sfxDb", 20, 1, 10},           {"sfxDb", 60, 1, 10},
      {"myMasterVol", std::numeric_limits<float>::quiet_NaN(), 0, 1},
  };
  for (const Case& c : cases) {
    // Both parameters return to unity first, so a row never inherits the gain of the one before
    // it.
    mixer->SetFloat("myMasterVol", 1);
    mixer->SetFloat("sfxDb", 0);
    ASSERT_TRUE(mixer->SetFloat(c.param, c.value)) << c.param;
    SCOPED_TRACE(std::string(c.param) + " = " + std::to_string(c.value));
    EXPECT_NEAR(mixer->master().volume(), c.masterGain, 1e-4f);
    EXPECT_NEAR(sfx.volume(), c.sfxGain, 1e-4f);
    // The UI group has no setting of its own and takes the product of its parents: 0.25 * 1 for
    // the third row.
    EXPECT_NEAR(ui.effectiveGain(), c.masterGain * c.sfxGain, 1e-4f);
    float read = -1;
    EXPECT_TRUE(mixer->GetFloat(c.param, read));
    // NaN never compares equal to itself. For the rest the raw value comes back, not the limited
    // one: -3 reads as -3 although the volume is 0.
    if (!std::isnan(c.value)) {
      EXPECT_EQ(read, c.value) << "the parameter reads back as written";
    }
  }

  // Unknown names report failure and change nothing.
  mixer->SetFloat("myMasterVol", 0.5f);
  EXPECT_FALSE(mixer->SetFloat("myMusicVol", 0));
  // A marker value, to show that a failed read leaves the output argument untouched.
  float v = 7;
  EXPECT_FALSE(mixer->GetFloat("myMusicVol", v));
  EXPECT_EQ(v, 7);
  EXPECT_FLOAT_EQ(mixer->master().volume(), 0.5f);
}

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngineStatics();
    // Selected after the reset, so each test starts on a fresh null device without any voices.
    AudioDevice::UseNull();
  }
  void TearDown() override { ResetEngineStatics(); }

  // The scene owns the returned source, so the reference holds as long as its object does. A null
  // group sends the sound straight to the device.
  AudioSource& Source(AudioClipPtr clip, AudioMixerGroupPtr group = nullptr) {
    GameObject& go = scene.CreateGameObject("Sound");
    auto& s = go.AddComponent<AudioSource>();
    s.clip = std::move(clip);
    s.outputAudioMixerGroup = std::move(group);
    return s;
  }
  // The result points into the caller's vector, so it's valid only until that vector is filled
  // again.
  static const VoiceState* VoiceOf(const AudioClipPtr& clip, std::vector<VoiceState>& voices) {
    voices = AudioDevice::PlayingVoices();
    for (auto& v : voices)
      if (v.clip == clip) return &v;
    return nullptr;
  }

  Scene scene;
};

TEST_F(AudioSourceTest, EffectiveGainIsVolumeTimesTheGroupAcrossTwoMixers) {
  auto sound = std::make_shared<AudioMixer>("Sound");
  auto music = std::make_shared<AudioMixer>("Music");
  sound->ExposeParameter("myMasterVol", sound->master());
  music->ExposeParameter("myMusicVol", music->master());
  // Voices are told apart by clip, so each source needs its own. Two seconds easily outlast the
  // five frames sampled below.
  auto sfxClip = Tone(2), musicClip = Tone(2);
  AudioSource& sfx = Source(sfxClip, sound->Share(sound->master()));
  AudioSource& song = Source(musicClip, music->Share(music->master()));
  sfx.volume = 0.5f;
  song.loop = true;
  sfx.Play();
  song.Play();

  std::vector<VoiceState> voices;
  auto gains = [&] {
    scene.Step(kFrame);
    const VoiceState* a = VoiceOf(sfxClip, voices);
    // The gain is copied out now because the next lookup refills the vector that a points into. -1
    // means not playing, which no real gain can be confused with.
    float ga = a ? a->gain : -1;
    const VoiceState* b = VoiceOf(musicClip, voices);
    return std::pair<float, float>(ga, b ? b->gain : -1);
  };
  EXPECT_EQ(gains(), (std::pair<float, float>(0.5f, 1)));
  sound->SetFloat("myMasterVol", 0);  // sound off: silent, but still playing
  EXPECT_EQ(gains(), (std::pair<float, float>(0, 1)));
  EXPECT_TRUE(sfx.isPlaying());
  music->SetFloat("myMusicVol", 0);
  sound->SetFloat("myMasterVol", 1);
  EXPECT_EQ(gains(), (std::pair<float, float>(0.5f, 0)));
  sfx.mute = true;
  EXPECT_EQ(gains(), (std::pair<float, float>(0, 0)));
  EXPECT_EQ(sfx.effectiveGain(), 0);
  sfx.mute = false;
  sfx.outputAudioMixerGroup = nullptr;  // straight to the device
  sfx.volume = 3;                       // out of range: full level
  EXPECT_EQ(gains(), (std::pair<float, float>(1, 0)));
}

TEST_F(AudioSourceTest, NullDeviceKeepsWhatPlaysAndWhere) {
  auto clip = Tone(0.5f);
  AudioSource& s = Source(clip);
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_TRUE(s.isPlaying());
  scene.RunFrames(15);  // 0.25 s
  // 15 frames less the starting one is 14 / 60, about 0.233 s.
  EXPECT_NEAR(s.time(), 0.25f - kFrame, 0.02f);  // the starting frame plays none of its time
  s.Play();                                      // restart from the beginning
  EXPECT_EQ(s.time(), 0);
  // Playing again reuses or replaces the running voice; a second one would sound on top of the
  // first.
  EXPECT_EQ(AudioDevice::PlayingVoices().size(), 1u);
  // 40 frames are about 0.67 s, more than the 0.5 s clip lasts.
  scene.RunFrames(40);
  EXPECT_FALSE(s.isPlaying()) << "a clip that does not loop ends";
  EXPECT_TRUE(AudioDevice::PlayingVoices().empty());

  s.loop = true;
  s.pitch = 2;
  s.Play();
  // About 1.3 s of sound at double speed, so the 0.5 s clip wraps twice and the position stays
  // below its length.
  scene.RunFrames(40);  // two passes at double speed
  EXPECT_TRUE(s.isPlaying());
  EXPECT_LT(s.time(), 0.5f);

  // Minimised: the clock stops; restored: it goes on.
  float t = s.time();
  AudioDevice::Pause();
  scene.RunFrames(10);
  EXPECT_EQ(s.time(), t);
  // A paused device stops the clock but doesn't end the voice, so the source still counts as
  // playing.
  EXPECT_TRUE(s.isPlaying());
  AudioDevice::Resume();
  scene.RunFrames(1);
  EXPECT_NE(s.time(), t);

  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  s.gameObject().SetActive(false);
  EXPECT_FALSE(s.isPlaying()) << "disabling a source stops it";

  // Play-on-start plays each time the source is enabled, only with a clip.
  s.playOnAwake = true;
  s.gameObject().SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  s.Stop();
  // The flag is still set, so the missing clip is the one thing that keeps the next enabling from
  // starting a sound.
  s.clip = nullptr;
  s.gameObject().SetActive(false);
  s.gameObject().SetActive(true);
  EXPECT_FALSE(s.isPlaying());
  s.Play();
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeWaitsForTheWakeOfALoadedScene) {
  auto clip = Tone(1);
  AudioSource* src = nullptr;
  // Starts as true, so the check below also fails if the build function never runs.
  bool playingDuringBuild = true;
  scene.Load([&](Scene& s) {
    auto& a = s.CreateGameObject("Music").AddComponent<AudioSource>();
    a.clip = clip;
    a.loop = true;
    src = &a;
    // Inside Load the object isn't awake yet, which gives the builder time to set clip and loop
    // before playback starts.
    playingDuringBuild = a.isPlaying();
  });
  EXPECT_FALSE(playingDuringBuild);
  EXPECT_TRUE(src->isPlaying());
  // A source made at run time with the flag set afterwards does not start by itself.
  auto& late = scene.CreateGameObject("Late").AddComponent<AudioSource>();
  // The component was enabled when it was added, before it had a clip, so the moment at which the
  // flag counts has already passed.
  late.clip = clip;
  late.playOnAwake = true;
  scene.RunFrames(2);
  EXPECT_FALSE(late.isPlaying());
}

// Every format must end as 16-bit samples. 8-bit data is unsigned around 128, so 255 becomes 127 *
// 256 and 0 becomes -32768. Float is scaled by 32767 with the fraction dropped, so a half gives
// 16383. Stereo samples stay interleaved, left before right.
TEST(AudioClipTest, DecodesWavSampleFormats) {
  struct Case {
    const char* what;
    int format, channels, bits;
    std::vector<uint8_t> data;
    std::vector<int16_t> expected;
  } cases[] = {
      {"16-bit mono", 1, 1, 16, {0x00, 0x40, 0x00, 0xC0}, {16384, -16384}},
      {"8-bit mono", 1, 1, 8, {128, 255, 0}, {0, 127 << 8, -32768}},
      {"24-bit stereo", 1, 2, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}, {16384, -16384}},
      {"32-bit stereo", 1, 2, 32, {0, 0, 0x00, 0x40, 0, 0, 0x00, 0xC0}, {16384, -16384}},
      {"float mono", 3, 1, 32, {0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x80, 0xBF}, {16383, -32767}},
  };
  for (const Case& c : cases) {
    std::string error;
    auto clip = AudioClip::FromWavBytes(c.what, Wav(c.format, c.channels, 8000, c.bits, c.data), &error);
    ASSERT_TRUE(clip) << c.what << ": " << error;
    EXPECT_EQ(clip->samples(), c.expected) << c.what;
    EXPECT_EQ(clip->channels(), c.channels) << c.what;
    EXPECT_EQ(clip->frequency(), 8000) << c.what;
  }
}

// The first `bytes` bytes of a shipped sound (empty when the source tree is unknown).
static std::vector<uint8_t> ShippedPrefix(const char* name, size_t bytes) {
  const char* root = std::getenv("TOPPLE_SOURCE_DIR");
  // An empty result still serves the truncated Ogg case: a file without any bytes is refused for
  // the same reason.
  if (!root) return {};
  std::ifstream in(std::string(root) + "/assets/sounds/" + name, std::ios::binary);
  std::vector<uint8_t> out(bytes);
  in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(bytes));
  // Cut to what was really read; a file that can't be opened yields nothing instead of a block of
  // zeros.
  out.resize(static_cast<size_t>(in.gcount()));
  return out;
}

TEST(AudioClipTest, BadFilesGiveAClearErrorAndSilence) {
  ResetEngineStatics();
  std::vector<uint8_t> good = Wav(1, 1, 8000, 16, {0, 0, 0, 0});
  // RIFF header 12 bytes, LIST chunk 12 and fmt chunk 24 add up to 48, so the cut falls right
  // before the "data" tag. The cut at 30 further down lands inside the size field of fmt.
  std::vector<uint8_t> noData(good.begin(), good.begin() + 48);  // header up to the data chunk
  struct Case {
    const char* file;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"empty.wav", {}, "not a RIFF/WAVE file"},
      {"text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE file"},
      {"nodata.wav", noData, "no data chunk"},
      {"cut.wav", std::vector<uint8_t>(good.begin(), good.begin() + 30), "no fmt chunk"},
      {"six.wav", Wav(1, 6, 8000, 16, {0, 0}), "unsupported channel count 6"},
      {"adpcm.wav", Wav(2, 1, 8000, 4, {0, 0}), "unsupported sample format"},
      {"rate.wav", Wav(1, 1, 0, 16, {0, 0}), "unsupported sample rate 0"},
      {"text.ogg", {'O', 'g', 'g', 'S', 0, 2, 'n', 'o', 't', ' ', 'v', 'o', 'r', 'b', 'i', 's'},
       "not a readable Ogg Vorbis file"},
      {"cut.ogg", ShippedPrefix("domino_tick.ogg", 200), "not a readable Ogg Vorbis file"},
  };
  for (const Case& c : cases) {
    std::string path = Write(c.file, c.bytes);
    // A new capture for each file, so the count of one error below belongs to that file alone.
    ScopedLogCapture log;
    AudioClipPtr clip = AudioClip::Load(path);
    // Load never hands these callers null: a bad file gives a clip of length 0 that isn't loaded,
    // and the log says why.
    ASSERT_TRUE(clip) << c.file;
    EXPECT_FALSE(clip->loaded()) << c.file;
    EXPECT_EQ(clip->length(), 0) << c.file;
    ASSERT_EQ(log->Texts(LogLevel::Error).size(), 1u) << c.file;
    const std::string line = log->Texts(LogLevel::Error)[0];
    EXPECT_NE(line.find(path), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    std::filesystem::remove(path);
  }
  ScopedLogCapture log;
  auto missing = AudioClip::Load("/no/such/dir/tick.wav");
  EXPECT_TRUE(log->Contains("audio clip '/no/such/dir/tick.wav': cannot open file"));
  // A silent clip plays as nothing rather than failing.
  Scene scene;
  auto& s = scene.CreateGameObject("S").AddComponent<AudioSource>();
  s.clip = missing;
  s.Play();
  EXPECT_FALSE(s.isPlaying());
  ResetEngineStatics();
}

// A clip decoded ahead is what the next Load of its path gives, once; a file that will not
// load is left for Load to report.
TEST(AudioClipTest, PreloadedClipIsTakenByTheNextLoadOnly) {
  ResetEngineStatics();
  const std::string path = Write("preloaded.wav", Wav(1, 1, 8000, 16, {0x00, 0x40, 0x00, 0xC0}));
  const std::string other = Write("other.wav", Wav(1, 1, 8000, 16, {0x00, 0x40}));
  AudioClip::Preload(path);
  AudioClip::Preload(other);
  // Changed on disk after its preload: the first Load still gives what was decoded.
  std::filesystem::remove(path);
  AudioClipPtr first = AudioClip::Load(path);
  EXPECT_TRUE(first->loaded());
  EXPECT_EQ(first->samples(), (std::vector<int16_t>{16384, -16384}));
  {
    ScopedLogCapture log;
    // The first Load used up the preload and the file is gone, so this one has nothing to fall
    // back on.
    EXPECT_FALSE(AudioClip::Load(path)->loaded()) << "a second Load reads the file again";
    EXPECT_TRUE(log->Contains("cannot open file"));
  }
  // Dropped before the file is removed and loaded; had the decoded clip been kept, the Load below
  // would still succeed.
  AudioClip::DropPreloaded();
  std::filesystem::remove(other);
  {
    ScopedLogCapture log;
    EXPECT_FALSE(AudioClip::Load(other)->loaded()) << "dropped";
  }
  const std::string bad = Write("bad.wav", {'n', 'o'});
  {
    ScopedLogCapture log;
    AudioClip::Preload(bad);
    EXPECT_TRUE(log->Texts(LogLevel::Error).empty()) << "a preload says nothing";
    EXPECT_FALSE(AudioClip::Load(bad)->loaded());
    EXPECT_TRUE(log->Contains("not a RIFF/WAVE file")) << "the Load reports it";
  }
  std::filesystem::remove(bad);
  ResetEngineStatics();
}

TEST(AudioClipTest, ShippedSoundsLoad) {
  const char* root = std::getenv("TOPPLE_SOURCE_DIR");
  if (!root) GTEST_SKIP() << "TOPPLE_SOURCE_DIR not set";
  const char* names[] = {"domino_tick", "gate_chime", "obstacle_thud", "fail_sting",
                         "success_fanfare", "topple_clatter", "music_loop", "gate_rise", "gate_fall",
                         "topple_tick", "star_pop"};
  uintmax_t total = 0;
  for (const char* n : names) {
    std::string path = std::string(root) + "/assets/sounds/" + n + ".ogg";
    std::string error;
    // TryLoad returns null on failure. Load would give a silent clip instead, and the check for
    // null would pass on a broken file.
    auto clip = AudioClip::TryLoad(path, &error);
    ASSERT_TRUE(clip) << path << ": " << error;
    EXPECT_EQ(clip->name(), n);
    EXPECT_GT(clip->length(), 0.02f) << n;
    EXPECT_LT(clip->length(), 10.0f) << n;
    // Sizes on disk are summed, not decoded lengths, so the limit below is on what ships.
    total += std::filesystem::file_size(path);
  }
  EXPECT_LT(total, 1500u * 1024) << "keep the sounds small";
}

// The real backend, on OpenAL Soft's own silent output driver so it runs anywhere.
TEST(OpenALBackendTest, PlaysPausesAndReportsLikeTheNullTwin) {
  ResetEngineStatics();
  // Set before Open, since the library picks its driver from this variable when it starts.
  ScopedEnv drivers("ALSOFT_DRIVERS", "null");
  ScopedLogCapture log;
  if (!AudioDevice::Open()) GTEST_SKIP() << "OpenAL Soft has no null driver here";
  EXPECT_FALSE(AudioDevice::isNull());
  EXPECT_STREQ(AudioDevice::backend().name(), "OpenAL");
  {
    // The inner block destroys the scene and its sources while the OpenAL device is still open;
    // the switch to the null device comes after.
    Scene scene;
    auto clip = AudioClip::FromSamples("tone", 1, 22050, std::vector<int16_t>(22050 * 2, 500));
    auto& s = scene.CreateGameObject("S").AddComponent<AudioSource>();
    s.clip = clip;
    s.volume = 0.25f;
    // A real backend plays in real time, so looping keeps the clip from running out between the
    // checks.
    s.loop = true;
    s.Play();
    scene.Step(kFrame);
    EXPECT_TRUE(s.isPlaying());
    auto voices = AudioDevice::PlayingVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, clip);
    EXPECT_FLOAT_EQ(voices[0].gain, 0.25f);
    EXPECT_TRUE(voices[0].loop);
    AudioDevice::Pause();
    EXPECT_TRUE(s.isPlaying()) << "paused by the device, it resumes later";
    AudioDevice::Resume();
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());

    // Stopped sources give their device voices back: far more sources than OpenAL's
    // default budget still play one after another.
    std::vector<AudioSource*> many;
    for (int i = 0; i < 600; ++i) {
      auto& m = scene.CreateGameObject("M").AddComponent<AudioSource>();
      m.clip = clip;
      m.Play();
      ASSERT_TRUE(m.isPlaying()) << "source " << i;
      // The source stays alive in the scene after this, so its voice has to be freed by Stop and
      // not by destruction.
      m.Stop();
    }
  }
  AudioDevice::UseNull();
  EXPECT_TRUE(log->Texts(LogLevel::Warning).empty());
}

TEST(OpenALBackendTest, NoDeviceWarnsOnceAndFallsBackToTheNullTwin) {
  // OpenAL Soft reads its driver list once, when it first starts: the check runs in a fresh
  // process of its own, whatever ran in this one before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Both Open calls must fail, yet only the first may warn. The child reports through its exit
  // code, with the printed line as a second check and as the explanation when it fails. _Exit
  // skips destructors, so the variable isn't restored, which doesn't matter in a process that ends
  // here.
  EXPECT_EXIT(
      {
        ScopedEnv drivers("ALSOFT_DRIVERS", "no-such-driver");
        ResetEngineStatics();
        std::vector<std::string> warnings;
        bool fellBack;
        {
          ScopedLogCapture log;
          fellBack = !AudioDevice::Open() && !AudioDevice::Open() && AudioDevice::isNull();
          warnings = log->Texts(LogLevel::Warning);
        }
        const bool once = warnings.size() == 1 && warnings[0].rfind("no audio device", 0) == 0;
        std::fprintf(stderr, "fell back: %d, warnings: %zu, first: %s\n", fellBack, warnings.size(),
                     warnings.empty() ? "-" : warnings[0].c_str());
        std::_Exit(fellBack && once ? 0 : 1);  // no exit-time checks of the child (leak report)
      },
      testing::ExitedWithCode(0), "fell back: 1, warnings: 1, first: no audio device");
}

}  // namespace

// The browser opens its device at the player's first touch, after the scene began: the music
// goes on on the new device, a sound that was under way is over.
TEST_F(AudioSourceTest, ALoopCarriesOnOnANewDeviceAndAOneShotEnds) {
  auto song = Tone(1), blip = Tone(1);
  AudioSource& music = Source(song);
  music.loop = true;
  music.Play();
  AudioSource& effect = Source(blip);
  effect.Play();
  // Five frames are about 0.08 s, so both one-second clips are still under way when the device
  // changes.
  scene.RunFrames(5);
  AudioDevice::UseNull();  // another device
  EXPECT_FALSE(music.isPlaying()) << "the old device's voices are gone";
  // The loop is taken up again during a frame, not by the device switch itself, so one step is
  // needed before the voice shows.
  scene.RunFrames(1);
  std::vector<VoiceState> voices;
  const VoiceState* playing = VoiceOf(song, voices);
  ASSERT_NE(playing, nullptr);
  // Read before the lookup of the other clip, which refills the vector this pointer leads into.
  EXPECT_TRUE(playing->loop);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_FALSE(effect.isPlaying());
  EXPECT_EQ(VoiceOf(blip, voices), nullptr);
  EXPECT_EQ(voices.size(), 1u);
}
