/*
 * Checks the audio manager inside a full shell scene: one source per configured sound, stored
 * levels applied to two mixers, the sound and music toggles, and calls by sound name. Each test
 * builds the scene and runs a frame, because the manager's start work happens in the first tick
 * and not at creation. Results are read from the sources, the mixer parameters and the settings
 * store.
 */
#include "audio/vortan_audio_manager.h"

#include "engine/io/settings_store.h"
#include "ui/shell_scene_builder.h"
#include "shell_test_support.h"

namespace {

// 22050 zero samples at a rate of 22050 make one second of silence, long enough to be still
// playing after the single frame a test runs.
engine::AudioClipPtr Clip(const std::string& name) {
  return engine::AudioClip::FromSamples(name, 1, 22050, std::vector<int16_t>(22050));
}

Sound MakeSound(const std::string& name, bool playOnAwake, bool loop = false) {
  Sound s;
  s.clipName = name;
  s.clip = Clip(name);
  s.PlayOnAwake = playOnAwake;
  s.Loop = loop;
  // Volume and pitch differ from the usual 1, so a source that never received them fails the
  // check.
  s.volume = 0.8f;
  s.pitch = 1.2f;
  return s;
}

class AudioManagerTest : public ShellTest {
 protected:
  ShellScene Build(std::vector<Sound> sounds = {}) {
    ShellSceneOptions o;
    // An empty list leaves the builder's own sounds in place, so Build() cannot be used to ask for
    // a scene without sounds.
    if (!sounds.empty()) o.sounds = std::move(sounds);
    return BuildShellScene(*scene_, o);
  }
  static float Param(const engine::AudioMixerPtr& m, const char* name) {
    // Starts outside the 0 to 1 range that the tests expect, so a value that was not filled in
    // cannot pass for a real one.
    float v = -1;
    m->GetFloat(name, v);
    return v;
  }
};

TEST_F(AudioManagerTest, EverySoundGetsAConfiguredSourceAndStartSoundsPlayOnTheFirstTick) {
  ShellScene s = Build({MakeSound("Music", true, true), MakeSound("Hit", false), MakeSound("Win", false)});
  const auto& children = s.audioManager->transform().children();
  ASSERT_EQ(children.size(), 3u);
  // The object name joins the index in the list and the clip name, which keeps two sounds with the
  // same clip name apart.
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
  // The second case stores a sound level of 0 and nothing for music, so music keeps its default of
  // 1.
  for (const Case& c : {Case{false, 1, 1}, Case{true, 0, 1}}) {
    // The order matters: the settings are written after the restart and before the manager starts,
    // since it takes its levels from them.
    Restart();
    if (c.stored) {
      engine::Settings::Current().SetInt("isAudioPlaying", 0);
      engine::Settings::Current().SetFloat("audioMasterVolume", 0);
    }
    ShellScene s = Build();
    // 0.5 is neither of the expected results, so a 0 or 1 read later must have been written by the
    // start.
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
  // The fallback of -1 tells a stored 0 from a key that was never written.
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
  // StopAudios switches off and does not flip: the second call saves False again, and a single
  // toggle afterwards turns the sound back on.
  s.audioManager->StopAudios();
  s.audioManager->StopAudios();
  EXPECT_EQ(Lines("Audio: isAudioPlaying save: False").size(), 2u);
  s.input->SoundToggle();
  EXPECT_TRUE(s.audioManager->isAudioPlaying);
}

TEST_F(AudioManagerTest, ByNameOperationsTouchOnlyTheFirstMatch) {
  // Two sounds share one name and the third differs only in case, which shows both the first-match
  // rule and the exact comparison.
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
  // The lower-case name starts the third sound, while the stopped first one stays silent.
  s.audioManager->PlayAudio("hit");
  EXPECT_TRUE(lower->isPlaying());
  EXPECT_FALSE(first->isPlaying());
  s.audioManager->PlayAudio("Missing");  // ignored
}

}  // namespace
