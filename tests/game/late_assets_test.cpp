// What the browser fetches after the first frame: the scene is built without the sounds
// (silent, no error), the game never waits for them, and once they are in the fonts are
// reloaded and the sounds filled in a clip a frame, the music starting as it would have; if
// they never come, one warning and the game plays on silent.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "audio/vortan_audio_manager.h"
#include "engine/audio/audio.h"
#include "engine/io/late_files.h"
#include "engine/io/settings_store.h"
#include "engine/io/temp_dir.h"
#include "engine/render/font.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/random.h"
#include "game/game_scene.h"
#include "game/late_assets.h"

namespace {

namespace fs = std::filesystem;
namespace lf = engine::late_files;
using engine::render::Font;

// The game with its assets in a folder of the test's own, holding no sounds yet.
struct LateGame {
  LateGame() {
    engine::ResetEngineStatics();
    lf::Pretend(lf::State::Coming);
    engine::Settings::SetCurrent(std::make_shared<engine::MemorySettingsStore>());
    engine::Random::Seed(7);
    fs::create_directories(dir / "assets");
    fs::copy_file(src + "/assets/game_settings.json", dir / "assets/game_settings.json");
    fs::copy(src + "/assets/locales", dir / "assets/locales");  // preloaded with the first frame
    topple::GameSceneOptions options{src + "/levels", dir / "assets", {}};
    scene = std::make_unique<engine::Scene>();
    topple::BuildGameScene(*scene, options);
    scene->RunFrames(1);
    EXPECT_TRUE(regular.Load(Font::kDefaultPath));
    EXPECT_TRUE(bold.Load(Font::kBoldPath));
  }
  ~LateGame() {
    scene.reset();
    engine::ResetEngineStatics();
  }
  void Arrive() {
    fs::copy(src + "/assets/sounds", dir / "assets/sounds");
    lf::Pretend(lf::State::Here);
  }
  void Frame() {
    late.Frame(regular, bold);
    scene->RunFrames(1);
  }
  // Sounds of the audio manager with a clip to play.
  int Filled() const {
    int n = 0;
    for (const Sound& s : VortanAudioManager::Instance()->sounds) n += s.clip && s.clip->frames() > 0;
    return n;
  }
  const Sound& Music() const { return *VortanAudioManager::Instance()->FindSound("Music"); }

  std::string src = std::getenv("TOPPLE_SOURCE_DIR");
  TempDir dir;
  engine::ScopedLogCapture log;
  std::unique_ptr<engine::Scene> scene;
  Font regular, bold;
  topple::LateAssets late{topple::GameSoundFiles(dir / "assets")};
};

TEST(LateAssets, SoundsAndFontsAreFilledInAsTheyComeAClipAFrame) {
  LateGame game;
  ASSERT_TRUE(VortanAudioManager::Instance());
  const int sounds = static_cast<int>(VortanAudioManager::Instance()->sounds.size());
  ASSERT_GT(sounds, 5);
  EXPECT_EQ(game.Filled(), 0);
  EXPECT_TRUE(game.log->Texts(engine::LogLevel::Error).empty()) << "a sound still to come is no error";
  for (int i = 0; i < 5; ++i) game.Frame();
  EXPECT_FALSE(game.late.done());
  EXPECT_EQ(game.Filled(), 0);
  EXPECT_EQ(game.regular.generation(), 0u) << "nothing is reloaded before the files are in";

  game.Arrive();
  int frames = 0, last = 0;
  while (!game.late.done() && frames < 3 * sounds) {
    game.Frame();
    ++frames;
    EXPECT_LE(game.Filled() - last, 1) << "one clip a frame";
    last = game.Filled();
  }
  EXPECT_TRUE(game.late.done());
  EXPECT_EQ(game.Filled(), sounds);
  EXPECT_EQ(game.regular.generation(), 1u);
  EXPECT_EQ(game.bold.generation(), 1u);
  EXPECT_TRUE(game.Music().audioSource()->isPlaying()) << "the music starts when it comes";
  bool looping = false;
  for (const engine::VoiceState& v : engine::AudioDevice::PlayingVoices())
    looping = looping || (v.clip == game.Music().clip && v.loop);
  EXPECT_TRUE(looping);
  EXPECT_TRUE(game.log->Contains("sounds are in"));
  EXPECT_TRUE(game.log->Texts(engine::LogLevel::Error).empty());
  EXPECT_TRUE(game.log->Texts(engine::LogLevel::Warning).empty());
}

TEST(LateAssets, FilesThatNeverComeAreSaidOnceAndTheGamePlaysOnSilent) {
  LateGame game;
  lf::Pretend(lf::State::Failed, "the server answered 404");
  for (int i = 0; i < 20; ++i) game.Frame();
  EXPECT_TRUE(game.late.done());
  const std::vector<std::string> warnings = game.log->Texts(engine::LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("the server answered 404"), std::string::npos) << warnings[0];
  EXPECT_EQ(game.Filled(), 0);
  EXPECT_EQ(game.regular.generation(), 0u);
  EXPECT_TRUE(game.log->Texts(engine::LogLevel::Error).empty());
}

}  // namespace
