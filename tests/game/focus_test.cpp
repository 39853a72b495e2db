// One focus on every screen: the arrows and Tab move it over what a tap could reach, Enter
// and Space click, Esc goes back, pauses and resumes; any source of the same actions (a
// pad) drives it alike.
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "game_test_support.h"
#include "shell/game_states.h"
#include "ui/family_style.h"
#include "ui/focus_navigator.h"
#include "ui/scroll_view.h"
#include "ui/game_options_panel.h"
#include "ui/level_select.h"
#include "audio/vortan_audio_manager.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_move_controller.h"
#include "shell/vortan_level_manager.h"

namespace {

using engine::Key;
using engine::UiAction;

struct Focused {
  GameWorld w;
  explicit Focused(UI_TYPE family, bool unlockAll = false)
      : w(family, 1, [unlockAll](topple::GameSettings& s) { s.unlockAllLevels = unlockAll; }) {}
  FocusNavigator& nav() { return *w.scene->FindObjectOfType<FocusNavigator>(); }
  State* state() { return w.shell.gameManager->stateMachine().currentState(); }
  std::string focused() {
    engine::ui::Button* b = nav().focused();
    return b && nav().visible() && state() != GamePlayState::Instance ? b->gameObject().name() : "";
  }
  void Press(Key k, bool shift = false) {
    if (shift) engine::Input::Push(engine::KeyEvent{Key::Shift, true});
    engine::Input::Push(engine::KeyEvent{k, true});
    w.scene->RunFrames(1);
    engine::Input::Push(engine::KeyEvent{k, false});
    if (shift) engine::Input::Push(engine::KeyEvent{Key::Shift, false});
    w.scene->RunFrames(1);
  }
  void Act(UiAction a) {
    engine::Input::Push(a);
    w.scene->RunFrames(2);
  }
  // Plays a line of words: keys (tab, s-tab, up, down, left, right, enter, space, esc) or a
  // pad's buttons (A, B, Start, d-up, d-down, d-left, d-right) as the actions they push.
  void Play(const std::string& words) {
    std::istringstream in(words);
    const std::map<std::string, Key> keys{{"tab", Key::Tab},         {"up", Key::ArrowUp},
                                          {"down", Key::ArrowDown},  {"left", Key::ArrowLeft},
                                          {"right", Key::ArrowRight}, {"enter", Key::Enter},
                                          {"space", Key::Space},     {"esc", Key::Escape}};
    const std::map<std::string, UiAction> pad{{"A", UiAction::Activate}, {"B", UiAction::Back},
                                              {"Start", UiAction::Pause}, {"d-up", UiAction::Up},
                                              {"d-down", UiAction::Down}, {"d-left", UiAction::Left},
                                              {"d-right", UiAction::Right}};
    for (std::string word; in >> word;) {
      if (word == "s-tab") Press(Key::Tab, true);
      else if (keys.count(word)) Press(keys.at(word));
      else if (pad.count(word)) Act(pad.at(word));
      else if (engine::Key k; word.size() == 1 && engine::KeyFromCode(std::toupper(word[0]), k)) Press(k);
      else ADD_FAILURE() << "unknown word " << word;
    }
  }
  // The screen over the menu or the HUD that is open, or "".
  std::string openScreen() {
    for (const char* name : {"GameOptionsScreen", "LevelSelectScreen", "SettingsPanel", "AdminPanel"})
      if (w.scene->Find(name)) return name;
    return "";
  }
  std::string stateName() {
    State* s = state();
    const std::pair<State*, const char*> names[] = {
        {MainMenuState::Instance, "menu"},      {GamePlayState::Instance, "play"},
        {PauseState::Instance, "pause"},        {RetryState::Instance, "retry"},
        {LevelFailedState::Instance, "failed"}, {LevelSuccessState::Instance, "completed"}};
    for (const auto& [st, name] : names)
      if (s == st) return name;
    return "?";
  }
  int levelId() { return VortanLevelManager::Instance()->currentLevel->levelId; }
  // Tab until `name` has the focus; false when a whole round never reaches it.
  bool TabTo(const std::string& name) {
    for (int i = 0; i < 40; ++i) {
      if (focused() == name) return true;
      Press(Key::Tab);
    }
    return false;
  }
  // The names Tab goes through from the current focus, once round.
  std::vector<std::string> Round() {
    nav().Show();
    w.scene->RunFrames(1);
    std::vector<std::string> names{focused()};
    for (int i = 0; i < 40; ++i) {
      Press(Key::Tab);
      if (focused() == names.front()) break;
      names.push_back(focused());
    }
    return names;
  }
};

std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

// Every registered family.
std::vector<UI_TYPE> Families() {
  std::vector<UI_TYPE> out;
  for (const PanelFamily& f : PanelFamilies()) out.push_back(f.type);
  return out;
}

}  // namespace

// Each screen's focus starts on its call to action and Tab goes round every control on it,
// and on nothing of the screen below.
TEST(Focus, EveryScreenGoesRoundItsControlsFromItsCallToAction) {
  const struct {
    const char* screen;
    const char* open;  // words from the menu
    const char* round;
  } rows[] = {
      {"menu", "", "PlayButton LevelsButton SettingsButton"},
      {"settings", "s-tab enter", "SoundToggleButton MusicToggleButton MoreOptionsButton SettingsCloseButton"},
      {"options", "s-tab enter s-tab s-tab enter",
       "FullscreenButton ReducedMotionButton ColourAssistButton HoldFreeButton AssistButton VibrationButton TextSizeButton "
       "StyleButton LanguageButton MusicButton EffectsButton TicksButton RunKeyButton PauseKeyButton GameOptionsClose"},
      {"levels", "tab enter", "LevelTile1 LevelSelectClose"},
      {"pause", "enter esc", "ResumeButton RetryButton HomeButton"},
  };
  for (UI_TYPE family : Families())
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.screen) + " in family " + std::to_string(static_cast<int>(family)));
      Focused f(family);
      f.Play(row.open);
      EXPECT_EQ(Join(f.Round()), row.round);
    }
}

// The cards at the end of a level: Enter is Next on the completed card, Try Again on the
// failed one, and the second control is a Tab away.
TEST(Focus, TheCardsStartOnTheirCallToAction) {
  const struct {
    State* (*card)();
    const char* words;
    const char* state;
    int level;
  } rows[] = {
      {[]() -> State* { return LevelSuccessState::Instance; }, "enter", "menu", 2},
      {[]() -> State* { return LevelSuccessState::Instance; }, "enter enter", "play", 2},
      {[]() -> State* { return LevelSuccessState::Instance; }, "tab enter", "play", 1},  // Replay
      {[]() -> State* { return LevelFailedState::Instance; }, "enter", "play", 1},
      {[]() -> State* { return LevelFailedState::Instance; }, "tab space", "menu", 1},  // Home
      {[]() -> State* { return RetryState::Instance; }, "A", "play", 1},
  };
  for (UI_TYPE family : Families())
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.words) + " in family " + std::to_string(static_cast<int>(family)));
      Focused f(family);
      f.Play("enter");
      f.w.shell.gameManager->stateMachine().SetState(row.card());
      f.w.scene->RunFrames(60);
      f.Play(row.words);
      EXPECT_EQ(f.stateName(), row.state);
      EXPECT_EQ(f.levelId(), row.level);
    }
}

// Key and pad sequences from the menu, and the state and the screen they end on.
TEST(Focus, KeySequencesReachTheirScreenAndState) {
  const struct {
    const char* words;
    const char* state;
    const char* screen;
    const char* focused;  // "" when the focus rests (play)
  } rows[] = {
      {"enter", "play", "", ""},
      {"space", "play", "", ""},
      {"A", "play", "", ""},
      {"tab enter", "menu", "LevelSelectScreen", "LevelTile1"},
      {"tab enter enter", "play", "", ""},
      {"tab enter esc", "menu", "", "LevelsButton"},
      {"tab enter B", "menu", "", "LevelsButton"},
      {"s-tab enter", "menu", "SettingsPanel", "SoundToggleButton"},
      {"s-tab enter s-tab s-tab enter", "menu", "GameOptionsScreen", "FullscreenButton"},
      {"s-tab enter s-tab s-tab enter esc", "menu", "SettingsPanel", "MoreOptionsButton"},
      {"s-tab enter s-tab s-tab enter esc esc", "menu", "", "SettingsButton"},
      {"s-tab enter s-tab enter", "menu", "", "SettingsButton"},  // Close
      {"esc", "menu", "", ""},
      {"enter esc", "pause", "", "ResumeButton"},
      {"enter esc enter", "play", "", ""},
      {"enter esc esc", "play", "", ""},
      {"enter Start", "pause", "", "ResumeButton"},
      {"enter Start Start", "play", "", ""},
      {"enter esc tab enter", "retry", "", "RestartLevelButton"},
      {"enter esc tab tab enter", "menu", "", "PlayButton"},
      {"enter esc s-tab space", "menu", "", "PlayButton"},
  };
  for (UI_TYPE family : Families())
    for (const auto& row : rows) {
      SCOPED_TRACE(std::string(row.words) + " in family " + std::to_string(static_cast<int>(family)));
      Focused f(family);
      f.Play(row.words);
      EXPECT_EQ(f.stateName(), row.state);
      EXPECT_EQ(f.openScreen(), row.screen);
      EXPECT_EQ(f.focused(), row.focused);
    }
}

// The arrows go to the nearest control that way and stop at the edge; in a long level list
// they scroll the focused tile into view.
TEST(Focus, ArrowsMoveToTheNearestControlThatWayAndScrollTheLevelList) {
  Focused f(UI_TYPE::Runner, /*unlockAll=*/true);
  f.Play("s-tab enter s-tab s-tab enter");
  ASSERT_EQ(f.focused(), "FullscreenButton");
  f.Play("up");
  EXPECT_EQ(f.focused(), "FullscreenButton") << "nothing above the top row";
  f.Play("down down");
  EXPECT_EQ(f.focused(), "ColourAssistButton");
  f.Play("esc esc s-tab enter");
  LevelSelect& levels = *f.w.scene->FindObjectOfType<LevelSelect>();
  ASSERT_TRUE(levels.shown());
  EXPECT_EQ(f.focused(), "LevelTile1");
  f.Play("right");
  EXPECT_EQ(f.focused(), "LevelTile2");
  f.Play("left down");
  EXPECT_NE(f.focused(), "LevelTile1");
  EXPECT_NE(f.focused(), "LevelTile2");
  EXPECT_EQ(levels.scroll(), 0);
  std::string last = f.focused();
  for (int i = 0; i < 8; ++i) {
    f.Play("down");
    if (f.focused() == "LevelSelectClose") break;
    last = f.focused();
  }
  f.Play("up");  // back from Close to the last row
  last = f.focused();
  const int count = static_cast<int>(f.w.shell.levelManager->levels.size());
  const int lastId = std::stoi(last.substr(std::string("LevelTile").size()));
  EXPECT_GE(lastId, count - 2) << last << " is not on the last row of " << count;
  EXPECT_GT(levels.scroll(), 0) << "the list scrolled to the focused tile";
  const engine::ui::Rect view =
      engine::ui::RectTransform::ScreenRectOf(*f.w.scene->Find("LevelViewport"));
  const engine::ui::Rect tile = engine::ui::RectTransform::ScreenRectOf(f.nav().focused()->gameObject());
  EXPECT_GE(tile.min.y, view.min.y);
  EXPECT_LE(tile.max().y, view.max().y);
  f.Play("enter");
  EXPECT_EQ(f.stateName(), "play");
  EXPECT_EQ(f.levelId(), lastId);
}

// The options list scrolls when its rows are more than the card holds: going down it by keys
// brings each row whole into view, back up to the top again, and it opens at its first row.
TEST(Focus, TheOptionsListScrollsEachFocusedRowIntoView) {
  Focused f(UI_TYPE::Casual);
  f.Play("s-tab enter s-tab s-tab enter");
  ASSERT_EQ(f.focused(), "FullscreenButton");
  ScrollView* list = ScrollViewOf(f.nav().focused()->gameObject());
  ASSERT_TRUE(list);
  ASSERT_GT(list->maxScroll(), 0) << "more rows than the card holds";
  const engine::ui::Rect view = engine::ui::RectTransform::ScreenRectOf(list->gameObject());
  auto whole = [&] {
    const engine::ui::Rect r = engine::ui::RectTransform::ScreenRectOf(f.nav().focused()->gameObject());
    return r.min.y >= view.min.y - 0.5f && r.max().y <= view.max().y + 0.5f;
  };
  std::string seen;
  for (int i = 0; i < 12 && f.focused() != "LanguageButton"; ++i) {
    f.Play("down");
    EXPECT_TRUE(whole()) << f.focused() << " in full view";
    seen += f.focused() + " ";
  }
  EXPECT_EQ(f.focused(), "LanguageButton") << seen;
  // The wheel takes it to its end, where the notes under the rows read whole.
  for (int i = 0; i < 10; ++i) engine::Input::PushScroll(-1);
  f.w.scene->RunFrames(1);
  EXPECT_EQ(list->scroll(), list->maxScroll());
  const engine::ui::Rect note = engine::ui::RectTransform::ScreenRectOf(*f.w.scene->Find("PadNote"));
  EXPECT_GE(note.min.y, view.min.y - 0.5f);
  for (int i = 0; i < 12 && f.focused() != "FullscreenButton"; ++i) f.Play("up");
  EXPECT_EQ(f.focused(), "FullscreenButton");
  EXPECT_TRUE(whole()) << "back up, the first row in view again";
  for (int i = 0; i < 10; ++i) engine::Input::PushScroll(-1);
  f.w.scene->RunFrames(1);
  ASSERT_GT(list->scroll(), 0);
  f.Play("esc");
  EXPECT_EQ(f.focused(), "MoreOptionsButton");
  ASSERT_TRUE(f.w.shell.Tap("MoreOptionsButton"));
  EXPECT_EQ(list->scroll(), 0) << "opens at the first row";
}

// The focus shows only for the keys and hides when the pointer is used; a tap still works.
TEST(Focus, ThePointerHidesTheRing) {
  Focused f(UI_TYPE::Race);
  f.Play("tab");
  ASSERT_TRUE(f.nav().visible());
  engine::GameObject* ring = f.w.scene->Find("FocusRing");
  ASSERT_TRUE(ring);
  f.w.shell.TapAt({1, 1});
  EXPECT_FALSE(f.nav().visible());
  EXPECT_FALSE(ring->activeInHierarchy());
}

// A family with round buttons rings the focus with beads the same distance out from every
// point of the button's face: round the disc of a sound switch as round a pill.
TEST(Focus, TheBeadsFollowTheShapeOfTheFocusedButton) {
  using engine::Vec2;
  using engine::ui::ImageShape;
  int checked = 0;
  for (UI_TYPE family : Families()) {
    if (!family_style::Of(family).roundButtons) continue;
    SCOPED_TRACE(static_cast<int>(family));
    Focused f(family);
    f.Play("s-tab enter");  // the settings card: two switches and two wide buttons
    for (int i = 0; i < 4; ++i, f.Play("tab")) {
      engine::ui::Button* b = f.nav().focused();
      ASSERT_TRUE(b);
      SCOPED_TRACE(b->gameObject().name());
      const engine::Transform* face = b->transform().Find("Face");
      const engine::Transform* ring = b->transform().Find("FocusRing");
      ASSERT_TRUE(face && ring);
      const auto& img = *face->gameObject().GetComponent<engine::ui::Image>();
      const Vec2 size = b->gameObject().GetComponent<engine::ui::RectTransform>()->rectSize();
      float radius = std::min(size.x, size.y) / 2;
      if (img.shape == ImageShape::RoundedRectangle) radius = std::min(radius, img.cornerRadius);
      if (img.shape == ImageShape::Rectangle) radius = 0;
      const Vec2 half = img.shape == ImageShape::Circle ? Vec2{radius, radius} : size * 0.5f;
      const Vec2 inner = half - Vec2{radius, radius};
      Vec2 unit{1, 1};
      const Vec2 centre = engine::ui::RectTransform::ScreenRectOf(b->gameObject(), &unit).center();
      ASSERT_GE(ring->childCount(), 8);
      for (const engine::Transform* bead : ring->children()) {
        const Vec2 p = engine::ui::RectTransform::ScreenRectOf(bead->gameObject()).center() - centre;
        // Distance from the face's outline (a rounded rectangle; a disc is all corners).
        const Vec2 q{std::abs(p.x / unit.x) - inner.x, std::abs(p.y / unit.y) - inner.y};
        const float out = std::hypot(std::max(q.x, 0.0f), std::max(q.y, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) - radius;
        EXPECT_NEAR(out, 16, 1.5f);
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 0) << "no family has round buttons";
}

// On a level's slider the arrows (keys or a pad's d-pad) move the level and Enter steps it up,
// round to nothing after the top; Up and Down still move the focus.
TEST(Focus, TheArrowsSlideALevelAndUpAndDownLeaveIt) {
  for (UI_TYPE family : Families()) {
    SCOPED_TRACE(static_cast<int>(family));
    Focused f(family);
    f.Play("s-tab enter s-tab s-tab enter");
    ASSERT_TRUE(f.TabTo("MusicButton"));
    VortanAudioManager& audio = *VortanAudioManager::Instance();
    EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Music), 0.5f);
    f.Play("right right d-right");
    EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Music), 0.8f);
    f.Play("left d-left");
    EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Music), 0.6f);
    EXPECT_EQ(f.focused(), "MusicButton");
    f.Play("enter enter enter enter");
    EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Music), 1);
    f.Play("A");
    EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Music), 0) << "round after the top";
    f.Play("left");
    EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Music), 0) << "nothing below silence";
    f.Play("down right");
    EXPECT_EQ(f.focused(), "EffectsButton");
    EXPECT_FLOAT_EQ(audio.BusVolume(AudioBus::Effects), 1);
    f.Play("d-up");
    EXPECT_EQ(f.focused(), "MusicButton");
  }
}

// The run and pause keys take a new key on the options screen: the refused ones say
// why and the row goes on listening, Esc stops it (and only it), and the keys chosen run and
// pause the game, from this start and the next.
TEST(Focus, TheRunAndPauseKeysTakeANewKeyAndRefuseATakenOne) {
  Focused f(UI_TYPE::Runner);
  GameOptionsPanel& options = *f.w.scene->FindObjectOfType<GameOptionsPanel>();
  auto message = [&] { return f.w.scene->Find("KeyMessage")->GetComponent<engine::ui::Text>()->text; };
  f.Play("s-tab enter s-tab s-tab enter");
  ASSERT_TRUE(f.TabTo("RunKeyButton"));
  EXPECT_EQ(options.ValueOf("RunKey"), "SPACE");
  EXPECT_EQ(options.ValueOf("PauseKey"), "ESC");
  f.Play("enter");
  EXPECT_EQ(options.ValueOf("RunKey"), "PRESS A KEY");
  f.Play("down");
  EXPECT_EQ(message(), "That key moves the focus") << "refused, and the focus stays";
  EXPECT_EQ(f.focused(), "RunKeyButton");
  f.Play("j");
  EXPECT_EQ(options.ValueOf("RunKey"), "J");
  EXPECT_EQ(message(), "");
  EXPECT_EQ(engine::Settings::Current().GetInt("runKey"), 'J');
  ASSERT_TRUE(f.TabTo("PauseKeyButton"));
  f.Play("enter j");
  EXPECT_EQ(message(), "That key already runs");
  EXPECT_EQ(options.ValueOf("PauseKey"), "PRESS A KEY");
  f.Play("esc");
  EXPECT_EQ(options.ValueOf("PauseKey"), "ESC") << "Esc stops listening and keeps the key";
  EXPECT_EQ(f.openScreen(), "GameOptionsScreen") << "and closes nothing";
  f.Play("enter p");
  EXPECT_EQ(options.ValueOf("PauseKey"), "P");
  f.Play("esc esc");
  ASSERT_EQ(f.openScreen(), "");
  ASSERT_EQ(f.focused(), "SettingsButton");

  f.Play("tab enter");
  ASSERT_EQ(f.stateName(), "play");
  auto speed = [] { return PlayerMoveController::Instance()->pathFollower->speed; };
  engine::Input::Push(engine::KeyEvent{Key::Space, true});
  f.w.scene->RunFrames(10);
  EXPECT_EQ(speed(), 0) << "Space no longer runs";
  engine::Input::Push(engine::KeyEvent{Key::Space, false});
  engine::Input::Push(engine::KeyEvent{Key::J, true});
  f.w.scene->RunFrames(10);
  EXPECT_GT(speed(), 0) << "J runs";
  engine::Input::Push(engine::KeyEvent{Key::J, false});
  f.w.scene->RunFrames(2);
  f.Play("p");
  EXPECT_EQ(f.stateName(), "pause");
  f.Play("p");
  EXPECT_EQ(f.stateName(), "play");
  f.Play("esc");
  EXPECT_EQ(f.stateName(), "pause") << "Esc still pauses";
}

// The keys chosen are put back on at the next start; a stored key the binding may not take,
// or two stored keys that clash, fall back to the defaults.
TEST(Focus, TheChosenKeysComeBackAtTheNextStart) {
  const struct {
    int run, pause;
    Key runKey, pauseKey;
  } rows[] = {{'J', 'P', Key::J, Key::P},
              {27, 'P', Key::Space, Key::P},        // Esc cannot run
              {'J', 'J', Key::J, Key::Escape},      // a clash: the pause key gives way
              {'J', 13, Key::J, Key::Escape},       // Enter cannot pause
              {12345, -1, Key::Space, Key::Escape}};  // codes of no key
  for (const auto& row : rows) {
    SCOPED_TRACE(row.run);
    GameWorld w(UI_TYPE::Runner, 1, [&](topple::GameSettings&) {
      engine::Settings::Current().SetInt("runKey", row.run);
      engine::Settings::Current().SetInt("pauseKey", row.pause);
    });
    EXPECT_EQ(engine::Input::runKey(), row.runKey);
    EXPECT_EQ(engine::Input::pauseKey(), row.pauseKey);
  }
}
