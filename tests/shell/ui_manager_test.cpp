/*
 * Checks that the UI manager builds the panels of one family from templates, keeps them hidden,
 * and shows the one that fits the current state. The first tests use a bare manager with two small
 * panel classes and call its awake and update by hand. The later ones run once per family over the
 * full shell scene, drive the state machine directly and compare the visible panel and the log
 * with a table. Panels are told apart by their runtime class, so a class may appear only once in a
 * list.
 */
#include "ui/vortan_ui_manager.h"

#include <algorithm>

#include "shell/game_states.h"
#include "ui/shell_scene_builder.h"
#include "shell_test_support.h"
#include "ui/casual_panels.h"
#include "ui/race_panels.h"
#include "ui/runner_panels.h"

namespace {

// Counts the ticks the manager passes on, so a test can see that a panel is updated even while its
// object is inactive.
struct CountingPanel : RunnerPanel {
  int updates = 0;
  void VortamOnUpdate() override { ++updates; }
};
// A second class, needed because the manager rejects a list that holds the same panel class twice.
struct OtherPanel : RunnerPanel {};

// The name and the class are independent: "A" and "A2" both give a CountingPanel. The flag is
// captured by value because the template runs the function after this one has returned.
engine::Template PanelTemplate(const std::string& name, bool counting = true) {
  return engine::Template(name, [counting](engine::GameObject& root) {
    if (counting)
      root.AddComponent<CountingPanel>();
    else
      root.AddComponent<OtherPanel>();
  });
}

class UIManagerTest : public ShellTest {
 protected:
  // Only prepares the manager. The test calls AwakeVortanUIManager itself, so it can still change
  // the type or the list before anything is built.
  VortanUIManager& Manager(std::vector<engine::Template> runner) {
    auto& canvas = scene_->CreateGameObject("Canvas").AddComponent<engine::ui::Canvas>();
    auto& m = scene_->CreateGameObject("UI").AddComponent<VortanUIManager>();
    m.VortanUICanvas = engine::Ref<engine::ui::Canvas>(&canvas);
    m._runnerPanels = std::move(runner);
    return m;
  }
};

TEST_F(UIManagerTest, BuildsEveryEntryHiddenUnderTheCanvasAndTicksHiddenPanels) {
  // The empty template in the middle is skipped and does not end the build, so three entries give
  // two panels.
  auto& m = Manager({PanelTemplate("A"), engine::Template(), PanelTemplate("B", false)});
  m.AwakeVortanUIManager();
  ASSERT_EQ(m.panelCount(), 2u);
  auto* a = m.GetPanel<CountingPanel>();
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_EQ(a->transform().parent(), &m.VortanUICanvas->transform());
  EXPECT_FALSE(m.GetPanel<OtherPanel>()->gameObject().activeSelf());
  m.UpdateVortanUIManager();
  m.UpdateVortanUIManager();
  // The panel has been hidden since the wake, so the two updates can only have reached it while
  // inactive.
  EXPECT_EQ(a->updates, 2);
}

TEST_F(UIManagerTest, RepeatedPanelClassStopsTheBuildKeepingEarlierPanels) {
  auto& m = Manager({PanelTemplate("A"), PanelTemplate("A2"), PanelTemplate("B", false)});
  m.AwakeVortanUIManager();
  EXPECT_EQ(m.panelCount(), 1u);
  EXPECT_FALSE(m.GetPanel<CountingPanel>()->gameObject().activeSelf());
  // Passing true includes hidden objects. One result means that nothing of A2 is left in the
  // scene, and the zero below means that B, which comes after the repeat, was not built.
  EXPECT_EQ(scene_->FindObjectsOfType<CountingPanel>(true).size(), 1u);
  EXPECT_EQ(scene_->FindObjectsOfType<OtherPanel>(true).size(), 0u);
  ASSERT_EQ(Lines("E: ").size(), 1u);
  EXPECT_NE(Lines("E: ")[0].find("_runnerPanels[1] (A2) repeats the panel class"), std::string::npos);
}

TEST_F(UIManagerTest, UnknownFamilyOrEmptyListBuildsNothing) {
  auto& m = Manager({PanelTemplate("A")});
  // The value 3 matches no family, so the filled Runner list must be ignored without a log line.
  // The update call checks that ticking with nothing built is accepted as well.
  m.Type = static_cast<UI_TYPE>(3);
  m.AwakeVortanUIManager();
  m.UpdateVortanUIManager();
  EXPECT_EQ(m.panelCount(), 0u);
  m.Type = UI_TYPE::Race;  // its list is empty
  m.AwakeVortanUIManager();
  EXPECT_EQ(m.panelCount(), 0u);
  EXPECT_TRUE(Lines().empty());
}

// --- the panel families over the default layout ------------------------------------------

struct FamilyCase {
  UI_TYPE family;
  const std::type_info* mainMenu;
  const std::type_info* gameplay;
  const std::type_info* pause;
  const std::type_info* retry;
  const std::type_info* completed;
  const std::type_info* failed;
  const char* pauseLine;
  const char* completedEnter;
  const char* completedExit;
};

// The texts are compared character for character with what the panels log, so their differences in
// spelling and capitals between families are intended to stay. Changing a panel's message means
// changing its row.
const FamilyCase kFamilies[] = {
    {UI_TYPE::Runner, &typeid(MainMenuPanel), &typeid(GamePlayPanel), &typeid(PausePanel), &typeid(RetryPanel),
     &typeid(LevelCompletedPanel), &typeid(LevelFailedPanel), "Pause panel ise activated",
     "Level completed panel is activated", "Level completed panel is deactivated"},
    {UI_TYPE::Race, &typeid(RaceMainMenu), &typeid(RaceGamePlay), &typeid(RacePauseMenu), &typeid(RaceRetryPanel),
     &typeid(RaceLevelCompleted), &typeid(RaceLevelFailed), "Pause panel is activated", "Level Completed is activated",
     "Level completed is deactivated"},
    {UI_TYPE::Casual, &typeid(CasualMainMenu), &typeid(CasualGamePlay), &typeid(CasualPausePanel),
     &typeid(CasualRetryPanel), &typeid(CasualLevelCompleted), &typeid(CasualLevelFailed), "Pause panel is activated",
     "Level completed panel is activated", "Level completed panel is deactivated"},
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter. Without
// it a failure would show the raw bytes of the struct.
void PrintTo(const FamilyCase& f, std::ostream* os) { *os << static_cast<int>(f.family); }

// Type of every active screen panel (a direct child of the canvas; sub-panels excluded).
template <class Family>
std::vector<const std::type_info*> Shown(engine::Scene& scene) {
  std::vector<const std::type_info*> out;
  // The search is called without true, so it returns active panels only. The canvas test on the
  // parent drops sub-panels such as the settings, and typeid on the dereferenced pointer gives the
  // concrete class.
  for (Family* p : scene.FindObjectsOfType<Family>())
    if (p->transform().parent() && p->transform().parent()->gameObject().template GetComponent<engine::ui::Canvas>())
      out.push_back(&typeid(*p));
  return out;
}

class PanelFamilyTest : public ShellTest, public ::testing::WithParamInterface<FamilyCase> {
 protected:
  // Searches the bases of all three families, so a panel of a wrong family showing beside the
  // right one makes the count 2 and fails the test.
  std::vector<const std::type_info*> ShownPanels() {
    auto r = Shown<RunnerPanel>(*scene_);
    auto a = Shown<RacePanel>(*scene_);
    auto c = Shown<CasualPanel>(*scene_);
    r.insert(r.end(), a.begin(), a.end());
    r.insert(r.end(), c.begin(), c.end());
    return r;
  }
  // Counts hidden panels and sub-panels too, unlike ShownPanels.
  size_t AllPanels() {
    return scene_->FindObjectsOfType<RunnerPanel>(true).size() + scene_->FindObjectsOfType<RacePanel>(true).size() +
           scene_->FindObjectsOfType<CasualPanel>(true).size();
  }
};

TEST_P(PanelFamilyTest, OnlyTheChosenFamilyExistsAndFollowsTheStates) {
  const FamilyCase& f = GetParam();
  ShellSceneOptions o;
  o.family = f.family;
  ShellScene s = BuildShellScene(*scene_, o);
  EXPECT_EQ(s.uiManager->panelCount(), 6u);
  EXPECT_TRUE(ShownPanels().empty());  // all hidden after the wake
  // Only this family's classes exist (the admin panel is a Runner-based debug panel that
  // every family's gameplay panel holds).
  const size_t admin = 1;
  // The total equals the family's own count only if the other bases contribute nothing. For Race
  // and Casual one extra is allowed for the admin panel, while for Runner it is already within the
  // family's count.
  switch (f.family) {
    case UI_TYPE::Runner: EXPECT_EQ(AllPanels(), scene_->FindObjectsOfType<RunnerPanel>(true).size()); break;
    case UI_TYPE::Race: EXPECT_EQ(AllPanels(), scene_->FindObjectsOfType<RacePanel>(true).size() + admin); break;
    case UI_TYPE::Casual: EXPECT_EQ(AllPanels(), scene_->FindObjectsOfType<CasualPanel>(true).size() + admin); break;
  }
  scene_->RunFrames(1);
  StateMachine& machine = s.gameManager->stateMachine();
  // The jumps skip the game's usual order, since only the match between state and panel is tested.
  // The last step returns to play, which is why the log check below begins with the gameplay panel
  // being hidden.
  const std::pair<State*, const std::type_info*> steps[] = {
      {MainMenuState::Instance, f.mainMenu},  {GamePlayState::Instance, f.gameplay},
      {PauseState::Instance, f.pause},        {RetryState::Instance, f.retry},
      {LevelSuccessState::Instance, f.completed}, {LevelFailedState::Instance, f.failed},
      {GamePlayState::Instance, f.gameplay}};
  for (auto [state, panel] : steps) {
    machine.SetState(state);
    auto shown = ShownPanels();
    ASSERT_EQ(shown.size(), 1u) << panel->name();
    // The type_info objects are compared, not their addresses, which the language does not promise
    // to be unique for a type.
    EXPECT_EQ(*shown[0], *panel);
  }
  ClearLog();
  machine.SetState(PauseState::Instance);
  machine.SetState(LevelSuccessState::Instance);
  machine.SetState(MainMenuState::Instance);
  // The old screen hides (and says so) before the new one shows.
  EXPECT_EQ(Lines("UI: "), (std::vector<std::string>{
                               "UI: Gameplay panel is deactivated", std::string("UI: ") + f.pauseLine,
                               "UI: Pause panel is deactivated", std::string("UI: ") + f.completedEnter,
                               std::string("UI: ") + f.completedExit, "UI: Main Menu panel is activated"}));
}

TEST_P(PanelFamilyTest, LevelFailedLinesWithTheUIChannelOff) {
  const FamilyCase& f = GetParam();
  ShellSceneOptions o;
  o.family = f.family;
  ShellScene s = BuildShellScene(*scene_, o);
  scene_->RunFrames(1);
  s.debugManager->UIDebug = false;
  ClearLog();
  s.gameManager->stateMachine().SetState(LevelFailedState::Instance);
  EXPECT_TRUE(Lines("UI: ").empty());
  // The Casual panel writes this line without the UI channel, so it appears even with the channel
  // off and has no "UI: " prefix. The other two families stay silent.
  EXPECT_EQ(Lines("Level failed is activated").size(), f.family == UI_TYPE::Casual ? 1u : 0u);
}

// The family's name becomes the suffix of the test name, so it must be unique and hold only
// letters, digits or underscores. The lookup result is dereferenced, so every row needs a
// registered family.
INSTANTIATE_TEST_SUITE_P(Families, PanelFamilyTest, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(FindPanelFamily(info.param.family)->name); });

// The table above names what each family's panels say: it has a row for every family.
TEST(PanelFamilyCases, EveryRegisteredFamilyHasItsRow) {
  // This is the reverse check: a family added to the registry without a row in the table would
  // otherwise go untested in silence.
  for (const PanelFamily& family : PanelFamilies())
    EXPECT_TRUE(std::any_of(std::begin(kFamilies), std::end(kFamilies),
                            [&](const FamilyCase& c) { return c.family == family.type; }))
        << family.name;
}

}  // namespace
