// The level select: locks from the stored results, a chosen level starts the way any level
// starts, and a list longer than the screen scrolls by wheel and by drag (a drag is no tap).
#include "ui/level_select.h"

#include <algorithm>
#include <tuple>

#include "engine/io/settings_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "shell/game_progress.h"
#include "shell/game_states.h"
#include "ui/family_style.h"
#include "ui/shell_scene_builder.h"
#include "shell_test_support.h"

namespace {

// Puts a level select into the shell scene and offers ways to look at it: which tiles can be
// pressed, how they are drawn, whether a tap would reach them and what a start writes to the log.
class LevelSelectTest : public ShellTest {
 protected:
  // The shell with `levels` trivial levels and the level select on its main menu.
  ShellScene Build(int levels, bool unlockAll = false) {
    ShellSceneOptions options;
    options.levelCount = levels;
    options.extra = [this, unlockAll](engine::Scene& sc) {
      // Created while the scene is being put together, so the level select starts along with the
      // rest of the shell.
      select_ = &sc.CreateGameObject("LevelSelect").AddComponent<LevelSelect>();
      select_->input = engine::Ref<UIInputManager>(sc.FindObjectOfType<UIInputManager>());
      select_->unlockAll = unlockAll;
    };
    ShellScene s = BuildShellScene(*scene_, options);
    // The first frame enters the main menu, from which the level select is opened.
    scene_->RunFrames(1);
    return s;
  }
  std::vector<int> Open(int levels) {
    std::vector<int> open;
    // Level ids start at 1. A tile that does not exist counts as not open.
    for (int id = 1; id <= levels; ++id)
      if (select_->Tile(id) && select_->Tile(id)->interactable) open.push_back(id);
    return open;
  }
  // How tile `id` is drawn: "open" (its face in the family's colour, its lip a shade under
  // it, its number shown), "locked" (face and lip muted, no number) or "mixed".
  std::string Drawn(int id) const {
    const engine::Transform& tile = select_->Tile(id)->transform();
    const family_style::Style& style = family_style::Of(family_style::Current());
    auto colour = [&](const char* part) {
      const engine::Transform* t = tile.Find(part);
      // A missing part reads as clear, which matches neither state, so a tile without its face
      // ends up as "mixed".
      return t ? t->gameObject().GetComponent<engine::ui::Image>()->color : engine::Color::Clear();
    };
    // Each channel is scaled by 0.7 with full alpha: a face of (1, 0.5, 0) gives a lip of (0.7,
    // 0.35, 0). The factor has to agree with the one the tiles are painted with.
    auto lipOf = [](engine::Color c) { return engine::Color(c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, 1); };
    // Not every style draws a lip. Without one, the face and the number decide alone.
    const bool lipped = tile.Find("Lip") != nullptr;
    const bool numbered = tile.Find("Caption")->gameObject().activeSelf();
    const engine::Color muted(style.muted.r, style.muted.g, style.muted.b, 1);
    // A state is named only when face, lip and number all agree, so a half-updated tile shows up
    // as "mixed".
    for (auto [state, face, shown] : {std::tuple{"open", style.primary, true}, std::tuple{"locked", muted, false}})
      if (colour("Face") == face && (!lipped || colour("Lip") == lipOf(face)) && numbered == shown) return state;
    return "mixed";
  }
  std::vector<std::string> DrawnStates(int levels) const {
    std::vector<std::string> out;
    for (int id = 1; id <= levels; ++id) out.push_back(Drawn(id));
    return out;
  }
  // The level manager's start lines, the reports and the flow from the tap on.
  std::vector<std::string> StartLines() const {
    // Button and panel lines are left out, because the two ways of starting a level press
    // different buttons and only what follows should be equal.
    std::vector<std::string> out;
    for (const std::string& l : Lines())
      if (l.rfind("TESSARO", 0) == 0 || l.rfind("analytics", 0) == 0 || l == "State: Gameplay state Entered" ||
          l == "GameManager: Game is starting")
        out.push_back(l);
    return out;
  }
  // A tap at the tile's centre would reach it: the list's mask leaves it in view there.
  bool Reachable(int id) const {
    engine::ui::Button* tile = select_->Tile(id);
    if (!tile) return false;
    const engine::Vec2 c = engine::ui::RectTransform::ScreenRectOf(tile->gameObject()).center();
    const auto hits = engine::ui::RaycastAll(*scene_, c);
    // The front hit may be the face or the caption and not the tile itself, so being below the
    // tile in the hierarchy is enough.
    return !hits.empty() && hits.front().gameObject->transform().IsChildOf(tile->transform());
  }
  // Belongs to the scene and is set anew by each Build; it must not be used after Restart until
  // the next Build.
  LevelSelect* select_ = nullptr;
};

}  // namespace

TEST_F(LevelSelectTest, LocksFollowTheStoredResults) {
  // A tile opens if it is level 1, if the level before it has a completion mark of 1 or a best
  // score, if the game stands at it, or if the debug switch is on. With only level 3 completed
  // that gives 1 and 4, while 3 itself stays locked.
  struct Case {
    const char* name;
    std::function<void(engine::SettingsStore&)> store;
    bool unlockAll;
    std::vector<int> open;
  } cases[] = {
      {"a first run", [](engine::SettingsStore&) {}, false, {1}},
      {"level 1 completed", [](engine::SettingsStore& s) { s.SetInt(level_select::CompletedKey(1), 1); }, false,
       {1, 2}},
      {"a best result counts as completed",
       [](engine::SettingsStore& s) {
         s.SetInt(game_progress::BestScoreKey(1), 100);
         s.SetInt(game_progress::BestScoreKey(2), 100);
       },
       false,
       {1, 2, 3}},
      {"a gap: level 3 completed, level 2 not", [](engine::SettingsStore& s) { s.SetInt(level_select::CompletedKey(3), 1); },
       false, {1, 4}},
      {"a completed key other than 1 is not a completion",
       [](engine::SettingsStore& s) { s.SetInt(level_select::CompletedKey(1), 2); }, false, {1}},
      {"the level the game stands at is open", [](engine::SettingsStore& s) { s.SetInt("level", 4); }, false, {1, 4}},
      {"the debug switch opens every level", [](engine::SettingsStore&) {}, true, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The results are stored after the restart and before Build, so each case starts from its own
    // settings.
    Restart();
    c.store(engine::Settings::Current());
    Build(5, c.unlockAll);
    ASSERT_TRUE(scene_->Find("LevelsButton"));
    select_->Show();
    EXPECT_EQ(Open(5), c.open);
    // Turns the open ids into one word per tile: {1, 4} becomes open, locked, locked, open,
    // locked. This ties the look of a tile to whether it can be pressed.
    std::vector<std::string> drawn(5, "locked");
    for (int id : c.open) drawn[static_cast<size_t>(id - 1)] = "open";
    EXPECT_EQ(DrawnStates(5), drawn);
  }
}

TEST_F(LevelSelectTest, CompletingALevelOpensTheNextAndShowsItsBestStars) {
  ShellScene s = Build(4);
  ASSERT_TRUE(s.Tap(shell_buttons::kPlay));
  s.levelManager->Success();
  EXPECT_EQ(engine::Settings::Current().GetInt(level_select::CompletedKey(1)), 1);
  // Written by hand so that the number of stars to show is known: two of the three must be lit.
  engine::Settings::Current().SetInt(game_progress::BestStarsKey(1), 2);
  ASSERT_TRUE(s.Tap(shell_buttons::kReplay));  // still level 1: level 2 opens by the completion alone
  ASSERT_TRUE(s.Tap(shell_buttons::kPause));
  // Home brings back the main menu, and the level select must by now reflect results stored after
  // it was built.
  ASSERT_TRUE(s.Tap(shell_buttons::kHome));
  select_->Show();
  EXPECT_EQ(Open(4), (std::vector<int>{1, 2}));
  int lit = 0;
  for (int i = 0; i < 3; ++i)
    if (scene_->Find("LevelTile1")->transform().Find("TileStar" + std::to_string(i))->gameObject().GetComponent<engine::ui::Image>()->color.a == 1) ++lit;
  EXPECT_EQ(lit, 2);
}

TEST_F(LevelSelectTest, AChosenLevelStartsAsTheNextLevelButtonThenPlayWould) {
  // The reference: from level 2, the next level button and then play.
  engine::Settings::Current().SetInt("level", 2);
  ShellScene s = Build(5);
  ClearLog();
  s.levelManager->SetNextLevel();
  ASSERT_TRUE(s.Tap(shell_buttons::kPlay));
  // One more tick takes in the gameplay entry that follows a level change, so both runs are
  // compared over the same stretch.
  scene_->RunFrames(1);
  const std::vector<std::string> reference = StartLines();
  const int storedReference = engine::Settings::Current().GetInt("level");

  // Everything held from the first run is out of date from here on; the second run uses only its
  // own scene.
  Restart();
  engine::Settings::Current().SetInt("level", 2);
  // Completing level 2 is what unlocks tile 3, the one tapped below.
  engine::Settings::Current().SetInt(level_select::CompletedKey(2), 1);
  ShellScene chosen = Build(5);
  ASSERT_TRUE(chosen.Tap("LevelsButton"));
  ASSERT_TRUE(select_->shown());
  ClearLog();
  ASSERT_TRUE(chosen.Tap("LevelTile3"));
  scene_->RunFrames(1);
  EXPECT_EQ(StartLines(), reference);
  // Two empty lists would be equal too, so the reference must be shown to contain a real start of
  // level 3.
  for (const char* line : {"TESSARO Level start :3", "analytics started 3", "State: Gameplay state Entered"})
    EXPECT_NE(std::find(reference.begin(), reference.end(), line), reference.end()) << line;
  EXPECT_EQ(engine::Settings::Current().GetInt("level"), storedReference);
  EXPECT_EQ(chosen.levelManager->currentLevel->levelId, 3);
  EXPECT_EQ(chosen.gameManager->stateMachine().currentState(), GamePlayState::Instance);
  EXPECT_FALSE(select_->shown());

  // A locked tile takes no tap: nothing starts.
  ASSERT_TRUE(chosen.Tap(shell_buttons::kPause));
  ASSERT_TRUE(chosen.Tap(shell_buttons::kHome));
  select_->Show();
  ClearLog();
  // Level 2 is completed and the game stands at 3, which leaves 5 locked. The result of the tap is
  // not checked, only that it has no effect.
  chosen.Tap("LevelTile5");
  EXPECT_TRUE(StartLines().empty());
  EXPECT_EQ(chosen.levelManager->currentLevel->levelId, 3);
}

TEST_F(LevelSelectTest, ALongListScrollsByWheelAndDragAndADragIsNoTap) {
  // All levels are unlocked, so tile 5 would really start if the drag further down were taken for
  // a tap.
  ShellScene s = Build(15, true);
  select_->Show();
  ASSERT_GT(select_->maxScroll(), 0);
  EXPECT_EQ(select_->scroll(), 0);
  EXPECT_TRUE(Reachable(1));
  EXPECT_FALSE(Reachable(15)) << "masked away until scrolled to";
  // A negative wheel step moves down the list. The position must stop at maxScroll, and at 0 on
  // the way back, however many steps arrive in one frame.
  for (int i = 0; i < 30; ++i) engine::Input::PushScroll(-1);  // far past the end
  scene_->RunFrames(1);
  EXPECT_EQ(select_->scroll(), select_->maxScroll());
  EXPECT_TRUE(Reachable(15));
  EXPECT_FALSE(Reachable(1));
  engine::Input::PushScroll(100);
  scene_->RunFrames(1);
  EXPECT_EQ(select_->scroll(), 0);

  // Drag up from tile 5: the list follows the finger, and tile 5 does not start.
  const engine::Vec2 at = engine::ui::RectTransform::ScreenRectOf(scene_->Find("LevelTile5")->transform().gameObject()).center();
  engine::Input::Push({engine::PointerEvent::Action::Down, at});
  scene_->RunFrames(1);
  for (int i = 1; i <= 10; ++i) {
    // Each offset counts from the starting point, not from the last move: 20, 40 and so on up to
    // 200. The release happens at the same 200, so it adds no movement of its own.
    engine::Input::Push({engine::PointerEvent::Action::Move, at + engine::Vec2{0, 20.0f * static_cast<float>(i)}});
    scene_->RunFrames(1);
  }
  engine::Input::Push({engine::PointerEvent::Action::Up, at + engine::Vec2{0, 200}});
  // The second frame gives a click that comes late the chance to show itself before the checks.
  scene_->RunFrames(2);
  EXPECT_GT(select_->scroll(), 0);
  EXPECT_TRUE(select_->shown());
  EXPECT_EQ(s.gameManager->stateMachine().currentState(), MainMenuState::Instance);
  EXPECT_TRUE(select_->Tile(5)->interactable) << "taps work again after the drag";
}
