// Whatever ends a run stops the runner at once, and a press on a HUD button is the button's.
#include <functional>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "engine/ui/rect_transform.h"
#include "gameplay/constants.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_animator_controller.h"
#include "gameplay/player_base.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay_test_support.h"
#include "shell/game_states.h"

using engine::Vec3;
using namespace gameplay::templates;

namespace {

bool InState(State* s) {
  auto* gm = engine::Scene::Current()->FindObjectOfType<GameManager>();
  return gm && gm->stateMachine().currentState() == s;
}

// A contact with a collider of this tag, as the physics reports it to the runner.
void Touch(GameplayWorld& w, const std::string& tag) {
  engine::GameObject& thing = w.scene().CreateGameObject("Thing");
  thing.SetTag(tag);
  auto& box = thing.AddComponent<engine::BoxCollider>();
  w.player().OnTriggerEnter(box);
}

struct FailWay {
  const char* name;
  int startDominoes;
  std::function<void(GameplayWorld&)> fail;
};

void PrintTo(const FailWay& way, std::ostream* os) { *os << way.name; }

class EveryFailure : public testing::TestWithParam<FailWay> {};

}  // namespace

TEST_P(EveryFailure, StopsTheWalkerWithinOneFrame) {
  const FailWay& way = GetParam();
  GameplayWorld w(PlainLevel(way.startDominoes, 400));
  w.Play();
  w.Press();
  w.Run(0.3f);
  ASSERT_EQ(w.walker()->speed, 20);
  way.fail(w);
  w.scene().RunFrames(1);
  EXPECT_TRUE(InState(LevelFailedState::Instance));
  const float at = w.walker()->distanceTravelled;
  const Vec3 where = w.mover().transform().position();
  w.Run(2);
  EXPECT_EQ(w.walker()->speed, 0);
  EXPECT_EQ(w.walker()->distanceTravelled, at);
  EXPECT_EQ(w.mover().transform().position(), where);
  auto animator = PlayerAnimatorController::Instance();
  ASSERT_TRUE(animator && animator->animator);
  EXPECT_TRUE(animator->animator->GetCurrentAnimatorStateInfo(0).IsName("Fail")) << "the runner plays its failure";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EveryFailure,
    testing::Values(
        // The last domino laid, then any contact with an empty stack: the contact alone fails.
        FailWay{"ContactWithAnEmptyStack", 1,
                [](GameplayWorld& w) {
                  ASSERT_TRUE(w.RunUntil([&] { return w.stackCount() == 0; }, 3));
                  ASSERT_FALSE(InState(LevelFailedState::Instance));
                  Touch(w, Constants::TAG_UNTAGGED);
                }},
        FailWay{"ObstacleTakesTheLast", 5, [](GameplayWorld& w) { Touch(w, Constants::TAG_OBSTACLE); }},
        FailWay{"DivideToNothing", 5, [](GameplayWorld& w) { w.player().DivideScore(100); }},
        FailWay{"NoDominoLeftToLay", 1,
                [](GameplayWorld& w) {
                  ASSERT_TRUE(w.RunUntil([&] { return InState(LevelFailedState::Instance); }, 3));
                }}),
    [](const testing::TestParamInfo<FailWay>& info) { return std::string(info.param.name); });

TEST(PathWalkerEnd, AWalkerNeverRunsPastTheEndOfItsPath) {
  LevelDesc level = PlainLevel(5, 30);
  level.finishAt = 1000;  // past the end: no finish line on the way
  GameplayWorld w(level);
  PathWalker* walker = w.walker();
  walker->speed = 20;  // the walker runs whatever the state
  w.Run(3);
  EXPECT_FLOAT_EQ(walker->distanceTravelled, walker->path->length());
  walker->speed = -20;
  w.Run(0.1f);
  EXPECT_LT(walker->distanceTravelled, walker->path->length());  // walks straight back from the end
}

namespace {
// Holds the pointer on a button for `frames` frames, then lets go over it.
void HoldOn(GameplayWorld& w, const std::string& button, int frames) {
  engine::ui::Button* b = w.shell().FindButton(button);
  ASSERT_NE(b, nullptr) << button;
  const engine::Vec2 at = engine::ui::RectTransform::ScreenRectOf(b->gameObject()).center();
  engine::Input::Push({engine::PointerEvent::Action::Down, at});
  w.scene().RunFrames(frames);
  engine::Input::Push({engine::PointerEvent::Action::Up, at});
  w.scene().RunFrames(1);
}
}  // namespace

TEST(HudPress, APressOnAHudButtonLeavesTheRunnerWhereItWas) {
  GameplayWorld w(PlainLevel(20));
  w.Play();
  const Vec3 start = w.mover().transform().position();
  HoldOn(w, shell_buttons::kAdmin, 6);  // a long press on the star button
  EXPECT_EQ(w.mover().transform().position(), start);
  EXPECT_EQ(w.laidCount(), 0);
  w.shell().Tap(shell_buttons::kAdminClose);
  HoldOn(w, shell_buttons::kPause, 1);
  EXPECT_TRUE(InState(PauseState::Instance));
  EXPECT_EQ(w.mover().transform().position(), start);
  EXPECT_EQ(w.walker()->speed, 0);
  HoldOn(w, shell_buttons::kResume, 3);
  w.Run(0.5f);
  EXPECT_TRUE(InState(GamePlayState::Instance));
  EXPECT_EQ(w.mover().transform().position(), start);
  // A press on the track still runs.
  w.Press();
  w.Run(0.5f);
  EXPECT_GT(glm::distance(w.mover().transform().position(), start), 5.0f);
}
