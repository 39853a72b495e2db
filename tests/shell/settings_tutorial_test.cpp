/*
 * Checks how the settings images and the tutorial panels follow stored values, taps and the
 * current state. The settings tests build a whole shell scene, tap its buttons and compare the
 * image flags with the audio manager, the stored settings and the log. The tap tests build only a
 * canvas, the managers they need and one tutorial panel, and feed pointer events to it by hand.
 * There a state machine owned by the fixture is ticked once a frame, so the test decides which
 * state is current while a press is handled.
 */
#include "engine/io/settings_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/shell_scene_builder.h"
#include "shell_test_support.h"
#include "ui/race_panels.h"
#include "ui/runner_panels.h"

namespace {

namespace b = shell_buttons;

// Settings reaches the panel through the Runner main menu, so it suits only scenes built with the
// default family. The Race test below goes through its own menu class instead.
class SettingsPanelTest : public ShellTest {
 protected:
  ShellScene Build(UI_TYPE family = UI_TYPE::Runner) {
    ShellSceneOptions o;
    o.family = family;
    ShellScene s = BuildShellScene(*scene_, o);
    scene_->RunFrames(1);
    return s;
  }
  // {AudioImageOn, AudioImageOff, MusicImageOn, MusicImageOff} active flags.
  template <class P>
  static std::vector<bool> Images(const P& p) {
    // The result is two on/off pairs, sound first and then music. With sound off and music on it
    // reads {false, true, true, false}.
    return {p.AudioImageOn->activeSelf(), p.AudioImageOff->activeSelf(), p.MusicImageOn->activeSelf(),
            p.MusicImageOff->activeSelf()};
  }
  SettingsPanel& Settings(const ShellScene& s) { return *s.uiManager->GetPanel<MainMenuPanel>()->settingsPanel; }
};

TEST_F(SettingsPanelTest, ImagesShowTheStoredSwitchesAtStart) {
  struct Case {
    int sound, music;  // -1: key absent
    std::vector<bool> images;
  };
  // An absent key counts as on, and of the stored values tried only 1 does. In the last row sound
  // is 2 and shows the off image, so the value is compared with 1 and not tested for being
  // nonzero.
  const Case cases[] = {{-1, -1, {true, false, true, false}},
                        {0, -1, {false, true, true, false}},
                        {1, 0, {true, false, false, true}},
                        {2, 1, {false, true, true, false}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sound) + "/" + std::to_string(c.music));
    Restart();
    // The switches have to be stored after Restart and before Build, because the images are read
    // from them when the scene starts. A negative case value writes nothing and leaves the key
    // absent.
    if (c.sound >= 0) engine::Settings::Current().SetInt("isAudioPlaying", c.sound);
    if (c.music >= 0) engine::Settings::Current().SetInt("isMusicPlaying", c.music);
    ShellScene s = Build();
    EXPECT_EQ(Images(Settings(s)), c.images);
  }
}

TEST_F(SettingsPanelTest, TogglesSwapTheImagesBeforeTheAudioManagerFlips) {
  ShellScene s = Build();
  ASSERT_TRUE(s.Tap(b::kSettings));
  EXPECT_TRUE(Settings(s).gameObject().activeSelf());
  ClearLog();
  ASSERT_TRUE(s.Tap(b::kSound));
  EXPECT_EQ(Images(Settings(s)), (std::vector<bool>{false, true, true, false}));
  EXPECT_FALSE(s.audioManager->isAudioPlaying);
  // The fallback of -1 tells a stored 0 apart from a key that was not written at all.
  EXPECT_EQ(engine::Settings::Current().GetInt("isAudioPlaying", -1), 0);
  // The order is part of the check: the input line comes first, then the master volume is saved,
  // then the switch itself.
  EXPECT_EQ(LinesWithoutTicks(), (std::vector<std::string>{"Input: Sound toggle button clicked", "Audio: audioMasterVolume save: 0",
                                               "Audio: isAudioPlaying save: False"}));
  s.Tap(b::kMusic);
  EXPECT_EQ(Images(Settings(s)), (std::vector<bool>{false, true, false, true}));
  // The second tap of each button brings back the starting images and flags, which shows that the
  // images and the audio manager have not drifted apart.
  s.Tap(b::kSound);
  s.Tap(b::kMusic);
  EXPECT_EQ(Images(Settings(s)), (std::vector<bool>{true, false, true, false}));
  EXPECT_TRUE(s.audioManager->isAudioPlaying);
  EXPECT_TRUE(s.audioManager->isMusicPlaying);
  // Closing the settings keeps the main menu current.
  ClearLog();
  ASSERT_TRUE(s.Tap(b::kSettingsClose));
  EXPECT_EQ(Lines("UI: "), std::vector<std::string>{"UI: Settings panel is deactivated"});
  EXPECT_EQ(s.gameManager->stateMachine().currentState(), MainMenuState::Instance);
}

TEST_F(SettingsPanelTest, ShowLineDiffersInTheRaceFamily) {
  ShellScene race = Build(UI_TYPE::Race);
  ClearLog();
  // The panel is shown directly rather than by a tap, so the log holds only what ShowPanel itself
  // reports.
  race.uiManager->GetPanel<RaceMainMenu>()->settingsPanel->ShowPanel();
  EXPECT_EQ(Lines("UI: "), std::vector<std::string>{"UI: Settings panel is activated"});
}

TEST_F(SettingsPanelTest, MissingImagesDoNotStopTheAudioToggle) {
  ShellScene s = Build();
  // Clears one image reference of each pair. The toggles are then called on the input manager, so
  // no button or visible panel is involved.
  Settings(s).MusicImageOn.reset();
  Settings(s).AudioImageOn.reset();
  ClearLog();
  s.input->MusicToggle();
  s.input->SoundToggle();
  EXPECT_FALSE(s.audioManager->isMusicPlaying);
  EXPECT_FALSE(s.audioManager->isAudioPlaying);
  // Only the missing sound image is reported. The music toggle passes over its own missing image
  // without an error line, and both audio flags still flip.
  EXPECT_EQ(Lines("E: "), std::vector<std::string>{"E: SettingsPanel: AudioImageOn is not set"});
}

// --- tutorial panel ------------------------------------------------------------------------

TEST_F(SettingsPanelTest, TutorialShowsTheHintOfTheControlStyle) {
  const UI_INPUTTYPE styles[] = {UI_INPUTTYPE::DragToMove, UI_INPUTTYPE::TapAndHold, UI_INPUTTYPE::Swipe,
                                 UI_INPUTTYPE::Swerve,     UI_INPUTTYPE::TapToStart, UI_INPUTTYPE::Sling};
  for (UI_INPUTTYPE style : styles) {
    SCOPED_TRACE(static_cast<int>(style));
    Restart();
    ShellSceneOptions o;
    o.input = style;
    ShellScene s = BuildShellScene(*scene_, o);
    RunnerTutorialPanel& t = *s.uiManager->GetPanel<MainMenuPanel>()->tutorialPanel;
    // The hints are listed in the order of the enum's values, since the expected vector is indexed
    // by the style's number. Reordering either one alone breaks the comparison.
    const std::vector<bool> shown = {t.DragToMove->activeSelf(), t.TapAndHold->activeSelf(), t.Swipe->activeSelf(),
                                     t.Swerve->activeSelf(),     t.TapToStart->activeSelf(), t.Sling->activeSelf()};
    std::vector<bool> expected(6, false);
    expected[static_cast<size_t>(style)] = true;
    EXPECT_EQ(shown, expected);
  }
}

// A main menu ticked by hand, a canvas with one "Main Menu"-layer image and one image on
// another layer, and a tutorial panel whose start event is counted.
class TutorialTapTest : public ShellTest {
 protected:
  // Stands in for the game manager by updating the fixture's machine each frame. The machine
  // pointer must be set before the first frame, as Update dereferences it unchecked.
  struct Ticker : engine::Component {
    StateMachine* machine = nullptr;
    void Update() override { machine->UpdateState(); }
  };

  // The order matters: the input style and the debug switch are set before the panel wakes,
  // because waking picks the hint and logs when it is absent. No hint objects are assigned, which
  // MissingHintIsReported relies on. The machine enters the main menu before the first frame.
  TutorialTapTest() {
    auto& canvasGo = scene_->CreateGameObject("Canvas");
    canvasGo.AddComponent<engine::ui::Canvas>();
    menuImage = Image(canvasGo, "Menu", "Main Menu", {200, 200});
    otherImage = Image(canvasGo, "Other", "Default", {800, 200});
    auto& ui = scene_->CreateGameObject("UI").AddComponent<VortanUIManager>();
    ui._input = UI_INPUTTYPE::TapToStart;
    auto& d = scene_->CreateGameObject("Debug").AddComponent<VortanDebugManager>();
    d.UIDebug = true;
    auto& go = scene_->CreateGameObject("Tutorial");
    tutorial = &go.AddComponent<RunnerTutorialPanel>();
    tutorial->On_MainMenuStart.AddListener([this] { ++starts; });
    tutorial->VortanPanelAwake();
    machine.SetState(MainMenuState::Instance);
    scene_->CreateGameObject("Ticker").AddComponent<Ticker>().machine = &machine;
  }
  // Returns the image's centre in screen coordinates, the space pointer events use, so a press at
  // the returned point lands on the image whatever the canvas scale is.
  engine::Vec2 Image(engine::GameObject& canvas, const std::string& name, const std::string& layer, engine::Vec2 at) {
    auto& go = scene_->CreateGameObject(name, &canvas.transform());
    go.SetLayer(layer);
    go.AddComponent<engine::ui::RectTransform>().Place({0, 0}, at, {200, 200});
    go.AddComponent<engine::ui::Image>();
    return engine::ui::RectTransform::ScreenRectOf(go).center();
  }
  // The button stays down for heldFrames frames, and one more frame runs after the release so that
  // it is handled before the next press begins.
  void Press(engine::Vec2 at, int heldFrames) {
    engine::Input::Push({engine::PointerEvent::Action::Down, at});
    scene_->RunFrames(heldFrames);
    engine::Input::Push({engine::PointerEvent::Action::Up, at});
    scene_->RunFrames(1);
  }
  StateMachine machine;
  RunnerTutorialPanel* tutorial = nullptr;
  engine::Vec2 menuImage, otherImage;
  int starts = 0;
};

// The constructor has already woken the panel, so the line is in the log before the test body
// starts.
TEST_F(TutorialTapTest, MissingHintIsReported) {
  EXPECT_EQ(Lines("UI: "), std::vector<std::string>{"UI: TapToStart Tutorial Panel is null"});
}

TEST_F(TutorialTapTest, OnlyTapsOutsideMenuUIStartAndOncePerPress) {
  struct Case {
    const char* name;
    engine::Vec2 at;
    int starts;
  };
  // Each press is held for four frames, yet the expected count is at most 1, so the start is
  // counted per press and not per frame. Being over an image is not enough to block it: only the
  // one on the "Main Menu" layer does.
  const Case cases[] = {{"menu UI", menuImage, 0}, {"other layer UI", otherImage, 1}, {"empty screen", {540, 1500}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    starts = 0;
    Press(c.at, 4);
    EXPECT_EQ(starts, c.starts);
  }
  // Hidden, it still listens while the main menu is current; outside the main menu it does not.
  tutorial->HidePanel();
  starts = 0;
  Press({540, 1500}, 1);
  EXPECT_EQ(starts, 1);
  // The same press as before now leaves the count at 1, so the state decides whether the panel
  // listens, not its visibility.
  machine.SetState(GamePlayState::Instance);
  Press({540, 1500}, 1);
  EXPECT_EQ(starts, 1);
}

TEST_F(TutorialTapTest, RaceFamilyReportsTapsOnMenuUI) {
  auto& go = scene_->CreateGameObject("RaceTutorial");
  auto& race = go.AddComponent<RaceTutorialPanel>();
  race.VortanPanelAwake();
  ClearLog();
  Press(menuImage, 1);
  // The fixture's Runner panel is listening too, so a single line shows that only one of the two
  // families reports the tap.
  EXPECT_EQ(Lines("Object"), std::vector<std::string>{"Object"});
}

}  // namespace
