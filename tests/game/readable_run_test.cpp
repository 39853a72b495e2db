// A run reads at any stack: at 720 x 1280 the runner keeps the size the follow camera's
// rest pose gives it (15% of the screen's height or more) and the door labels ahead stay at
// least 24 pixels tall, from 1 to 1,000 carried (the drawn stack is squeezed above a height,
// so the camera stops rising with it; the label over it shows the true count). A stack of
// 10,000 reads the same, but building it takes about 20 s.
#include <string>

#include "engine/render/renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/renderers.h"
#include "game_test_support.h"
#include "gameplay/doors.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_base.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "level/level_file.h"

namespace {

constexpr int kW = 720, kH = 1280;

glm::vec4 Ndc(engine::Vec3 p) {
  engine::Camera* camera = engine::Scene::Current()->FindObjectOfType<engine::Camera>();
  glm::vec4 clip = engine::render::CameraViewProjection(*camera, static_cast<float>(kW) / kH) * glm::vec4(p, 1);
  return clip / clip.w;
}
float PixelsTall(engine::Vec3 bottom, engine::Vec3 top) { return std::abs(Ndc(top).y - Ndc(bottom).y) / 2 * kH; }

class ReadableRun : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(ReadableRun, TheRunnerAndTheDoorsAheadStayReadable) {
  const int carried = GetParam();
  const std::string json = R"({"name": "Tall", "startDominoes": 5, "path": {"points": [[0,0,0],[0,0,300]]}, "finishAt": 280,
      "gates": [{"at": 60, "op": "Add", "count": 5}]})";
  std::vector<topple::LevelLoadResult> levels{topple::ParseLevel(json, "tall.json")};
  ASSERT_TRUE(levels[0].level) << levels[0].error;
  GameWorld w(UI_TYPE::Runner, 1, {}, levels);
  engine::Screen::SetSize(kW, kH);
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  w.scene->RunFrames(1);
  // Topped up to what is carried at the look (20 units in, after four are laid).
  if (carried + 4 > 5) PlayerBase::Instance()->AddScore(carried + 4 - 5);
  w.Down();
  PathWalker* walker = PlayerMoveController::Instance()->pathFollower.get();
  ASSERT_TRUE(w.scene->RunUntil([&] { return walker->distanceTravelled >= 20; }, 60 * 5));
  w.Up();
  w.scene->RunFrames(30);  // the follow camera eases to the stack's height
  const int count = static_cast<int>(PlayerStackController::Instance->activeDominos.size());
  ASSERT_NEAR(count, carried, 1);
  const engine::Vec3 feet = PlayerMoveController::Instance()->transform().position();
  auto* door = w.scene->FindObjectOfType<DoorBase>();
  ASSERT_TRUE(door && door->text);
  EXPECT_GE(PixelsTall(feet, feet + engine::Vec3{0, 7, 0}) / kH, 0.15f) << carried << " carried";
  const engine::TextLabel& label = *door->text;
  const engine::Vec3 at = label.transform().position();
  EXPECT_GE(PixelsTall(at, at + engine::Vec3{0, label.size, 0}), 24.0f) << carried << " carried";
  const glm::vec4 seen = Ndc(at);
  EXPECT_LT(std::abs(seen.x), 1.0f);
  EXPECT_LT(std::abs(seen.y), 1.0f) << "the door ahead is on the screen";
  EXPECT_EQ(PlayerBase::Instance()->scoreText->text, std::to_string(count));
}

INSTANTIATE_TEST_SUITE_P(Stacks, ReadableRun, testing::Values(1, 100, 1000),
                         [](const auto& info) { return std::to_string(info.param); });
