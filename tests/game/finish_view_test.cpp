// What the camera shows at the end of every shipped level: the runner on every frame of the
// move to the finish anchor, and the whole laid line under the completed screen.
#include <filesystem>

#include <glm/geometric.hpp>

#include "engine/render/renderer.h"
#include "engine/scene/camera.h"
#include "game/level_file.h"
#include "game_test_support.h"
#include "gameplay/domino.h"
#include "gameplay/finish_brain.h"
#include "gameplay/player_base.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "shell/game_states.h"

namespace {

// Normalised device coordinates of a world point seen by the scene's camera (z < -1 or w <= 0:
// behind the camera).
glm::vec4 Project(engine::Vec3 p) {
  engine::Camera* camera = engine::Scene::Current()->FindObjectOfType<engine::Camera>();
  const float aspect = static_cast<float>(engine::Screen::width()) / static_cast<float>(engine::Screen::height());
  glm::vec4 clip = engine::render::CameraViewProjection(*camera, aspect) * glm::vec4(p, 1);
  return clip.w > 0 ? clip / clip.w : glm::vec4(9, 9, 9, 1);
}

// Inside the screen, shrunk by `margin` of its half-size.
bool OnScreen(engine::Vec3 p, float margin = 0) {
  const glm::vec4 n = Project(p);
  return std::abs(n.x) <= 1 - margin && std::abs(n.y) <= 1 - margin && n.z >= -1 && n.z <= 1;
}

bool InState(State* s) {
  auto* gm = engine::Scene::Current()->FindObjectOfType<GameManager>();
  return gm && gm->stateMachine().currentState() == s;
}

class ShippedLevel : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(ShippedLevel, TheFinishShowsTheRunnerThroughTheMoveAndTheWholeLineAtTheEnd) {
  GameWorld w(UI_TYPE::Runner, GetParam());
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  w.Down();
  // A level's timing is not what this is about: the stack is topped up so the runner always
  // reaches the finish.
  ASSERT_TRUE(w.scene->RunUntil([] {
    if (PlayerStackController::Instance->activeDominos.size() < 40) PlayerBase::Instance()->AddScore(40);
    return FinishBrain::Instance() && FinishBrain::Instance()->isFinishTrigged;
  }, 60 * 120))
      << "failed: " << InState(LevelFailedState::Instance) << " stack " << PlayerStackController::Instance->activeDominos.size()
      << " at " << PlayerMoveController::Instance()->transform().position().z;
  w.Up();
  // From the finish contact to the tap: the camera's move to the finish anchor and the turn.
  engine::Transform& runner = PlayerMoveController::Instance()->transform();
  int frames = 0;
  while (!FinishBrain::Instance()->waitingForTap() || frames < 40) {
    w.scene->RunFrames(1);
    ++frames;
    for (float up : {0.5f, 2.5f, 4.5f})
      ASSERT_TRUE(OnScreen(runner.position() + engine::Vec3{0, up, 0}, 0.02f)) << "frame " << frames << " height " << up;
    ASSERT_LT(frames, 200);
  }
  w.Down();
  w.scene->RunFrames(1);
  w.Up();
  ASSERT_TRUE(w.scene->RunUntil([] { return InState(LevelSuccessState::Instance); }, 60 * 30));
  // The camera settles over the line 4 s of game time after the tap at the latest.
  w.scene->RunFrames(60 * 4);
  const auto& line = PlayerStackController::Instance->falseDominos;
  ASSERT_GT(line.size(), 10u);
  for (size_t i = 0; i < line.size(); ++i)
    EXPECT_TRUE(OnScreen(line[i]->transform().position(), 0.05f)) << "domino " << i << " of " << line.size();
}

namespace {
int ShippedLevels() {
  int n = 0;
  if (const char* src = std::getenv("TOPPLE_SOURCE_DIR"))
    for (const auto& f : std::filesystem::directory_iterator(std::string(src) + "/levels"))
      n += f.path().extension() == ".json";
  return n;
}
}  // namespace

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevel, testing::Range(1, ShippedLevels() + 1));
