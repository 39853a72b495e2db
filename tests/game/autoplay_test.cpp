#include "tools/autoplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/runtime/log.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/io/temp_dir.h"
#include "framework/startup.h"
#include "level/autoplay_course.h"
#include "game/game_scene.h"
#include "game_test_support.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_move_controller.h"
#include "ui/panel_screens.h"
#include "shell/game_states.h"

namespace {

using topple::autoplay::Course;

struct AutoplayTest : testing::Test {
  engine::ScopedLogCapture log;
  std::string src = std::getenv("TOPPLE_SOURCE_DIR");
  void SetUp() override { engine::ResetEngineStatics(); }
  void TearDown() override { engine::ResetEngineStatics(); }
};

// A level with a moving piece of every kind, swinging gate row included.
const char* kMovers = R"({
  "name": "Movers",
  "startDominoes": 30,
  "path": { "points": [[0, 0, 0], [0, 0, 80], [30, 0, 140], [30, 0, 260]], "width": 10 },
  "gates": [ { "at": 40, "op": "Add", "count": 5, "beside": { "op": "Multiply", "count": 2 }, "side": "left",
               "swingX": 5, "swingDuration": 1.3 } ],
  "obstacles": [
    { "at": 60, "kind": "swing", "from": -50, "to": 30, "duration": 1.2, "returnDuration": 0.8, "side": 1 },
    { "at": 110, "kind": "slide", "x": 3.5, "duration": 1.1, "spin": 120 },
    { "at": 150, "kind": "block", "moves": [ { "to": [3, 0, 2], "duration": 0.8 }, { "to": [-3, 1, -1], "duration": 0.6 } ],
      "spin": 90 }
  ],
  "finishAt": 230
})";

}  // namespace

// The bot's picture of every moving piece matches where the level really puts it, frame by
// frame over several periods, timed from the frame the gameplay state was entered.
TEST_F(AutoplayTest, TheCourseModelFollowsTheLevelsMotions) {
  auto level = topple::ParseLevel(kMovers, "movers.json");
  ASSERT_TRUE(level.level) << level.error;
  engine::Scene scene;
  KelvoStandardUtils::NeloFramework::BeforeFirstSceneLoad();
  topple::GameSceneOptions o;
  o.levels = std::vector<topple::LevelLoadResult>{level};
  o.assetsDir = src + "/assets";
  ShellScene shell = topple::BuildGameScene(scene, o);
  scene.Step(1.0f / 60);
  const Course course(topple::ToLevelDesc(*level.level));
  ASSERT_EQ(course.hazards().size(), 3u);
  shell.Tap(shell_buttons::kPlay);
  ASSERT_EQ(shell.gameManager->stateMachine().currentState(), GamePlayState::Instance);
  // Tap ran the entering frame last: its time is the motions' start.
  const double start = engine::Time::time();
  // Where a piece is in the frame of its root's place on the path.
  // The across-the-track half size of a box turned by its own angle about `axis`.
  auto across = [&](const char* piece, int axis, float half1, float half2) {
    const engine::Vec3 e = scene.Find(piece)->transform().localEulerAngles();
    const float a = glm::radians(axis == 2 ? e.z : e.y);
    return half1 * std::abs(std::cos(a)) + half2 * std::abs(std::sin(a));
  };
  auto local = [&](const char* root, const char* piece) {
    std::function<engine::Transform*(engine::Transform&)> find = [&](engine::Transform& t) -> engine::Transform* {
      if (t.gameObject().name() == piece) return &t;
      for (engine::Transform* c : t.children())
        if (engine::Transform* f = find(*c)) return f;
      return nullptr;
    };
    engine::GameObject* r = scene.Find(root);
    engine::Transform* p = r ? find(r->transform()) : nullptr;
    return p ? r->transform().InverseTransformPoint(p->position()) : engine::Vec3{1e9, 0, 0};
  };
  for (int frame = 0; frame < 300; ++frame) {
    scene.Step(1.0f / 60);
    const double u = engine::Time::time() - start;
    SCOPED_TRACE("u = " + std::to_string(u));
    const engine::Vec3 hammer = local("SwingObstacle", "Hammer");
    const topple::autoplay::Box swing = course.hazards()[0].BoxAt(u);
    EXPECT_NEAR(hammer.x + 1, swing.centre.x, 0.05);  // the root stands 1 to the right
    EXPECT_NEAR(hammer.y, swing.centre.y, 0.05);
    const engine::Vec3 slider = local("SlideObstacle", "Slider");
    const engine::Vec3 block = local("BlockObstacle", "Block");
    const topple::autoplay::Box b = course.hazards()[2].BoxAt(u);
    EXPECT_NEAR(slider.x, course.hazards()[1].BoxAt(u).centre.x, 0.05);
    EXPECT_NEAR(across("Slider", 2, 1.5f, 1.5f), course.hazards()[1].BoxAt(u).half.x, 0.06);
    EXPECT_NEAR(across("Block", 1, 2, 1), b.half.x, 0.06);

    EXPECT_NEAR(block.x, b.centre.x, 0.05);
    EXPECT_NEAR(block.y, b.centre.y, 0.05);
    EXPECT_NEAR(block.z, b.centre.z, 0.05);
    EXPECT_NEAR(local("GateRow", "Doors").x, course.gates()[0].OffsetAt(u), 0.05);
    if (HasFailure()) break;
  }
}

// The bot's time limit covers a held run, every wait and the chain's fall, and grows with
// the level: a level of a thousand dominoes gets well over the 350 s of game time it needs.
TEST(AutoplayCourseTest, TheTimeLimitScalesWithTheLevel) {
  gameplay::templates::LevelDesc level;
  level.path = {{0, 0, 0}, {0, 0, 5030}};
  level.finishAt = 5010;
  const double thousand = Course(level).TimeLimit();
  EXPECT_GT(thousand, 5010 / 20.0 + 0.1 * 1000 + 10);
  level.path = {{0, 0, 0}, {0, 0, 230}};
  level.finishAt = 210;
  const double short_ = Course(level).TimeLimit();
  EXPECT_GT(short_, 210 / 20.0 + 0.1 * 42 + 10);
  EXPECT_LT(short_, thousand / 5);
}

// Without --debug the player's HUD has no level panel, and neither has the bot's: a level it
// fails once it tries again through the failed panel, and completes.
TEST(AutoplayRetry, ALevelFailedOnceIsTriedAgainAndCompletedWithoutTheLevelPanel) {
  GameWorld w(UI_TYPE::Casual);
  const std::string file = w.src + "/levels/01_first_steps.json";
  auto catalog = std::make_shared<topple::LevelCatalog>();
  catalog->levels.push_back(topple::LoadLevelFile(file));
  ASSERT_TRUE(catalog->levels[0].level);
  auto& bot = w.scene->CreateGameObject("AutoPlayer").AddComponent<topple::AutoPlayer>();
  bot.shell = w.shell;
  bot.catalog = catalog;
  bot.count = 1;
  bool failed = false;
  int failLines = 0;
  for (int frame = 0; frame < 60 * 120 && !bot.done(); ++frame) {
    w.scene->Step(1.0f / 60);
    ASSERT_EQ(w.shell.FindButton(shell_buttons::kAdmin), nullptr) << "frame " << frame;
    AdminPanel* admin = w.scene->FindObjectOfType<AdminPanel>();
    ASSERT_FALSE(admin && admin->gameObject().activeInHierarchy()) << "frame " << frame;
    // The first run ends 30 units in, as an obstacle's hit would end it.
    PathWalker* walker = PlayerMoveController::Instance() ? PlayerMoveController::Instance()->pathFollower.get() : nullptr;
    if (!failed && walker && walker->distanceTravelled > 30) {
      failed = true;
      w.shell.levelManager->Fail();
    }
  }
  ASSERT_TRUE(bot.done());
  ASSERT_EQ(bot.records().size(), 1u);
  const topple::LevelRecord& r = bot.records()[0];
  EXPECT_EQ(r.result, "completed");
  EXPECT_GT(r.laid, 30) << "the record is the second, whole run's";
  EXPECT_EQ(r.fallen, r.laid);
  for (const std::string& line : w.log->Texts()) failLines += line == "TESSARO Level failed :1";
  EXPECT_EQ(failLines, 1);
  EXPECT_TRUE(w.log->Contains("autoplay: level 1 failed, trying again (1 of 2)"));
  EXPECT_EQ(w.shell.levelManager->currentLevel->levelId, 1);
}
