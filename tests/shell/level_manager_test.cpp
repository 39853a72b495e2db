/*
 * Runs the level manager on lists of empty levels and checks which level becomes current, what is
 * stored under "level" and what is logged. Each test builds the list, alters entries or the store
 * if needed, and only then calls the manager's awake step, which picks the first level from both.
 * Later moves come from direct calls or from raising the static button events. Handlers on the
 * level events write log lines too, so one list shows events, analytics and level lines in their
 * order.
 */
#include "shell/vortan_level_manager.h"

#include "engine/io/settings_store.h"
#include "shell/ui_input_manager.h"
#include "shell_test_support.h"

namespace {

class LevelManagerTest : public ShellTest {
 protected:
  // Gives count levels, "L1" up to "L" plus count, whose content does nothing; 0 gives an empty
  // list. The awake step is left to the caller, so a test can still damage entries first. The
  // handlers are in place before it, which is how the start-up test can show that no start event
  // is raised.
  VortanLevelManager& Make(int count) {
    auto& m = scene_->CreateGameObject("Levels").AddComponent<VortanLevelManager>();
    for (int i = 1; i <= count; ++i)
      m.AddLevel(engine::Template("L" + std::to_string(i), [](engine::GameObject&) {}));
    VortanLevelManager::On_LevelStarted.Add(this, [] { engine::Log::Info("event started"); });
    VortanLevelManager::On_LevelFailed.Add(this, [] { engine::Log::Info("event failed"); });
    VortanLevelManager::On_LevelCompleted.Add(this, [] { engine::Log::Info("event completed"); });
    return m;
  }
  // -1 tells an absent key from a real level, since positions begin at 1.
  int Stored() { return engine::Settings::Current().GetInt("level", -1); }
  std::string LevelName(VortanLevelManager& m) {
    return m.currentLevelObject ? m.currentLevelObject->name() : std::string("<none>");
  }
};

TEST_F(LevelManagerTest, StartUpLevelFromTheStore) {
  struct Case {
    int stored;  // 0: absent
    int created;
    bool warns;
  };
  // With five levels, an absent key quietly means level 1 and 5 is the last value accepted. 6 and
  // -2 fall outside 1 to 5, so both warn and start at level 1.
  const Case cases[] = {{0, 1, false}, {3, 3, false}, {5, 5, false}, {6, 1, true}, {-2, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // Starting over empties the store, so no case reads the level that the case before it left
    // there.
    Restart();
    if (c.stored) engine::Settings::Current().SetInt("level", c.stored);
    auto& m = Make(5);
    ClearLog();
    m.AwakeVortanLevelManager();
    EXPECT_EQ(m.currentLevel->levelId, c.created);
    EXPECT_EQ(LevelName(m), "L" + std::to_string(c.created) + "(Clone)");
    // The level actually created is written back, so a stored 6 has become 1 and the warning would
    // not return at the next start.
    EXPECT_EQ(Stored(), c.created);
    std::vector<std::string> expected;
    if (c.warns)
      expected.push_back("W: VortanLevelManager: stored \"level\" " + std::to_string(c.stored) +
                         " is outside 1 to 5; starting at level 1");
    expected.push_back("analytics started " + std::to_string(c.created));
    expected.push_back("TESSARO Level start :" + std::to_string(c.created));
    EXPECT_EQ(Lines(), expected);  // no level-start event at start-up
  }
}

TEST_F(LevelManagerTest, NextAndPreviousWrapAround) {
  engine::Settings::Current().SetInt("level", 3);
  auto& m = Make(3);
  m.AwakeVortanLevelManager();
  ClearLog();
  // From 3 of 3 the next level is 1, and the previous step from 1 leads back to 3. Each move
  // raises the event first and then logs the analytics and level lines.
  m.SetNextLevel();
  EXPECT_EQ(m.currentLevel->levelId, 1);
  EXPECT_EQ(Stored(), 1);
  UIInputManager::On_PreLevelButton.Invoke();  // the private previous-level step
  EXPECT_EQ(m.currentLevel->levelId, 3);
  EXPECT_EQ(Stored(), 3);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"event started", "analytics started 1", "TESSARO Level start :1",
                                               "event started", "analytics started 3", "TESSARO Level start :3"}));
  // The old content goes at the end of the frame; one level remains.
  scene_->RunFrames(1);
  // The two roots are the "Levels" object and the current level's object. A third would mean that
  // an old level was left behind.
  EXPECT_EQ(scene_->roots().size(), 2u);
}

TEST_F(LevelManagerTest, SingleLevelListRecreatesThatLevel) {
  auto& m = Make(1);
  m.AwakeVortanLevelManager();
  // The level id is 1 before and after, so it cannot show a rebuild. This reference can: it turns
  // false once the first object is destroyed, while currentLevelObject refers to a new one.
  engine::Ref<engine::GameObject> first = m.currentLevelObject;
  m.SetNextLevel();
  UIInputManager::On_PreLevelButton.Invoke();
  EXPECT_EQ(m.currentLevel->levelId, 1);
  scene_->RunFrames(1);
  EXPECT_FALSE(first);
  EXPECT_TRUE(m.currentLevelObject);
}

TEST_F(LevelManagerTest, FailAndSuccessOncePerAttemptAndRestartClearsBoth) {
  auto& m = Make(2);
  m.AwakeVortanLevelManager();
  ClearLog();
  // The second call adds no line, because the level is already marked as failed. Success has its
  // own flag, so it still reports once after the failure.
  m.Fail();
  m.Fail();
  m.Success();  // independent of the failed flag
  m.Success();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"event failed", "analytics failed 1", "TESSARO Level failed :1",
                                               "event completed", "analytics completed 1",
                                               "TESSARO Level completed :1"}));
  m.RestartLevel();
  EXPECT_FALSE(m.currentLevel->IsLevelFailed);
  EXPECT_FALSE(m.currentLevel->IsLevelCompleted);
  ClearLog();
  // This call reports again only because the restart cleared the failed flag; without that it
  // would stay silent like the second Fail above.
  m.Fail();
  EXPECT_EQ(Lines("TESSARO"), std::vector<std::string>{"TESSARO Level failed :1"});
}

TEST_F(LevelManagerTest, ResetGoesToTheFirstLevel) {
  // Starting at level 2 makes the reset a visible change; from level 1 the id and the stored value
  // would be the same before and after.
  engine::Settings::Current().SetInt("level", 2);
  auto& m = Make(3);
  m.AwakeVortanLevelManager();
  ClearLog();
  UIInputManager::On_ResetLevelButton.Invoke();
  EXPECT_EQ(m.currentLevel->levelId, 1);
  EXPECT_EQ(Stored(), 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"event started", "analytics started 1", "TESSARO Level start :1"}));
}

// Stand-ins hold the places of broken level files: they keep every other level's number and
// the stored level, and play moves past them in the direction it was going.
TEST_F(LevelManagerTest, StandInsKeepTheirPlacesAndAreSkipped) {
  engine::Settings::Current().SetInt("level", 3);
  // Indexes start at 0 and level numbers at 1, so these are levels 2 and 4, which leaves 1, 3 and
  // 5 to play. The moves below run 3, 5, 1, 3, 1, 5, 3.
  auto& m = Make(5);
  m.levels[1]->standIn = "two.json: /gates: must be a list";
  m.levels[3]->standIn = "four.json: not valid JSON";
  m.AwakeVortanLevelManager();
  EXPECT_EQ(LevelName(m), "L3(Clone)");
  EXPECT_EQ(Stored(), 3);
  ClearLog();
  m.SetNextLevel();
  EXPECT_EQ(m.currentLevel->levelId, 5);
  EXPECT_EQ(Stored(), 5);
  m.SetNextLevel();  // wraps to 1
  m.SetNextLevel();
  EXPECT_EQ(m.currentLevel->levelId, 3);
  UIInputManager::On_PreLevelButton.Invoke();
  EXPECT_EQ(m.currentLevel->levelId, 1);
  UIInputManager::On_PreLevelButton.Invoke();  // wraps to 5
  UIInputManager::On_PreLevelButton.Invoke();
  EXPECT_EQ(LevelName(m), "L3(Clone)");
  EXPECT_EQ(Stored(), 3);
  EXPECT_EQ(Lines("W: "), (std::vector<std::string>{
                              "W: VortanLevelManager: level 4 is skipped: four.json: not valid JSON",
                              "W: VortanLevelManager: level 2 is skipped: two.json: /gates: must be a list",
                              "W: VortanLevelManager: level 2 is skipped: two.json: /gates: must be a list",
                              "W: VortanLevelManager: level 4 is skipped: four.json: not valid JSON"}));
  EXPECT_EQ(Lines("TESSARO"), (std::vector<std::string>{"TESSARO Level start :5", "TESSARO Level start :1",
                                                        "TESSARO Level start :3", "TESSARO Level start :1",
                                                        "TESSARO Level start :5", "TESSARO Level start :3"}));
}

TEST_F(LevelManagerTest, AStoredStandInMovesOnAndOnlyStandInsPlayThemselves) {
  struct Case {
    std::vector<int> standIns;
    int stored, created;
    int reset;  // what the reset button creates
  };
  const Case cases[] = {{{2}, 2, 3, 1}, {{1, 2}, 0, 3, 3}, {{3}, 3, 1, 1}, {{1, 2, 3}, 2, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Restart();
    if (c.stored) engine::Settings::Current().SetInt("level", c.stored);
    auto& m = Make(3);
    // The marks have to be set before the awake step, which already chooses a level by them.
    for (int k : c.standIns) m.levels[static_cast<size_t>(k - 1)]->standIn = "broken";
    m.AwakeVortanLevelManager();
    EXPECT_EQ(m.currentLevel->levelId, c.created);
    EXPECT_EQ(LevelName(m), "L" + std::to_string(c.created) + "(Clone)");
    EXPECT_EQ(Stored(), c.created);
    m.ResetLevels();
    EXPECT_EQ(m.currentLevel->levelId, c.reset);
    m.RestartLevel();
    EXPECT_EQ(m.currentLevel->levelId, c.reset);
  }
}

TEST_F(LevelManagerTest, EmptyListIsAConfigurationErrorNotACrash) {
  auto& m = Make(0);
  ClearLog();
  // The error is logged here once. The six calls that follow must neither repeat it nor raise a
  // level event, as either would add a line.
  m.AwakeVortanLevelManager();
  m.SetNextLevel();
  m.RestartLevel();
  m.ResetLevels();
  m.Fail();
  m.Success();
  UIInputManager::On_PreLevelButton.Invoke();
  EXPECT_FALSE(m.currentLevelObject);
  EXPECT_EQ(Lines(), std::vector<std::string>{
                         "E: VortanLevelManager: the level list (levels) is empty; the game runs without a level"});
}

TEST_F(LevelManagerTest, BrokenEntriesAreReportedAndSkipped) {
  auto& m = Make(3);
  m.levels[1].reset();                  // a hole in the list
  m.levels[2]->levelPrefab = engine::Template();  // a level without content
  m.levels[0]->levelId = 7;             // ignored: lookups go by position
  ClearLog();
  // Start-up goes through all three altered entries with one error and one warning in total, and
  // still creates a level from the first.
  m.AwakeVortanLevelManager();
  EXPECT_EQ(Lines("E: ").size(), 1u);
  EXPECT_EQ(Lines("W: ").size(), 1u);
  EXPECT_TRUE(m.currentLevelObject);
  ClearLog();
  // The step is taken from the level's own id, 7, not from its place in the list. 7 - 1 = 6 is
  // past the 3 entries, so nothing is found and currentLevel becomes null.
  UIInputManager::On_PreLevelButton.Invoke();  // from "7": to 6, a position that does not exist
  EXPECT_FALSE(m.currentLevel);
  // Without a current level, neither the next step nor Fail logs an error, so the one about
  // position 6 remains the only one.
  m.SetNextLevel();
  m.Fail();
  EXPECT_EQ(Lines("E: "), std::vector<std::string>{"E: VortanLevelManager: no level at position 6 of 3 in levels"});
}

}  // namespace
