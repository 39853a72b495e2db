// The level number a player sees and the best result kept per level.
#include "shell/game_progress.h"

#include <gtest/gtest.h>

#include "engine/runtime/engine.h"
#include "engine/io/settings_store.h"
#include "shell/settings_access.h"

namespace {
struct Progress : testing::Test {
  std::shared_ptr<engine::MemorySettingsStore> store = std::make_shared<engine::MemorySettingsStore>();
  void SetUp() override {
    engine::ResetEngineStatics();
    engine::Settings::SetCurrent(store);
  }
  void TearDown() override { engine::ResetEngineStatics(); }
};
}  // namespace

TEST_F(Progress, TheLevelNumberKeepsCountingWhenTheListLoops) {
  // Moves through a list of 3: (level id reached, number shown).
  const std::pair<int, int> steps[] = {{1, 1}, {1, 1}, {2, 2}, {3, 3}, {1, 4}, {2, 5}, {2, 5},
                                       {1, 4},  // previous
                                       {3, 3},  // previous from the first wraps to the last
                                       {2, 2}};
  for (const auto& [id, shown] : steps) EXPECT_EQ(game_progress::LevelNumber(id, 3), shown) << "at level " << id;
  // A jump (the first level again from the debug panel) starts over from the level's id.
  EXPECT_EQ(game_progress::LevelNumber(1, 3), 1);
  // The level manager's own key is not touched.
  EXPECT_FALSE(store->HasKey("level"));
}

TEST_F(Progress, StarsFollowTheShareToppledAndTheStackLeftOver) {
  struct Case {
    int laid, toppled, leftover, stars, score;
  } cases[] = {
      {40, 40, 12, 3, 460}, {40, 39, 10, 3, 440}, {40, 40, 9, 2, 445}, {40, 32, 30, 2, 470},
      {40, 31, 30, 1, 460}, {0, 0, 5, 1, 25},
  };
  for (const Case& c : cases) {
    const game_progress::Result r{c.laid, c.toppled, c.leftover};
    EXPECT_EQ(r.stars(), c.stars) << c.laid << " " << c.toppled << " " << c.leftover;
    EXPECT_EQ(r.score(), c.score);
  }
}

TEST_F(Progress, TheBestResultIsKeptPerLevelAndOnlyBeaten) {
  EXPECT_TRUE(game_progress::RecordBest(2, {40, 30, 5}));
  EXPECT_FALSE(game_progress::RecordBest(2, {40, 30, 5}));  // equal is no record
  EXPECT_FALSE(game_progress::RecordBest(2, {40, 20, 0}));
  EXPECT_EQ(shell::GetSettingsInt(game_progress::BestScoreKey(2)), 325);
  EXPECT_TRUE(game_progress::RecordBest(2, {40, 40, 12}));
  EXPECT_EQ(shell::GetSettingsInt(game_progress::BestStarsKey(2)), 3);
  EXPECT_FALSE(shell::HasSettingsKey(game_progress::BestScoreKey(1)));
}

// A level's own rule counts what is left or the score; the best stars and the best score
// are each kept at their maximum, so a higher score with fewer stars keeps the stars.
TEST_F(Progress, ALevelsStarRuleDecidesAndBestStarsAndScoreKeepTheirOwnMaxima) {
  using By = game_progress::StarRule::By;
  struct Case {
    game_progress::StarRule rule;
    game_progress::Result result;
    int stars;
  } cases[] = {
      {{By::Left, 20, 40}, {50, 50, 19}, 1}, {{By::Left, 20, 40}, {50, 50, 20}, 2},
      {{By::Left, 20, 40}, {50, 10, 40}, 3},  // the rule looks at what is left only
      {{By::Score, 500, 700}, {50, 50, 0}, 2}, {{By::Score, 500, 700}, {50, 50, 40}, 3},
      {{By::Score, 500, 700}, {40, 40, 10}, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result.stars(c.rule), c.stars) << c.result.score();

  const game_progress::StarRule rule{By::Left, 20, 40};
  EXPECT_TRUE(game_progress::RecordBest(3, {30, 30, 45}, rule));   // 3 stars, score 525
  EXPECT_TRUE(game_progress::RecordBest(3, {80, 80, 10}, rule));   // 1 star, score 850
  EXPECT_EQ(shell::GetSettingsInt(game_progress::BestStarsKey(3)), 3);
  EXPECT_EQ(shell::GetSettingsInt(game_progress::BestScoreKey(3)), 850);
  EXPECT_FALSE(game_progress::RecordBest(3, {10, 10, 50}, rule));  // 3 stars again, lower score
  EXPECT_EQ(shell::GetSettingsInt(game_progress::BestScoreKey(3)), 850);
}
