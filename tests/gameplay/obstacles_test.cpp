// Obstacle motions and their reactions to the player.
#include <glm/geometric.hpp>

#include "engine/runtime/math.h"
#include "engine/physics/physics.h"
#include "engine/tween/tweens.h"
#include "gameplay/doors.h"
#include "gameplay/hazard_pace.h"
#include "gameplay/obstacles.h"
#include "shell/player_options.h"
#include "gameplay/path_walker.h"
#include "gameplay_test_support.h"

using engine::Vec3;
using namespace gameplay::templates;
namespace tw = engine::tween;

namespace {

// Signed angle in (-180, 180] of an angle read back in [0, 360).
float Signed(float degrees) { return engine::DeltaAngle(0, degrees); }

// The level's own layout comes from PlainLevel; the obstacle is the sole thing added. Tests that
// only watch its motion place it at 100 and never press, so the runner does not reach it.
LevelDesc WithObstacle(ObstacleAt o, int start = 20) {
  LevelDesc desc = PlainLevel(start);
  desc.obstacles = {o};
  return desc;
}

}  // namespace

TEST(Obstacles, TheSwingGoesOutAndBackForever) {
  ObstacleAt o;
  o.at = 100;
  // One second out from -45 to 45 and two seconds back make a cycle of three seconds, both ways
  // linear.
  o.swing = {-45, 45, 1, 2, tw::Ease::Linear, tw::Ease::Linear};
  GameplayWorld w(WithObstacle(o));
  auto* swing = w.scene().FindObjectOfType<Obstacle>();
  ASSERT_NE(swing, nullptr);
  w.Play();
  auto angle = [&] { return Signed(swing->transform().localEulerAngles().z); };
  EXPECT_NEAR(angle(), -45, 0.5f);
  const double t0 = engine::Time::time();
  // Waits for a moment counted from t0 rather than for a span, so frame rounding does not add up
  // from sample to sample. The 1e-4 keeps a tiny floating-point shortfall from costing an extra
  // frame.
  auto at = [&](double t) { w.RunUntil([&] { return engine::Time::time() - t0 >= t - 1e-4; }, 10); };
  struct Sample {
    double t;
    float angle;
  };
  // On the way back, t = 2.0 is half of the two seconds, hence 0. The samples at 3.5 and 4.0 fall
  // in the second cycle and show that the motion starts over.
  for (Sample s : {Sample{0.5, 0}, Sample{1.0, 45}, Sample{2.0, 0}, Sample{3.0, -45}, Sample{3.5, 0}, Sample{4.0, 45}}) {
    at(s.t);
    EXPECT_NEAR(angle(), s.angle, 1.5f) << s.t;
  }
}

TEST(Obstacles, EveryGameplayEntryRestartsTheSwingInPlaceOfTheRunningOne) {
  ObstacleAt o;
  o.at = 100;
  o.swing = {-45, 45, 1, 2, tw::Ease::Linear, tw::Ease::Linear};
  GameplayWorld w(WithObstacle(o));
  auto* swing = w.scene().FindObjectOfType<Obstacle>();
  ASSERT_NE(swing, nullptr);
  w.Play();
  w.Run(0.75f);
  const float before = Signed(swing->transform().localEulerAngles().z);
  EXPECT_GT(before, 0);  // on its way out
  auto& tweens = tw::SystemOf(w.scene());
  const int running = tweens.ActiveCount();
  // A pause and a resume enter gameplay again (twice): the swing starts over from its first
  // position, and only the new one moves it (the old one, 0.75 s ahead, would show).
  ASSERT_TRUE(w.shell().Tap(shell_buttons::kPause));
  ASSERT_TRUE(w.shell().Tap(shell_buttons::kResume));
  EXPECT_NEAR(Signed(swing->transform().localEulerAngles().z), -45, 0.5f);
  const double t0 = engine::Time::time();
  for (auto [t, angle] : {std::pair{1.0, 45.0f}, {2.0, 0.0f}, {3.0, -45.0f}}) {
    w.RunUntil([&] { return engine::Time::time() - t0 >= t - 1e-4; }, 10);
    EXPECT_NEAR(Signed(swing->transform().localEulerAngles().z), angle, 2.0f) << t;
  }
  EXPECT_LE(tweens.ActiveCount(), running) << "the stopped swing still runs";
}

TEST(Obstacles, TheScriptedMovesSkipIndicesWithoutADurationOrAnEase) {
  ObstacleAt o;
  o.at = 100;
  o.kind = ObstacleAt::Block;
  // Index 2 has a target and an ease but no duration, so it is left out and the sequence lasts 0.5
  // + 0.5 = 1 second.
  o.block.targetVectors = {{2, 1.5f, 0}, {2, 1.5f, 4}, {-9, 9, 9}};
  o.block.durations = {0.5f, 0.5f};
  o.block.eases = {tw::Ease::Linear, tw::Ease::Linear, tw::Ease::Linear};
  GameplayWorld w(WithObstacle(o));
  auto* block = w.scene().FindObjectOfType<StableObstacle>();
  ASSERT_NE(block, nullptr);
  w.Play();
  EXPECT_NEAR(block->_sequence.Duration(), 1.0f, 1e-4);
  // At 60 frames a second, i == 29 ends the first half second and i == 59 the second. 150 frames
  // make two and a half loops, enough for a third move to show if there were one.
  for (int i = 0; i < 150; ++i) {
    w.scene().RunFrames(1);
    if (i == 29) {
      EXPECT_NEAR(glm::distance(block->transform().localPosition(), Vec3{2, 1.5f, 0}), 0, 0.1f);
    }
    if (i == 59) {
      EXPECT_NEAR(glm::distance(block->transform().localPosition(), Vec3{2, 1.5f, 4}), 0, 0.1f);
    }
  }
  // The third target is never reached: the moves loop between the first two.
  EXPECT_GT(glm::distance(block->transform().localPosition(), Vec3{-9, 9, 9}), 5);
}

TEST(Obstacles, TheRailSpinsAQuarterTurnPerSecondOnlyDuringGameplay) {
  ObstacleAt o;
  o.at = 100;
  o.kind = ObstacleAt::Slide;
  o.slide.xStartValue = 0;
  o.slide.isRail = true;
  o.slide.railRotSpeed = 90;
  GameplayWorld w(WithObstacle(o));
  auto* slide = w.scene().FindObjectOfType<RightLeftObs>();
  ASSERT_NE(slide, nullptr);
  w.Run(1);  // main menu
  EXPECT_NEAR(Signed(slide->transform().localEulerAngles().z), 0, 1e-3);
  w.Play();
  // The angle is taken once play has begun, and the check uses the difference: 90 degrees a second
  // for 0.5 s gives 45.
  const float start = slide->transform().localEulerAngles().z;
  w.Run(0.5f);
  EXPECT_NEAR(Signed(slide->transform().localEulerAngles().z - start), 45, 2);
}

TEST(Obstacles, ATouchedBlockSinksAndAClearingOneGoesTwoSecondsLater) {
  ObstacleAt o;
  o.at = 8;
  o.kind = ObstacleAt::Block;
  o.block.clearAfterTouch = true;
  GameplayWorld w(WithObstacle(o));
  auto* block = w.scene().FindObjectOfType<StableObstacle>();
  engine::Ref<engine::GameObject> object(&block->gameObject());
  w.Play();
  w.Press();
  // The tag turning to "Untagged" marks the contact, and the two seconds are counted from there.
  ASSERT_TRUE(w.RunUntil([&] { return object->CompareTag("Untagged"); }, 5));
  const double touched = engine::Time::time();
  w.Release();
  // The block is still on at 1.9 s; the further 0.2 s carries the clock past the two-second mark.
  w.RunUntil([&] { return engine::Time::time() - touched >= 1.9; }, 3);
  EXPECT_TRUE(object->activeSelf());
  EXPECT_LT(object->transform().position().y, 0);  // sinking meanwhile
  w.Run(0.2f);
  EXPECT_FALSE(object->activeSelf());

  // Touched by something that is not the player, it stays.
  ObstacleAt still = o;
  still.at = 100;
  GameplayWorld v(WithObstacle(still));
  auto* clear = v.scene().FindObjectOfType<ObstacleClear>();
  auto& probe = v.scene().CreateGameObject("Probe").AddComponent<engine::BoxCollider>();
  // The handler is called directly with a collider that was given no player tag, then the wait of
  // 2.5 s outlasts the two-second delay.
  clear->OnTriggerEnter(probe);
  v.Play();
  v.Run(2.5f);
  EXPECT_TRUE(clear->gameObject().activeSelf());
}

TEST(Obstacles, ASinkingBlockReachesYMinusFiveInThreeSeconds) {
  ObstacleAt o;
  o.at = 8;
  o.kind = ObstacleAt::Block;
  GameplayWorld w(WithObstacle(o));
  auto* block = w.scene().FindObjectOfType<StableObstacle>();
  w.Play();
  w.Press();
  ASSERT_TRUE(w.RunUntil([&] { return block->gameObject().CompareTag("Untagged"); }, 5));
  w.Release();
  // After 1.5 s the block is still above -5. Another 1.6 s makes 3.1 s, just past the end of the
  // sink, where it must rest at -5.
  w.Run(1.5f);
  EXPECT_GT(block->transform().position().y, -5);
  w.Run(1.6f);
  EXPECT_NEAR(block->transform().position().y, -5, 1e-3);
}

// The assist option, switched on in the menu before play: every moving hazard (a swing, a
// slide with its rail spin and rail move, scripted block moves with their spin, a sliding
// gate row) stands after t / kAssistPace seconds where it stood after t seconds without it;
// without it the motion is exactly as authored.
TEST(Obstacles, TheAssistSlowsEveryMovingHazardToItsPace) {
  LevelDesc desc = PlainLevel(20);
  ObstacleAt swing;
  swing.at = 100;
  swing.swing = {-45, 45, 1, 2, tw::Ease::Linear, tw::Ease::Linear};
  ObstacleAt slide;
  slide.at = 110;
  slide.kind = ObstacleAt::Slide;
  slide.slide = {3, 1.5f, true, true, 90, 2};
  ObstacleAt block;
  block.at = 120;
  block.kind = ObstacleAt::Block;
  block.block.targetVectors = {{2, 0, 0}, {0, 0, 0}};
  block.block.durations = {1, 1};
  block.block.eases = {tw::Ease::Linear, tw::Ease::Linear};
  block.block.rotationY = true;
  block.block.rotationSpeed = 60;
  desc.obstacles = {swing, slide, block};
  GateRowDesc row;
  row.at = 90;
  row.panels = {{DoorsType::Add, 5, 0, 5}};
  row.swingX = 4;
  row.swingSeconds = 1.2f;
  desc.gates = {row};

  // Local positions and rotations of the four hazards after `seconds` of play.
  auto pose = [&](bool assist, float seconds) {
    GameplayWorld w(desc);
    player_options::SetAssist(assist);
    w.Play();
    w.Run(seconds);
    std::vector<engine::Transform*> moving;
    moving.push_back(&w.scene().FindObjectOfType<Obstacle>()->transform());
    moving.push_back(&w.scene().FindObjectOfType<RightLeftObs>()->transform());
    moving.push_back(&w.scene().FindObjectOfType<StableObstacle>()->transform());
    moving.push_back(&w.scene().FindObjectOfType<DoorMov>()->transform());
    std::vector<std::pair<Vec3, engine::Quat>> out;
    for (engine::Transform* t : moving) out.emplace_back(t->localPosition(), t->localRotation());
    return out;
  };
  const float t = 0.7f;
  const auto plain = pose(false, t), assisted = pose(true, t / gameplay::kAssistPace), early = pose(true, t);
  ASSERT_EQ(plain.size(), 4u);
  for (size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(glm::distance(plain[i].first, assisted[i].first), 0.05f);
    EXPECT_GT(std::abs(glm::dot(plain[i].second, assisted[i].second)), 0.9995f);
    // And it is slower, not merely the same: at the same moment it has not got as far.
    const bool moved = glm::distance(plain[i].first, early[i].first) > 0.05f ||
                       std::abs(glm::dot(plain[i].second, early[i].second)) < 0.9995f;
    EXPECT_TRUE(moved);
  }
  // The bot's course model plays the same pace; without the assist it is the authored one.
  const LevelDesc paced = gameplay::Paced(desc, gameplay::kAssistPace);
  EXPECT_FLOAT_EQ(paced.obstacles[0].swing.returnSpeed, 2 / gameplay::kAssistPace);
  EXPECT_FLOAT_EQ(paced.obstacles[1].slide.railRotSpeed, 90 * gameplay::kAssistPace);
  EXPECT_FLOAT_EQ(paced.obstacles[2].block.durations[1], 1 / gameplay::kAssistPace);
  EXPECT_FLOAT_EQ(paced.gates[0].swingSeconds, 1.2f / gameplay::kAssistPace);
  EXPECT_EQ(gameplay::Paced(desc, 1).obstacles[1].slide.speed, 1.5f);
}
