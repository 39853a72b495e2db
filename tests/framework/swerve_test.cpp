/*
 * Drives the swerve service with pointer events, one per 0.02 s frame, and checks how far it moves
 * in x. A drag moves it by pixels * swerveSpeed * frame time, clamped to clampX on both sides.
 * After moving, the service raises an event that the mediator listens for, and a missing listener
 * is logged as an error.
 */
#include <memory>
#include <string>
#include <vector>

#include "framework/framework_fixture.h"
#include "framework/other/swerve_service.h"

namespace {

namespace Other = KelvoStandardUtils::NeloFramework::Scripts::Other;
using engine::PointerEvent;

class Swerve : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    // Has to follow the base SetUp, which resets the statics and creates the scene the locator
    // works in.
    KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator::InitServiceLocator::LoadMain();
    // Yields null if the locator hands out another implementation, which the first test checks
    // for.
    service_ = dynamic_cast<Other::SwerveService*>(&locator().GetService<Other::ISwerveService>());
    Frame();
  }
  // One frame of 0.02 s with the pointer event applied at its start.
  void FrameWith(PointerEvent::Action a, float x) {
    engine::Input::Push({a, {x, 500}});
    Frame(0.02f);
  }
  float X() { return service_->transform().localPosition().x; }
  Other::SwerveService* service_ = nullptr;
};

TEST_F(Swerve, IdleAsTheLocatorCreatesIt) {
  ASSERT_NE(service_, nullptr);
  EXPECT_FALSE(service_->canSwerve);
  FrameWith(PointerEvent::Action::Down, 100);
  FrameWith(PointerEvent::Action::Move, 400);
  EXPECT_EQ(X(), 0);
  EXPECT_EQ(service_->LastPosition(), 0);
  EXPECT_TRUE(log_->Texts(engine::LogLevel::Error).empty());  // nothing fired into the void
}

TEST_F(Swerve, DragMovesAndClampsAndTheMediatorFollowsWhileEnabled) {
  auto& mediator = scene_->CreateGameObject("Player").AddComponent<Other::PlayerMediator>();
  service_->canSwerve = true;
  service_->swerveSpeed = 2;
  service_->clampX = 3;
  FrameWith(PointerEvent::Action::Down, 100);  // press: last = 100, no movement yet
  EXPECT_FLOAT_EQ(X(), 0);
  FrameWith(PointerEvent::Action::Move, 150);  // 50 px * 2 * 0.02 = 2
  EXPECT_FLOAT_EQ(X(), 2);
  EXPECT_FLOAT_EQ(mediator.transform().position().x, 2);
  EXPECT_EQ(log_->Texts(engine::LogLevel::Info).back(), "150");  // the service's last position
  FrameWith(PointerEvent::Action::Move, 250);
  EXPECT_FLOAT_EQ(X(), 3);
  // A drag of -1250 px would move it by -50, so the lower limit holds it at -3.
  FrameWith(PointerEvent::Action::Move, -1000);
  EXPECT_FLOAT_EQ(X(), -3);
  mediator.SetEnabled(false);
  // The drag is measured from the pointer's last position, not from the clamped one, so 100 px
  // back moves it at once by 4, from -3 to 1. The disabled mediator stays behind.
  FrameWith(PointerEvent::Action::Move, -900);
  EXPECT_FLOAT_EQ(X(), -3 + 100 * 2 * 0.02f);
  EXPECT_FLOAT_EQ(mediator.transform().position().x, -3);
}

TEST_F(Swerve, ANewPressStartsFromWhereTheFingerLands) {
  service_->canSwerve = true;
  service_->swerveSpeed = 2;
  service_->clampX = 100;
  FrameWith(PointerEvent::Action::Down, 100);
  FrameWith(PointerEvent::Action::Move, 150);
  FrameWith(PointerEvent::Action::Up, 150);
  ASSERT_FLOAT_EQ(X(), 2);
  // Counted as a drag, these 250 px would add 250 * 2 * 0.02 = 10.
  FrameWith(PointerEvent::Action::Down, 400);  // 250 px from the last release: no drag
  EXPECT_FLOAT_EQ(X(), 2);
  EXPECT_EQ(service_->LastPosition(), 400);
  FrameWith(PointerEvent::Action::Move, 410);
  EXPECT_FLOAT_EQ(X(), 2 + 10 * 2 * 0.02f);
}

TEST_F(Swerve, PressAtZeroCountsAsUnset) {
  auto& mediator = scene_->CreateGameObject("Player").AddComponent<Other::PlayerMediator>();
  (void)mediator;
  service_->canSwerve = true;
  service_->swerveSpeed = 1;
  service_->clampX = 100;
  // A last position of 0 doubles as the mark for no position yet, so a press exactly there leaves
  // nothing to measure from.
  FrameWith(PointerEvent::Action::Down, 0);
  EXPECT_EQ(service_->LastPosition(), 0);
  FrameWith(PointerEvent::Action::Move, 300);  // unset: taken as the start, no jump of 300
  EXPECT_FLOAT_EQ(X(), 0);
  EXPECT_EQ(service_->LastPosition(), 300);
}

// No mediator exists here, so the event has no group. Position and last position are still
// updated, which shows that the error comes after the move and does not undo it.
TEST_F(Swerve, HeldFramesWithoutListenerRaiseTheBusErrorAfterMoving) {
  service_->canSwerve = true;
  service_->swerveSpeed = 2;
  service_->clampX = 3;
  FrameWith(PointerEvent::Action::Down, 100);
  FrameWith(PointerEvent::Action::Move, 150);
  EXPECT_FLOAT_EQ(X(), 2);
  EXPECT_EQ(service_->LastPosition(), 150);
  EXPECT_TRUE(ErrorLogged("EventDispatcherService : Fire event error! There is no event group called like : ON_SWERVE"));
}

}  // namespace
