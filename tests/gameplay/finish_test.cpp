// The finish sequence, a pause in the middle of a run, and the test level end to end.
#include <glm/geometric.hpp>

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "engine/scene/renderers.h"
#include "engine/tween/tweens.h"
#include "gameplay/camera_brain.h"
#include "gameplay/domino.h"
#include "gameplay/finish_brain.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_base.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay_test_support.h"
#include "shell/game_states.h"

using engine::Vec3;
using namespace gameplay::templates;

namespace {

// Runs until `n` dominoes are laid, then moves the finish line just ahead of the character
// and runs into it (no further domino is due on the way).
void ReachFinishWith(GameplayWorld& w, int n) {
  w.Press();
  if (n > 0) {
    ASSERT_TRUE(w.RunUntil([&] { return w.laidCount() >= n; }, 30));
  }
  w.Release();
  w.scene().RunFrames(1);
  const engine::Transform& character = w.mover().transform();
  w.finish().transform().SetPosition(character.position() + character.forward() * 3.0f);
  w.scene().RunFrames(2);
  w.Press();
  ASSERT_TRUE(w.RunUntil([&] { return w.finish().isFinishTrigged; }, 2));
  w.Release();
  ASSERT_EQ(w.laidCount(), n);
}

void Tap(GameplayWorld& w) {
  w.Press();
  w.scene().RunFrames(1);
  w.Release();
}

bool InState(State* s) {
  auto* gm = engine::Scene::Current()->FindObjectOfType<GameManager>();
  return gm && gm->stateMachine().currentState() == s;
}

}  // namespace

class FinishSequence : public testing::TestWithParam<int> {};

TEST_P(FinishSequence, TurnTapToppleAndCompleteInProportionToTheLine) {
  const int n = GetParam();
  GameplayWorld w(PlainLevel(n + 3, 5.0f * static_cast<float>(n) + 60));
  w.Play();
  ReachFinishWith(w, n);
  FinishBrain& finish = w.finish();
  EXPECT_EQ(engine::Time::timeScale(), 2);
  EXPECT_TRUE(finish.finishCanvas->activeSelf());
  EXPECT_EQ(w.cameraBrain().mainCamera->parent(), w.cameraBrain().finishTriggerParent.get());
  const float yaw = w.mover().transform().eulerAngles().y;
  int raised = 0;
  finish.onDominoAddForce.Add(&raised, [&raised] { ++raised; });

  Tap(w);  // during the turn: not seen
  EXPECT_FALSE(finish.waitingForTap());
  ASSERT_TRUE(w.RunUntil([&] { return finish.waitingForTap(); }, 1));
  EXPECT_EQ(raised, 0);
  EXPECT_NEAR(engine::DeltaAngle(yaw + 180, w.mover().transform().eulerAngles().y), 0, 0.5f);
  EXPECT_TRUE(w.mover().gameObject().GetComponent<engine::Rigidbody>()->isKinematic());

  w.Press();
  w.scene().RunFrames(1);
  const double tapped = engine::Time::time();
  w.Release();
  EXPECT_EQ(raised, 1);
  EXPECT_FALSE(finish.finishCanvas->activeSelf());
  for (auto& d : w.stack().activeDominos) EXPECT_FALSE(d->gameObject().activeSelf());
  for (auto& d : w.stack().falseDominos) {
    EXPECT_FALSE(d->rigid->isKinematic());
    EXPECT_TRUE(d->rigid->useGravity());
    EXPECT_TRUE(d->listen);
  }
  EXPECT_TRUE(w.stack().falseDominos.front()->isFirst);

  // Completion after 0.1 x N s of game time, the camera's move to the top-down anchor after
  // 1 s; with fewer than 10 laid dominoes the completion comes first.
  auto& brain = w.cameraBrain();
  double completedAt = -1, cameraMovedAt = -1;
  for (int frame = 0; frame < 600 && (completedAt < 0 || cameraMovedAt < 0); ++frame) {
    w.scene().RunFrames(1);
    const double t = engine::Time::time() - tapped;
    if (completedAt < 0 && w.CompleteReports() > 0) completedAt = t;
    if (cameraMovedAt < 0 && brain.mainCamera->parent() == brain.finishParent.get()) cameraMovedAt = t;
  }
  const double frame = 2.0 / 60 + 1e-4;  // one frame of game time at double speed
  EXPECT_NEAR(completedAt, 0.1 * n, frame);
  EXPECT_NEAR(cameraMovedAt, 1.0, frame);
  EXPECT_TRUE(InState(LevelSuccessState::Instance));
  EXPECT_EQ(engine::Time::timeScale(), 1);

  Tap(w);  // the tap is taken once
  w.Run(0.5f);
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(w.CompleteReports(), 1);
  finish.onDominoAddForce.Remove(&raised);
}

INSTANTIATE_TEST_SUITE_P(Laid, FinishSequence, testing::Values(5, 30));

TEST(Finish, AFinishWithNoLaidDominoSkipsThePushAndStillCompletes) {
  GameplayWorld w(PlainLevel(5));
  w.Play();
  ReachFinishWith(w, 0);
  ASSERT_TRUE(w.RunUntil([&] { return w.finish().waitingForTap(); }, 1));
  Tap(w);
  ASSERT_TRUE(w.RunUntil([&] { return w.CompleteReports() > 0; }, 1));
  EXPECT_TRUE(w.log().Texts(engine::LogLevel::Error).empty());
}

TEST(Finish, AContactWithAnEmptyStackOrBySomethingElseDoesNotStartIt) {
  GameplayWorld w(PlainLevel(3));
  w.Play();
  auto* playerCollider = w.mover().gameObject().GetComponent<engine::Collider>();
  auto& other = w.scene().CreateGameObject("Ball").AddComponent<engine::SphereCollider>();
  w.finish().OnTriggerEnter(other);
  EXPECT_FALSE(w.finish().isFinishTrigged);
  w.stack().activeDominos.clear();
  w.finish().OnTriggerEnter(*playerCollider);
  EXPECT_FALSE(w.finish().isFinishTrigged);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(Finish, APauseAndAResumeChangeNothingInARun) {
  LevelDesc desc = PlainLevel(30, 300);
  GateRowDesc moving;
  moving.at = 200;
  moving.panels = {{DoorsType::Add, 1, 0, 5}};
  moving.swingX = 3;
  desc.gates = {moving};
  GameplayWorld w(desc);
  w.Play();
  w.Press();
  ASSERT_TRUE(w.RunUntil([&] { return w.laidCount() >= 4; }, 5));
  w.Release();
  w.scene().RunFrames(2);
  const auto laidBefore = w.stack().falseDominos;
  const Vec3 savedBefore = w.mover().savedPosition;
  auto& tweens = engine::tween::SystemOf(w.scene());
  const int tweensBefore = tweens.ActiveCount();
  auto* gate = w.scene().FindObjectOfType<DoorMov>();
  const float gateX = gate->transform().localPosition().x;

  ASSERT_TRUE(w.shell().Tap(shell_buttons::kPause));
  EXPECT_EQ(engine::Time::timeScale(), 0);
  ASSERT_TRUE(w.shell().Tap(shell_buttons::kResume));
  w.scene().RunFrames(1);
  // Two entries into gameplay later: the line, the lay point and the motions are as they were.
  EXPECT_EQ(w.stack().falseDominos, laidBefore);
  EXPECT_EQ(w.mover().savedPosition, savedBefore);
  EXPECT_EQ(tweens.ActiveCount(), tweensBefore);
  EXPECT_NEAR(gate->transform().localPosition().x, gateX, 0.2f);

  // The spacing carries on across the pause.
  w.Release();
  w.scene().RunFrames(1);
  w.Press();
  ASSERT_TRUE(w.RunUntil([&] { return w.laidCount() >= 8; }, 5));
  const auto& laid = w.stack().falseDominos;
  for (size_t i = 1; i < laid.size(); ++i) {
    const float gap = glm::distance(laid[i]->transform().position(), laid[i - 1]->transform().position());
    EXPECT_GE(gap, 4.99f) << i;
    EXPECT_LT(gap, 5.4f) << i;
  }
  ReachFinishWith(w, w.laidCount());
  const int n = w.laidCount();
  ASSERT_TRUE(w.RunUntil([&] { return w.finish().waitingForTap(); }, 1));
  w.Press();
  w.scene().RunFrames(1);
  const double tapped = engine::Time::time();
  w.Release();
  for (auto& d : w.stack().falseDominos) EXPECT_FALSE(d->rigid->isKinematic());
  ASSERT_TRUE(w.RunUntil([&] { return w.CompleteReports() > 0; }, 10));
  EXPECT_NEAR(engine::Time::time() - tapped, 0.1 * n, 2.0 / 60 + 1e-4);
}

// In the level itself the line is down when the level completes (0.1 s per domino after the
// tap, within 15%). Dominoes freeze on gameplay ticks only: one still moving at completion is
// left to Bullet, which puts it to sleep once it rests, so soon nothing is moving.
TEST(Finish, TheLineIsDownAtCompletionAndRestsAsleepAfterIt) {
  const int n = 100;
  GameplayWorld w(PlainLevel(n + 3, 5.0f * static_cast<float>(n) + 60));
  w.Play();
  ReachFinishWith(w, n);
  ASSERT_TRUE(w.RunUntil([&] { return w.finish().waitingForTap(); }, 2));
  Tap(w);
  const double tapped = engine::Time::time();
  auto& line = w.stack().falseDominos;
  ToppleWatch& watch = w.stack().toppleWatch;
  double lineDown = -1;
  size_t fewestWatched = line.size();
  ASSERT_TRUE(w.RunUntil(
      [&] {
        // The watch counts what a look at every domino counts, looking at fewer: once the
        // standing part of the line has gone to sleep, only what the wave moves.
        const auto tipped = std::count_if(line.begin(), line.end(), [](auto& d) { return d->isDropt(); });
        EXPECT_EQ(watch.Toppled(), tipped) << engine::Time::time() - tapped;
        if (engine::Time::time() - tapped > 0.05 * n) fewestWatched = std::min(fewestWatched, watch.watching());
        if (lineDown < 0 && tipped == static_cast<long>(line.size())) lineDown = engine::Time::time() - tapped;
        return lineDown >= 0 && w.CompleteReports() > 0;
      },
      20));
  EXPECT_NEAR(lineDown / (0.1 * n), 1.0, 0.15);
  EXPECT_LT(fewestWatched, line.size() / 4);
  int dynamicAtCompletion = 0;
  for (auto& d : line) dynamicAtCompletion += !d->rigid->isKinematic();
  EXPECT_GT(dynamicAtCompletion, 1) << "the newest fallen were still to freeze at completion";
  // The first laid domino is never frozen: lying on the ground, it is asleep within seconds.
  w.Run(6);
  for (size_t i = 0; i < line.size(); ++i) {
    auto& d = line[i];
    EXPECT_TRUE(d->isDropt()) << i;
    EXPECT_TRUE(d->rigid->isKinematic() || d->rigid->IsSleeping()) << "domino " << i << " still moving";
  }
  EXPECT_FALSE(line.front()->rigid->isKinematic());
  EXPECT_EQ(watch.Toppled(), n);
  EXPECT_EQ(watch.watching(), 0u);
}

TEST(EndToEnd, TheTestLevelPlaysThroughTheShellAndTheWholeLineFalls) {
  GameplayWorld w;  // the test level
  EXPECT_EQ(w.stackCount(), 20);
  w.Play();
  w.Press();
  // Through the "+20" gate at 30.
  ASSERT_TRUE(w.RunUntil([&] { return w.walker()->distanceTravelled >= 34; }, 5));
  const int afterGate = w.stackCount();
  EXPECT_EQ(afterGate + w.laidCount(), 40);
  // Stop well before the block at 75.
  ASSERT_TRUE(w.RunUntil([&] { return w.walker()->distanceTravelled >= 60; }, 5));
  w.Release();
  w.scene().RunFrames(2);
  const float stoppedAt = w.walker()->distanceTravelled;
  w.Run(1);
  EXPECT_EQ(w.walker()->distanceTravelled, stoppedAt);
  const int beforeBlock = w.stackCount() + w.laidCount();
  // On again, into the block (-10), and on to the finish at 120.
  w.Press();
  ASSERT_TRUE(w.RunUntil([&] { return w.finish().isFinishTrigged; }, 10));
  w.Release();
  EXPECT_EQ(w.stackCount() + w.laidCount(), beforeBlock - 10);
  EXPECT_GT(w.stackCount(), 0);
  EXPECT_EQ(w.FailReports(), 0);
  const int laid = w.laidCount();
  EXPECT_GE(laid, 20);

  ASSERT_TRUE(w.RunUntil([&] { return w.finish().waitingForTap(); }, 2));
  w.shell().TapAt({540, 700});
  ASSERT_TRUE(w.RunUntil([&] { return w.CompleteReports() > 0; }, 10));
  EXPECT_TRUE(InState(LevelSuccessState::Instance));
  w.Run(4);
  int fallen = 0;
  for (auto& d : w.stack().falseDominos) fallen += d->isDropt();
  EXPECT_EQ(fallen, laid);

}

TEST(LevelChange, TheNextLevelsPiecesTalkToTheNextLevelsFinishAndLabel) {
  GameplayWorld w(PlainLevel(6), 2);
  engine::Ref<FinishBrain> first(&w.finish());
  w.shell().levelManager->SetNextLevel();  // as the next-level button does
  // In the frame of the change the outgoing level still exists beside the new one.
  engine::Ref<PlayerStackController> stack = PlayerStackController::Instance;
  w.scene().RunFrames(1);
  EXPECT_FALSE(first);
  EXPECT_EQ(w.player().scoreText->text, "6");
  // The new level's line hears the tap.
  stack->ConsumeDomino();
  stack->FinishDomino();
  ASSERT_EQ(stack->falseDominos.size(), 1u);
  EXPECT_TRUE(stack->falseDominos[0]->listen);
  EXPECT_TRUE(stack->falseDominos[0]->isFirst);
}
