// The player's options in play: reduced motion shakes nothing (an obstacle hit, the finish),
// flashes no gate and bursts no confetti; colour-blind assist marks every colour gate with a
// shape and a name (in ink that reads on its door) and the stack's colour by its score;
// vibration off silences the haptics; the options screen keeps each choice
// in the settings store, and the chosen family is built at the next start.
#include <algorithm>
#include <limits>
#include <set>

#include "engine/physics/physics.h"
#include "engine/render/ui_draw.h"
#include "engine/scene/renderers.h"
#include "game/option_effects.h"
#include "engine/runtime/colour_vision.h"
#include "game_test_support.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay/camera_brain.h"
#include "gameplay/constants.h"
#include "gameplay/doors.h"
#include "gameplay/finish_brain.h"
#include "gameplay/player_base.h"
#include "gameplay/prefab_holder.h"
#include "platform/haptics.h"
#include "shell/game_states.h"
#include "shell/player_options.h"
#include "ui/game_options_panel.h"
#include "ui/scroll_view.h"
#include "audio/vortan_audio_manager.h"
#include "engine/ui/rect_transform.h"

namespace {

// A hit, as the physics reports it to the runner.
void Hit(GameWorld& w) {
  // The collider goes straight to the handler, so no overlap or physics step is needed. The tag is
  // set first so that it is in place when the handler runs.
  engine::GameObject& obstacle = w.scene->CreateGameObject("Obstacle");
  obstacle.SetTag(Constants::TAG_OBSTACLE);
  PlayerBase::Instance()->OnTriggerEnter(obstacle.AddComponent<engine::BoxCollider>());
}

int Named(engine::Scene& scene, const std::string& name) {
  int n = 0;
  for (engine::Transform* t : scene.FindObjectsOfType<engine::Transform>())
    if (t->gameObject().name() == name) ++n;
  return n;
}

// How far the shaken camera strays from its rest over `frames` frames, and whether a gate
// flash or confetti showed meanwhile.
float Stray(GameWorld& w, int frames, bool* effects = nullptr) {
  CameraShake* shake = CameraBrain::Instance->cameraShake.get();
  float most = 0;
  for (int i = 0; i < frames; ++i) {
    w.scene->RunFrames(1);
    most = std::max(most, glm::length(shake->camTransform->localPosition() - shake->originalPos));
    if (effects && (Named(*w.scene, "ScreenConfetti") > 0 || Named(*w.scene, "GateFlash") > 0)) *effects = true;
  }
  return most;
}

}  // namespace

TEST(Options, ReducedMotionShakesNothingOnAHitOrAtTheFinishAndBurstsNoConfetti) {
  // The run without reduced motion is the control: it shows that these measurements do pick up
  // shake and effects, which gives the zeros of the other run their meaning.
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced);
    {
      // The hit gets a world of its own, gone before the next one is built, so its shake cannot
      // leak into the finish measurement.
      GameWorld w;
      player_options::SetReducedMotion(reduced);
      ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
      w.Down();
      w.scene->RunFrames(30);
      Hit(w);
      const float hit = Stray(w, 15);
      if (reduced) {
        EXPECT_EQ(hit, 0) << "no shake on a hit";
      } else {
        EXPECT_GT(hit, 0.1f) << "the shake is there without reduced motion";
      }
    }
    GameWorld w;
    player_options::SetReducedMotion(reduced);
    ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
    w.Down();
    bool effects = false;
    // Holds on for at most 3600 frames in steps of 30, testing for the finish between steps. The
    // distance is ignored here; only the effects seen on the way are collected.
    for (int i = 0; i < 60 * 60 && !(FinishBrain::Instance() && FinishBrain::Instance()->waitingForTap()); i += 30)
      Stray(w, 30, &effects);
    // Tells a real arrival from a loop that ran out of frames.
    ASSERT_TRUE(FinishBrain::Instance() && FinishBrain::Instance()->waitingForTap());
    // The finger has been down since the start, so it must lift before a new press can count as a
    // tap. A frame between the changes lets each one be seen.
    w.Up();
    w.scene->RunFrames(1);
    w.Down();
    w.scene->RunFrames(1);
    w.Up();
    const float finish = Stray(w, 60 * 12, &effects);
    EXPECT_TRUE(w.shell.gameManager->stateMachine().currentState() == LevelSuccessState::Instance);
    // The flag covers the run and the finish together, so with reduced motion it proves that
    // neither effect appeared in either.
    EXPECT_EQ(effects, !reduced) << "gate flashes and confetti, unless motion is reduced";
    if (reduced) {
      EXPECT_EQ(finish, 0) << "no shake through the finish";
    }
  }
}

TEST(Options, ColourBlindAssistMarksEveryColourGateWithAShapeAndItsName) {
  GameWorld w(UI_TYPE::Runner, 2);  // a level with colour gates
  std::vector<DoorBase*> colour;
  for (DoorBase* d : w.scene->FindObjectsOfType<DoorBase>())
    if (static_cast<int>(d->doorsType) >= static_cast<int>(DoorsType::Yellow)) colour.push_back(d);
  ASSERT_FALSE(colour.empty());
  auto marks = [&](DoorBase& d) {
    engine::Transform& label = d.text->transform();
    engine::Transform* shape = label.Find("AssistShape");
    engine::Transform* name = label.Find("AssistName");
    return std::pair<engine::TextLabel*, engine::TextLabel*>(
        shape && shape->gameObject().activeInHierarchy() ? shape->gameObject().GetComponent<engine::TextLabel>() : nullptr,
        name && name->gameObject().activeInHierarchy() ? name->gameObject().GetComponent<engine::TextLabel>() : nullptr);
  };
  for (DoorBase* d : colour) EXPECT_EQ(marks(*d).first, nullptr) << "off by default";
  player_options::SetColourAssist(true);
  w.scene->RunFrames(1);
  std::set<std::string> shapes;
  for (DoorBase* d : colour) {
    auto [shape, name] = marks(*d);
    ASSERT_TRUE(shape && name);
    const OptionEffects::Assist a = OptionEffects::AssistFor(static_cast<int>(d->doorsType));
    EXPECT_EQ(shape->text, a.shape);
    EXPECT_EQ(name->text, a.name);
    EXPECT_GE(engine::colour::ContrastRatio(name->color, OptionEffects::DoorColour(*d)), 4.5f) << a.name;
    EXPECT_EQ(shape->color.r, name->color.r);
    EXPECT_EQ(d->text->text, DoorBase::LabelFor(d->doorsType, 0)) << "the gate's own label stays";
  }
  for (int t = static_cast<int>(DoorsType::Yellow); t <= static_cast<int>(DoorsType::Pink); ++t)
    shapes.insert(OptionEffects::AssistFor(t).shape);
  EXPECT_EQ(shapes.size(), 6u) << "every colour its own shape";
}

// Once a colour gate recolours the stack, the assist shows that colour's shape and name by
// the score over the stack, following the score label; the stack's starting colour has none.
TEST(Options, ColourBlindAssistMarksTheStacksColourByItsScore) {
  GameWorld w(UI_TYPE::Runner, 9);  // a level with gates of two colours
  player_options::SetColourAssist(true);
  w.scene->RunFrames(1);
  auto player = PlayerBase::Instance();
  ASSERT_TRUE(player && player->scoreText);
  engine::Transform& score = player->scoreText->transform();
  auto mark = [&](const char* name) -> engine::TextLabel* {
    engine::Transform* t = score.Find(name);
    return t && t->gameObject().activeInHierarchy() ? t->gameObject().GetComponent<engine::TextLabel>() : nullptr;
  };
  EXPECT_FALSE(mark("StackAssistShape") || mark("StackAssistName")) << "the starting colour is no gate's";
  // Every colour gate of the level, as its door recolours the stack.
  auto holder = PrefabHolder::Instance();
  ASSERT_TRUE(holder);
  std::set<int> seen;
  for (DoorBase* d : w.scene->FindObjectsOfType<DoorBase>()) {
    const OptionEffects::Assist a = OptionEffects::AssistFor(static_cast<int>(d->doorsType));
    if (!*a.shape) continue;
    holder->activeColor = OptionEffects::DoorColour(*d);
    w.scene->RunFrames(1);
    engine::TextLabel* shape = mark("StackAssistShape");
    engine::TextLabel* name = mark("StackAssistName");
    ASSERT_TRUE(shape && name) << a.name;
    EXPECT_EQ(shape->text, a.shape);
    EXPECT_EQ(name->text, a.name);
    EXPECT_NE(shape->text, player->scoreText->text) << "the score stays as it is";
    seen.insert(static_cast<int>(d->doorsType));
  }
  EXPECT_GE(seen.size(), 2u);
  player_options::SetColourAssist(false);
  w.scene->RunFrames(1);
  EXPECT_FALSE(mark("StackAssistShape") || mark("StackAssistName")) << "off with the assist";
}

// The assist writes a door's name in black or white, whichever reads at 4.5:1 or more on that
// door's colour, for every colour of the palette.
TEST(Options, ColourBlindAssistNamesReadOnEveryDoorColour) {
  GameWorld w(UI_TYPE::Runner, 2);
  DoorBase* door = w.scene->FindObjectOfType<DoorBase>();
  ASSERT_TRUE(door);
  for (engine::Color c : {door->yellowColor, door->orangeColor, door->greenColor, door->blueColor, door->purpleColor,
                          door->pinkColor})
    EXPECT_GE(engine::colour::ContrastRatio(OptionEffects::InkFor(c), c), 4.5f) << c.r << "," << c.g << "," << c.b;
}

TEST(Options, VibrationOffSilencesTheHaptics) {
  GameWorld w;
  engine::ScopedLogCapture log;
  platform::Haptics::Current().MediumImpact();
  platform::Haptics::Current().Gate();
  platform::Haptics::Current().ToppleBurst();
  player_options::SetVibration(false);
  platform::Haptics::Current().MediumImpact();
  platform::Haptics::Current().Failure();
  platform::Haptics::Current().Gate();
  platform::Haptics::Current().ToppleBurst();
  std::vector<std::string> played;
  for (const auto& e : log->entries)
    if (e.text.rfind("Haptics:", 0) == 0) played.push_back(e.text);
  EXPECT_EQ(played, (std::vector<std::string>{"Haptics: medium impact", "Haptics: gate", "Haptics: topple burst"}));
}

// A door taken taps the hand, and so does every tenth domino of the wave.
TEST(Options, GatesAndTheWaveVibrate) {
  GameWorld w;
  engine::ScopedLogCapture log;
  auto count = [&](const char* line) {
    return std::count_if(log->entries.begin(), log->entries.end(), [line](const auto& e) { return e.text == line; });
  };
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  w.Down();
  ASSERT_TRUE(w.scene->RunUntil([&] { return count("Haptics: gate") > 0; }, 60 * 10)) << "the first door";
  ASSERT_TRUE(w.scene->RunUntil([] { return FinishBrain::Instance()->waitingForTap(); }, 60 * 60));
  w.Up();
  w.scene->RunFrames(1);
  w.Down();
  w.scene->RunFrames(1);
  w.Up();
  const size_t laid = PlayerStackController::Instance->falseDominos.size();
  w.scene->RunFrames(60 * 8);
  EXPECT_EQ(static_cast<size_t>(count("Haptics: topple burst")), laid / 10 + (laid % 10 != 0));
}

TEST(Options, TheScreenKeepsEveryChoiceInTheStoreAndTheFamilyAppliesAtTheNextStart) {
  GameWorld w;
  auto* options = w.scene->FindObjectOfType<GameOptionsPanel>();
  ASSERT_TRUE(options);
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kSettings));
  ASSERT_TRUE(w.shell.Tap("MoreOptionsButton"));
  ASSERT_TRUE(options->shown());
  EXPECT_EQ(options->ValueOf("ReducedMotion"), "OFF");
  // Each tap moves its row one step on. The style row is tapped twice to get from Runner to
  // Casual, while the on/off rows flip once: vibration starts on and ends at 0, the others start
  // off and end at 1.
  for (const char* row : {"FullscreenButton", "ReducedMotionButton", "ColourAssistButton", "VibrationButton",
                          "StyleButton", "StyleButton", "LanguageButton"})
    ASSERT_TRUE(w.shell.Tap(row)) << row;
  engine::SettingsStore& store = engine::Settings::Current();
  EXPECT_EQ(store.GetInt(player_options::kFullscreen), 1);
  EXPECT_EQ(store.GetInt(player_options::kReducedMotion), 1);
  EXPECT_EQ(store.GetInt(player_options::kColourAssist), 1);
  EXPECT_EQ(store.GetInt(player_options::kVibration), 0);
  EXPECT_EQ(store.GetInt(player_options::kPanelFamily), static_cast<int>(UI_TYPE::Casual));
  EXPECT_EQ(store.GetInt(player_options::kLanguage), 0);
  EXPECT_EQ(options->ValueOf("ReducedMotion"), "ON");
  EXPECT_EQ(options->ValueOf("Style"), "CASUAL");
  EXPECT_EQ(w.shell.uiManager->Type, UI_TYPE::Runner) << "the running family stays";
  // The next start: the stored family over the game settings files.
  const topple::GameSettings next = topple::LoadGameSettings(w.src + "/assets/game_settings.json");
  // The loader consults the settings store as well as the file, so the family tapped above shows
  // up here while the running world keeps its own.
  EXPECT_EQ(next.family, UI_TYPE::Casual);
}

// The sound levels on the options screen: a tap sets a level where the finger is, a
// drag follows the finger, the sounds follow at once, and the next start plays at the level kept.
TEST(Options, TheSoundLevelsFollowATapOrADragAndAreKept) {
  {
    GameWorld w;
    auto& audio = *VortanAudioManager::Instance();
    const topple::GameSettings file = topple::LoadGameSettings(w.src + "/assets/game_settings.json");
    EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Music), file.musicVolume) << "the settings file's level while none is stored";
    EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Ticks), file.tickVolume);
    ASSERT_TRUE(w.shell.Tap(shell_buttons::kSettings));
    ASSERT_TRUE(w.shell.Tap("MoreOptionsButton"));
    auto* options = w.scene->FindObjectOfType<GameOptionsPanel>();
    ASSERT_TRUE(options->shown());
    // The sound rows are down the list: brought into view as the focus would.
    w.scene->Find("OptionsViewport")->GetComponent<ScrollView>()->Reveal(*w.scene->Find("TicksButton"));
    w.scene->RunFrames(1);
    EXPECT_EQ(options->ValueOf("Effects"), std::to_string(std::lround(file.effectsVolume * 100)) + "%");
    const auto rect = [&](const char* name) { return engine::ui::RectTransform::ScreenRectOf(*w.scene->Find(name)); };
    const engine::ui::Rect music = rect("MusicButton");
    w.shell.TapAt({music.min.x + music.size.x * 0.25f, music.center().y});
    EXPECT_NEAR(audio.BusVolume(AudioBus::Music), 0.25f, 0.011f) << "a tap at a quarter, and no step on its click";
    EXPECT_EQ(options->ValueOf("Music"), std::to_string(std::lround(audio.BusVolume(AudioBus::Music) * 100)) + "%");

    const engine::ui::Rect ticks = rect("TicksButton");
    using A = engine::PointerEvent::Action;
    engine::Input::Push({A::Down, {ticks.min.x + ticks.size.x * 0.1f, ticks.center().y}});
    w.scene->RunFrames(1);
    engine::Input::Push({A::Move, {ticks.min.x + ticks.size.x * 0.9f, ticks.center().y}});
    w.scene->RunFrames(1);
    // Beyond the end and off the row: the level stops at the top.
    engine::Input::Push({A::Move, {ticks.max().x + 200, ticks.center().y + 300}});
    w.scene->RunFrames(1);
    EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Ticks), 1);
    engine::Input::Push({A::Up, {ticks.max().x + 200, ticks.center().y + 300}});
    w.scene->RunFrames(2);
    EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Ticks), 1) << "the release steps nothing";
    engine::AudioMixerGroup* tickBus =
        w.shell.audioMixer->FindGroup(VortanAudioManager::BusGroupName(AudioBus::Ticks));
    ASSERT_TRUE(tickBus);
    EXPECT_FLOAT_EQ(tickBus->volume(), 1) << "the bus follows at once";
    // Kept where the next start reads it.
    EXPECT_FLOAT_EQ(engine::Settings::Current().GetFloat("tickVolume", -1), 1);
    EXPECT_NEAR(engine::Settings::Current().GetFloat("musicVolume", -1), 0.25f, 0.011f);
  }
  // The next start: a stored level wins over the settings file's, a bad one does not.
  GameWorld next(UI_TYPE::Runner, 1, [](topple::GameSettings&) {
    engine::Settings::Current().SetFloat("musicVolume", 0.25f);
    engine::Settings::Current().SetFloat("effectsVolume", std::numeric_limits<float>::quiet_NaN());
    engine::Settings::Current().SetFloat("tickVolume", 3);
  });
  auto& audio = *VortanAudioManager::Instance();
  EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Music), 0.25f);
  EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Effects),
                  topple::LoadGameSettings(next.src + "/assets/game_settings.json").effectsVolume);
  EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Ticks), 1);
  ASSERT_TRUE(next.shell.Tap(shell_buttons::kSettings));
  ASSERT_TRUE(next.shell.Tap("MoreOptionsButton"));
  EXPECT_EQ(next.scene->FindObjectOfType<GameOptionsPanel>()->ValueOf("Music"), "25%");
}

// The text size row goes round 100, 125 and 150 percent, keeps the choice in the store and
// applies it at once to every text the next frame draws; a stored value it does not offer
// reads as 100, and the stored size applies at the next start.
TEST(Options, TheTextSizeRowGoesRoundItsSizesAndAppliesAtOnce) {
  GameWorld w;
  auto* options = w.scene->FindObjectOfType<GameOptionsPanel>();
  ASSERT_TRUE(options);
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kSettings));
  ASSERT_TRUE(w.shell.Tap("MoreOptionsButton"));
  EXPECT_EQ(options->ValueOf("TextSize"), "100%");
  EXPECT_EQ(engine::render::UiTextScale(), 1);
  engine::SettingsStore& store = engine::Settings::Current();
  for (int expected : {125, 150, 100, 125}) {
    ASSERT_TRUE(w.shell.Tap("TextSizeButton"));
    EXPECT_EQ(store.GetInt(player_options::kTextSize), expected);
    EXPECT_EQ(options->ValueOf("TextSize"), std::to_string(expected) + "%");
    EXPECT_FLOAT_EQ(engine::render::UiTextScale(), static_cast<float>(expected) / 100);
  }
  store.SetInt(player_options::kTextSize, 130);
  EXPECT_EQ(player_options::TextSize(), 100) << "only the sizes offered";
  GameWorld next(UI_TYPE::Runner, 1, [](topple::GameSettings&) { engine::Settings::Current().SetInt("textSize", 150); });
  EXPECT_FLOAT_EQ(engine::render::UiTextScale(), 1.5f) << "the stored size at the next start";
}
