// The run as the follow camera shows it: whatever the stack's height, its top stays below
// the track ahead, and the score label sits over the stack clear of the HUD's top row.
#include "engine/render/renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "gameplay/domino.h"
#include "gameplay/follow_framing.h"
#include "gameplay/player_base.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay/run_presenter.h"
#include "gameplay_test_support.h"

using engine::Vec3;
using namespace gameplay::templates;

namespace {
// Takes a world point to normalized device coordinates: after the division by w, x and y run from
// -1 to 1 across the view, with 0 at its middle. This lets the tests compare heights on screen
// whatever the window size. It is meant for points in front of the camera, where w is positive.
glm::vec4 Project(engine::Scene& scene, Vec3 p) {
  engine::Camera* camera = scene.FindObjectOfType<engine::Camera>();
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  glm::vec4 clip = engine::render::CameraViewProjection(*camera, aspect) * glm::vec4(p, 1);
  return clip / clip.w;
}
// The parameter is the number of dominoes the runner starts with.
class StackHeight : public testing::TestWithParam<int> {};
}  // namespace

// Two seconds of running give the follow camera time to settle behind the moving runner before
// anything is measured. Some dominoes are laid meanwhile, so the top is read from the stack as it
// stands then.
TEST_P(StackHeight, TheTrackAheadAndTheScoreStayInViewAboveTheStack) {
  GameplayWorld w(PlainLevel(GetParam(), 400));
  w.scene().CreateGameObject("RunPresenter").AddComponent<RunPresenter>();
  w.Play();
  w.Press();
  w.Run(2);
  const engine::Transform& runner = w.mover().transform();
  const Vec3 top = w.stack().activeDominos.back()->transform().position();
  const glm::vec4 stackTop = Project(w.scene(), top);
  // A point 30 units in front of the runner stands for the track the player needs to see.
  const glm::vec4 ahead = Project(w.scene(), runner.position() + runner.forward() * 30.0f);
  EXPECT_LT(stackTop.y, 0.1f) << "the stack's top climbs over the middle of the view";
  // The gap of 0.1 keeps the track clear of the stack's top, not merely level with it.
  EXPECT_GT(ahead.y, stackTop.y + 0.1f);
  EXPECT_LT(std::abs(ahead.x), 1.0f);
  EXPECT_LT(ahead.y, 1.0f);
  const engine::TextLabel& score = *w.player().scoreText;
  ASSERT_TRUE(score.gameObject().activeInHierarchy());
  const glm::vec4 label = Project(w.scene(), score.transform().position());
  EXPECT_LT(label.y, 0.7f) << "under the pause button's row";
  EXPECT_GT(label.y, stackTop.y - 0.05f) << "over the stack";
  EXPECT_LT(std::abs(label.x), 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Heights, StackHeight, testing::Values(10, 40, 80));

// Three dominoes are soon used up while the pointer is held. The label must show while some are
// left, and one more frame after the count reaches 0 lets the presenter switch it off.
TEST(ScoreLabel, HidesWhenTheStackIsGone) {
  GameplayWorld w(PlainLevel(3, 400));
  w.scene().CreateGameObject("RunPresenter").AddComponent<RunPresenter>();
  w.Play();
  w.Press();
  w.scene().RunFrames(2);
  EXPECT_TRUE(w.player().scoreText->gameObject().activeSelf());
  ASSERT_TRUE(w.RunUntil([&] { return w.stackCount() == 0; }, 3));
  w.scene().RunFrames(1);
  EXPECT_FALSE(w.player().scoreText->gameObject().activeSelf());
}

TEST(FollowFraming, OnlyTheLaidDominoesNearTheLensAreSeeThrough) {
  GameplayWorld w(PlainLevel(30, 400));
  w.Play();
  w.Press();
  w.Run(4);  // about 16 laid: the first ones were near the lens once and are far now
  const FollowFraming* framing = w.scene().FindObjectOfType<FollowFraming>();
  ASSERT_NE(framing, nullptr);
  const Vec3 lens = framing->transform().position();
  const auto& line = w.stack().falseDominos;
  // Without a long enough line, there would be no far dominoes to show that the fade is undone.
  ASSERT_GT(line.size(), 12u);
  int faded = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const float alpha = line[i]->gameObject().GetComponent<engine::MeshRenderer>()->material().color.a;
    const float distance = glm::distance(lens, line[i]->transform().position() + Vec3{0, 1.5f, 0});
    // Every laid domino is held to the alpha for its present distance, measured to a point 1.5
    // above its position. A domino that kept an old fade after the camera moved on would fail
    // here.
    EXPECT_NEAR(alpha, framing->AlphaAt(distance), 1e-4f) << "domino " << i << " of " << line.size();
    faded += alpha < 1;
  }
  EXPECT_GT(faded, 0) << "nothing near the lens was faded";
}
