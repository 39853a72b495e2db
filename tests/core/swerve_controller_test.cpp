#include "core/swerve_controller.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/engine.h"

namespace {

using KelvoStandardUtils::Scripts::Core::SwerveController;
using engine::PointerEvent;

class SwerveControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngineStatics();
    controller = &scene.CreateGameObject("Swerve").AddComponent<SwerveController>();
    controller->OnSwerveChanged.Add(this, [this](float v) { values.push_back(v); });
  }
  void TearDown() override { engine::ResetEngineStatics(); }
  // One physics step per frame: frames of exactly the fixed step.
  void StepWith(PointerEvent::Action a, float y) {
    engine::Input::Push({a, {10, y}});
    scene.Step(engine::Time::fixedDeltaTime());
  }
  engine::Scene scene;
  SwerveController* controller = nullptr;
  std::vector<float> values;
};

TEST_F(SwerveControllerTest, DragAccumulatesWithinZeroAndTheClamp) {
  EXPECT_EQ(SwerveController::Instance().get(), controller);
  StepWith(PointerEvent::Action::Down, 500);
  StepWith(PointerEvent::Action::Move, 600);  // 100 px * 0.5 * 0.02 = 1
  ASSERT_EQ(values.size(), 2u);
  EXPECT_FLOAT_EQ(values[0], 0);
  EXPECT_FLOAT_EQ(values[1], 1);
  StepWith(PointerEvent::Action::Move, 600);  // held without moving still raises
  EXPECT_EQ(values.size(), 3u);
  EXPECT_FLOAT_EQ(values.back(), 1);
  StepWith(PointerEvent::Action::Move, 0);  // far down: floor at 0
  EXPECT_FLOAT_EQ(values.back(), 0);
  StepWith(PointerEvent::Action::Move, 1);  // y back from 0 to 1: last was 0 (unset), so taken as the start
  StepWith(PointerEvent::Action::Move, 1000000);
  EXPECT_FLOAT_EQ(values.back(), 120);
  StepWith(PointerEvent::Action::Up, 1000000);
  const size_t raised = values.size();
  scene.Step(engine::Time::fixedDeltaTime());
  EXPECT_EQ(values.size(), raised);  // not held: nothing
  controller->canSwerve = false;
  StepWith(PointerEvent::Action::Down, 5);
  StepWith(PointerEvent::Action::Move, 500);
  EXPECT_EQ(values.size(), raised);
  EXPECT_FLOAT_EQ(controller->currentDuration(), 120);  // carried over, never reset
}

TEST_F(SwerveControllerTest, ANewPressStartsFromWhereTheFingerLands) {
  StepWith(PointerEvent::Action::Down, 500);
  StepWith(PointerEvent::Action::Move, 600);
  StepWith(PointerEvent::Action::Up, 600);
  ASSERT_FLOAT_EQ(controller->currentDuration(), 1);
  // Lands 300 px above the last release: that gap is no drag.
  StepWith(PointerEvent::Action::Down, 300);
  EXPECT_FLOAT_EQ(values.back(), 1);
  StepWith(PointerEvent::Action::Move, 400);
  EXPECT_FLOAT_EQ(values.back(), 2);
  StepWith(PointerEvent::Action::Up, 400);
  // Pressed and moved within one frame: the drag counts from the press on.
  engine::Input::Push({PointerEvent::Action::Down, {10, 900}});
  engine::Input::Push({PointerEvent::Action::Move, {10, 1000}});
  scene.Step(engine::Time::fixedDeltaTime());
  EXPECT_FLOAT_EQ(values.back(), 2);
  StepWith(PointerEvent::Action::Move, 1100);
  EXPECT_FLOAT_EQ(values.back(), 3);
}

}  // namespace
