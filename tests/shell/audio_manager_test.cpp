#include "audio/vortan_audio_manager.h"

#include <limits>

#include "engine/audio/audio_device.h"
#include "engine/io/settings_store.h"
#include "ui/shell_scene_builder.h"
#include "shell_test_support.h"

namespace {

engine::AudioClipPtr Clip(const std::string& name) {
  return engine::AudioClip::FromSamples(name, 1, 22050, std::vector<int16_t>(22050));
}

Sound MakeSound(const std::string& name, bool playOnAwake, bool loop = false) {
  Sound s;
  s.clipName = name;
  s.clip = Clip(name);
  s.PlayOnAwake = playOnAwake;
  s.Loop = loop;
  s.volume = 0.8f;
  s.pitch = 1.2f;
  return s;
}

class AudioManagerTest : public ShellTest {
 protected:
  ShellScene Build(std::vector<Sound> sounds = {}) {
    ShellSceneOptions o;
    if (!sounds.empty()) o.sounds = std::move(sounds);
    return BuildShellScene(*scene_, o);
  }
  static float Param(const engine::AudioMixerPtr& m, const char* name) {
    float v = -1;
    m->GetFloat(name, v);
    return v;
  }
};

TEST_F(AudioManagerTest, EverySoundGetsAConfiguredSourceAndStartSoundsPlayOnTheFirstTick) {
  ShellScene s = Build({MakeSound("Music", true, true), MakeSound("Hit", false), MakeSound("Win", false)});
  const auto& children = s.audioManager->transform().children();
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0]->gameObject().name(), "Sound0-Music");
  EXPECT_EQ(children[1]->gameObject().name(), "Sound1-Hit");
  EXPECT_EQ(children[2]->gameObject().name(), "Sound2-Win");
  engine::AudioSource* music = s.audioManager->sounds[0].audioSource();
  ASSERT_TRUE(music);
  EXPECT_EQ(&music->gameObject(), &children[0]->gameObject());
  EXPECT_EQ(music->clip, s.audioManager->sounds[0].clip);
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(music->playOnAwake);
  EXPECT_FLOAT_EQ(music->volume, 0.8f);
  EXPECT_FLOAT_EQ(music->pitch, 1.2f);
  EXPECT_FALSE(music->isPlaying());  // not at its creation
  scene_->RunFrames(1);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_FALSE(s.audioManager->sounds[1].audioSource()->isPlaying());
}

TEST_F(AudioManagerTest, StartAppliesTheStoredLevelsToTheMixers) {
  struct Case {
    bool stored;
    float sound, music;
  };
  for (const Case& c : {Case{false, 1, 1}, Case{true, 0, 1}}) {
    Restart();
    if (c.stored) {
      engine::Settings::Current().SetInt("isAudioPlaying", 0);
      engine::Settings::Current().SetFloat("audioMasterVolume", 0);
    }
    ShellScene s = Build();
    s.audioMixer->SetFloat("myMasterVol", 0.5f);
    s.musicMixer->SetFloat("myMusicVol", 0.5f);
    scene_->RunFrames(1);
    EXPECT_EQ(s.audioManager->isAudioPlaying, !c.stored);
    EXPECT_EQ(Param(s.audioMixer, "myMasterVol"), c.sound);
    EXPECT_EQ(Param(s.musicMixer, "myMusicVol"), c.music);
  }
}

TEST_F(AudioManagerTest, TogglesFlipTheMixerAndStoreAtOnce) {
  ShellScene s = Build();
  scene_->RunFrames(1);
  s.input->SoundToggle();
  EXPECT_EQ(Param(s.audioMixer, "myMasterVol"), 0);
  EXPECT_FALSE(s.audioManager->isAudioPlaying);
  EXPECT_EQ(engine::Settings::Current().GetInt("isAudioPlaying", -1), 0);
  EXPECT_EQ(engine::Settings::Current().GetFloat("audioMasterVolume", -1), 0);
  s.input->MusicToggle();
  EXPECT_EQ(Param(s.musicMixer, "myMusicVol"), 0);
  EXPECT_EQ(engine::Settings::Current().GetInt("isMusicPlaying", -1), 0);
  s.input->SoundToggle();
  EXPECT_EQ(Param(s.audioMixer, "myMasterVol"), 1);
  EXPECT_EQ(engine::Settings::Current().GetInt("isAudioPlaying", -1), 1);
  // The toggles never touch the start levels.
  EXPECT_EQ(s.audioManager->audioMasterVolume, 1);

  ClearLog();
  s.audioManager->StopAudios();
  s.audioManager->StopAudios();
  EXPECT_EQ(Lines("Audio: isAudioPlaying save: False").size(), 2u);
  s.input->SoundToggle();
  EXPECT_TRUE(s.audioManager->isAudioPlaying);
}

TEST_F(AudioManagerTest, ByNameOperationsTouchOnlyTheFirstMatch) {
  ShellScene s = Build({MakeSound("Hit", false), MakeSound("Hit", true), MakeSound("hit", false)});
  scene_->RunFrames(1);
  auto* first = s.audioManager->sounds[0].audioSource();
  auto* second = s.audioManager->sounds[1].audioSource();
  auto* lower = s.audioManager->sounds[2].audioSource();
  // Only the second is marked to start, but the start plays by name.
  EXPECT_TRUE(first->isPlaying());
  EXPECT_FALSE(second->isPlaying());
  s.audioManager->MuteAudio("Hit");
  EXPECT_TRUE(first->mute);
  EXPECT_FALSE(second->mute);
  s.audioManager->UnMuteAudio("Hit");
  EXPECT_FALSE(first->mute);
  s.audioManager->StopAudio("Hit");
  EXPECT_FALSE(first->isPlaying());
  s.audioManager->PlayAudio("hit");
  EXPECT_TRUE(lower->isPlaying());
  EXPECT_FALSE(first->isPlaying());
  s.audioManager->PlayAudio("Missing");  // ignored
}

// The device's gain for what plays `clip` now (-1 when nothing plays it).
float PlayingGain(const engine::AudioClipPtr& clip) {
  for (const engine::VoiceState& v : engine::AudioDevice::PlayingVoices())
    if (v.clip == clip) return v.gain;
  return -1;
}

// The player's levels: each bus starts at its stored level (else its default), follows a
// change while its sound plays, keeps its level through its switch, and reads a stored value
// out of range as the nearest level.
TEST_F(AudioManagerTest, EachBusPlaysAtItsLevelUnderItsSwitchAndFollowsAChangeAtOnce) {
  const struct {
    const char* stored;  // "effectsVolume" in the store, or null
    float value, expected;
  } rows[] = {{nullptr, 0, 0.5f}, {"effectsVolume", 0.25f, 0.25f}, {"effectsVolume", 7, 1}, {"effectsVolume", -2, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.value);
    Restart();
    if (row.stored) engine::Settings::Current().SetFloat(row.stored, row.value);
    ShellSceneOptions o;
    o.makeSounds = [](const engine::AudioMixerPtr& sfx, const engine::AudioMixerPtr& music) {
      std::vector<Sound> v{MakeSound("Music", true, true), MakeSound("Hit", false, true), MakeSound("Tick", false, true)};
      v[0].audioMixerGroup = music->Share(*music->FindGroup(BusInfo(AudioBus::Music).group));
      v[1].audioMixerGroup = sfx->Share(*sfx->FindGroup(BusInfo(AudioBus::Effects).group));
      v[2].audioMixerGroup = sfx->Share(*sfx->FindGroup(BusInfo(AudioBus::Ticks).group));
      return v;
    };
    o.extra = [](engine::Scene& sc) {
      auto* audio = sc.FindObjectOfType<VortanAudioManager>();
      audio->busDefaults[static_cast<size_t>(AudioBus::Effects)] = 0.5f;
      audio->busDefaults[static_cast<size_t>(AudioBus::Ticks)] = 0.4f;
    };
    ShellScene s = BuildShellScene(*scene_, o);
    VortanAudioManager& audio = *s.audioManager;
    scene_->RunFrames(1);
    audio.PlayAudio("Hit");
    audio.PlayAudio("Tick");
    scene_->RunFrames(1);
    const auto& hit = audio.sounds[1].clip;
    EXPECT_FLOAT_EQ(audio.BusGain(AudioBus::Effects), row.expected);
    EXPECT_FLOAT_EQ(PlayingGain(hit), 0.8f * row.expected) << "the sound's own level times its bus";
    EXPECT_FLOAT_EQ(PlayingGain(audio.sounds[2].clip), 0.8f * 0.4f);
    EXPECT_FLOAT_EQ(PlayingGain(audio.sounds[0].clip), 0.8f);

    audio.SetBusGain(AudioBus::Effects, 0.3f);
    scene_->RunFrames(1);
    EXPECT_FLOAT_EQ(PlayingGain(hit), 0.8f * 0.3f) << "a playing sound follows at once";
    EXPECT_FLOAT_EQ(engine::Settings::Current().GetFloat("effectsVolume", -1), 0.3f);
    EXPECT_FLOAT_EQ(PlayingGain(audio.sounds[2].clip), 0.8f * 0.4f) << "the other buses stay";
    s.input->SoundToggle();
    scene_->RunFrames(1);
    EXPECT_FLOAT_EQ(PlayingGain(hit), 0) << "the switch still silences the bus";
    s.input->SoundToggle();
    scene_->RunFrames(1);
    EXPECT_FLOAT_EQ(PlayingGain(hit), 0.8f * 0.3f) << "and the level survives it";
    audio.SetBusGain(AudioBus::Effects, std::numeric_limits<float>::quiet_NaN());
    audio.SetBusGain(AudioBus::Music, 3);
    EXPECT_FLOAT_EQ(audio.BusGain(AudioBus::Effects), 0.3f) << "not a number changes nothing";
    EXPECT_FLOAT_EQ(audio.BusGain(AudioBus::Music), 1);
  }
}

}  // namespace
