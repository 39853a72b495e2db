/*
 * Checks how the sound and music switches and volumes travel between the settings store, the
 * player data record and the audio manager's fields. The fixture puts the managers into one scene
 * and ends with an empty log, so a test compares just the lines its own calls write. Values are
 * set on one side and read back on the other.
 */
#include "shell/player_prefs.h"

#include "audio/vortan_audio_manager.h"
#include "engine/io/settings_store.h"
#include "shell_test_support.h"

namespace {

class PlayerPrefsTest : public ShellTest {
 protected:
  PlayerPrefsTest() {
    auto& go = scene_->CreateGameObject("Managers");
    go.AddComponent<VortanDebugManager>().AudioManager = true;
    prefs = &go.AddComponent<PlayerPrefsManager>();
    audio = &go.AddComponent<VortanAudioManager>();
    (void)VortanDebugManager::Instance();
    (void)VortanAudioManager::Instance();
    (void)PlayerPrefsManager::Instance();
    ClearLog();
  }
  // Bound after ShellTest's constructor has reset the engine statics; a Restart() inside a test
  // would reset them again beneath this reference.
  engine::SettingsStore& store = engine::Settings::Current();
  PlayerPrefsManager* prefs;
  VortanAudioManager* audio;
};

TEST_F(PlayerPrefsTest, EmptyStoreLoadsDefaultsAndWritesNothing) {
  // The fields start away from the defaults, so the values checked below must have been written by
  // the awake call.
  audio->isAudioPlaying = audio->isMusicPlaying = false;
  audio->audioMasterVolume = audio->musicMasterVolume = 0.25f;
  prefs->AwakePlayerPrefsManager();
  EXPECT_TRUE(audio->isAudioPlaying);
  EXPECT_TRUE(audio->isMusicPlaying);
  EXPECT_EQ(audio->audioMasterVolume, 1);
  EXPECT_EQ(audio->musicMasterVolume, 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Audio: isAudioPlaying awake: True", "Audio: audioMasterVolume awake: 1",
                                               "Audio: isMusicPlaying awake: True",
                                               "Audio: musicMasterVolume awake: 1"}));
  for (const char* key : {"isAudioPlaying", "audioMasterVolume", "isMusicPlaying", "musicMasterVolume", "level"})
    EXPECT_FALSE(store.HasKey(key)) << key;
}

TEST_F(PlayerPrefsTest, SavesStoreAndReloadAfterRestart) {
  EXPECT_FALSE(prefs->HasKey("isMusicPlaying"));
  prefs->SaveMusicPlayerPrefs(false, 0);
  prefs->SaveAudioPlayerPrefs(true, 0.5f);
  EXPECT_TRUE(prefs->HasKey("isMusicPlaying"));
  // The fallback -1 differs from both switch values, so a missing key fails here instead of
  // reading as off.
  EXPECT_EQ(store.GetInt("isMusicPlaying", -1), 0);
  EXPECT_EQ(store.GetFloat("musicMasterVolume", -1), 0.0f);
  EXPECT_EQ(store.GetInt("isAudioPlaying", -1), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Audio: musicMasterVolume save: 0", "Audio: isMusicPlaying save: False",
                                               "Audio: audioMasterVolume save: 0.5",
                                               "Audio: isAudioPlaying save: True"}));
  // A fresh record (the next run) reads the store, not its defaults.
  PlayerData next;
  EXPECT_FALSE(next.isMusicPlaying());
  EXPECT_EQ(next.musicMasterVolume(), 0);
  EXPECT_EQ(next.audioMasterVolume(), 0.5f);
  prefs->IntiliazePlayerPrefs();
  EXPECT_FALSE(audio->isMusicPlaying);
  EXPECT_EQ(audio->musicMasterVolume, 0);
}

TEST_F(PlayerPrefsTest, OnlyAStoredOneReadsAsOn) {
  // 2 and -1 are non-zero yet read as off, so the getter may not simply turn the stored int into a
  // bool.
  const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (auto [stored, on] : cases) {
    store.SetInt("isAudioPlaying", stored);
    store.SetInt("isMusicPlaying", stored);
    EXPECT_EQ(prefs->playerData.isAudioPlaying(), on) << stored;
    EXPECT_EQ(prefs->playerData.isMusicPlaying(), on) << stored;
  }
}

}  // namespace
