// Running along the path, laying, the animation triggers, and the camera.
#include <glm/geometric.hpp>

#include "engine/anim/animator.h"
#include "engine/scene/camera.h"
#include "gameplay/camera_brain.h"
#include "gameplay/finish_brain.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_animator_controller.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay_test_support.h"
#include "shell/player_options.h"

using engine::Vec3;

namespace {

// Reads the state of layer 0 from the Animator on the same object as the move controller; the
// component is dereferenced unchecked, so the character must carry one there.
std::string AnimState(GameplayWorld& w) {
  return w.mover().gameObject().GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).name;
}

// Compares axis by axis, so two points may lie up to about 1.7 times eps apart and still pass.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

// Speed is checked one frame after the press, the animation state two frames later, so the test
// does not pin the exact frame of the animator's transition.
TEST(Movement, APressRunsAtTwentyFromItsFirstTickAndAReleaseStops) {
  GameplayWorld w(PlainLevel(20));
  w.Play();
  PathWalker& walker = *w.walker();
  EXPECT_EQ(walker.speed, 0);
  EXPECT_EQ(AnimState(w), "Idle");
  w.Press();
  w.scene().RunFrames(1);
  EXPECT_EQ(walker.speed, 20);
  w.scene().RunFrames(2);
  EXPECT_EQ(AnimState(w), "Run");
  // Measured from a walker already running: 0.5 s at 20 is 10 units, and the 0.4 allowance is a
  // little more than one frame's travel (20 / 60 = 0.33).
  const float before = walker.distanceTravelled;
  w.Run(0.5f);
  EXPECT_NEAR(walker.distanceTravelled - before, 10, 0.4f);
  w.Release();
  w.scene().RunFrames(2);
  EXPECT_EQ(walker.speed, 0);
  EXPECT_EQ(AnimState(w), "Idle");
  const Vec3 stopped = w.mover().transform().position();
  w.Run(0.5f);
  ExpectNear(w.mover().transform().position(), stopped);

  // A press and a release within one frame: run, then idle.
  engine::Input::Push({engine::PointerEvent::Action::Down, {540, 700}});
  // Both events are queued before the single frame runs, so the release must win over the press
  // that came just ahead of it.
  engine::Input::Push({engine::PointerEvent::Action::Up, {540, 700}});
  w.scene().RunFrames(1);
  EXPECT_EQ(walker.speed, 0);
  EXPECT_TRUE(w.log().Texts(engine::LogLevel::Warning).empty());
}

TEST(Movement, ADominoIsLaidAtFiveUnitsFromTheLastLayOncePerTick) {
  GameplayWorld w(PlainLevel(20));
  w.Play();
  // Take the walker off the path so the character stands where the test puts the lay point.
  w.walker()->path.reset();
  PlayerMoveController& mover = w.mover();
  // With no path to follow, this stays the character's position for the whole loop, and the
  // distance to the lay point is set by the offset alone.
  const Vec3 here = mover.transform().position();
  w.Press();
  struct Case {
    Vec3 offset;
    int lays;
  };
  // 4.99 is just short, so nothing is laid. (3, 4, 0) is exactly 5 long, so the limit itself
  // counts, and so does height. 12 has room for two spacings, yet one tick lays one domino and
  // brings the lay point back to the character.
  for (Case c : {Case{{0, 0, 4.99f}, 0}, Case{{3, 4, 0}, 1}, Case{{0, 0, 12}, 1}}) {
    const int before = w.laidCount();
    mover.savedPosition = here + c.offset;
    w.scene().RunFrames(1);
    EXPECT_EQ(w.laidCount() - before, c.lays) << c.offset.z;
    if (c.lays) ExpectNear(mover.savedPosition, here);
  }
  w.Release();
}

TEST(Movement, OnceTheFinishRemovedTheWalkerPressesAnimateButMoveNothing) {
  GameplayWorld w(PlainLevel(20));
  w.Play();
  // Called directly, without running into the finish line, so the walker's removal is tested apart
  // from the trigger.
  w.finish().DominoAddForce();
  w.scene().RunFrames(2);
  EXPECT_EQ(w.walker(), nullptr);
  const Vec3 at = w.mover().transform().position();
  // Within the turn, so the finish does not take the press as its tap.
  w.Press();
  w.scene().RunFrames(3);
  EXPECT_EQ(AnimState(w), "Run");
  // With the three frames before it the press lasts 0.35 s, in which a walker at speed 20 would
  // have covered 7 units.
  w.Run(0.3f);
  w.Release();
  w.scene().RunFrames(3);
  EXPECT_EQ(AnimState(w), "Idle");
  ExpectNear(w.mover().transform().position(), at);
}

TEST(Camera, ShakesRestartAndTheCameraReturnsToItsRest) {
  GameplayWorld w(PlainLevel(20));
  w.Play();
  CameraShake& shake = w.cameraShake();
  const Vec3 rest = shake.originalPos;
  ExpectNear(shake.camTransform->localPosition(), rest);
  w.cameraBrain().ShakeCamera();
  EXPECT_FLOAT_EQ(shake.shakeDuration, 0.3f);
  w.Run(0.2f);
  EXPECT_GT(glm::distance(shake.camTransform->localPosition(), rest), 0);
  EXPECT_LE(glm::distance(shake.camTransform->localPosition(), rest), shake.shakeAmount + 1e-4f);
  // 0.3 minus the 0.2 s just run; the tolerance is a little over one frame.
  EXPECT_NEAR(shake.shakeDuration, 0.1f, 0.02f);
  // A second shake with about 0.1 s left sets the time back to 0.3 instead of adding to it.
  w.cameraBrain().ShakeCamera();
  EXPECT_FLOAT_EQ(shake.shakeDuration, 0.3f);

  // A pause and a resume in the middle of the shake keep the rest position.
  ASSERT_TRUE(w.shell().Tap(shell_buttons::kPause));
  // The camera may be displaced at this moment; if re-entering gameplay read the rest position
  // again, the displaced one would become the rest.
  ASSERT_TRUE(w.shell().Tap(shell_buttons::kResume));
  ExpectNear(shake.originalPos, rest);
  w.Run(0.5f);
  EXPECT_EQ(shake.shakeDuration, 0);
  ExpectNear(shake.camTransform->localPosition(), rest);
  // The camera renders depth.
  EXPECT_EQ(shake.gameObject().GetComponent<engine::Camera>()->depthTextureMode, engine::DepthTextureMode::Depth);
}

TEST(Camera, TheAnchorMovesTakeTheirFixedDurations) {
  GameplayWorld w(PlainLevel(20));
  w.Play();
  CameraBrain& brain = w.cameraBrain();
  engine::Transform& rig = *brain.mainCamera;
  brain.SetFinishTriggerCamera();
  EXPECT_EQ(rig.parent(), brain.finishTriggerParent.get());
  EXPECT_TRUE(w.log().Contains("Camera FinishTrigger"));
  // Halfway through the move the rig must still be off its anchor; 0.3 s later it has arrived,
  // which brackets the duration between 0.25 and 0.55 s.
  w.Run(0.25f);
  EXPECT_GT(glm::length(rig.localPosition()), 0.1f);
  w.Run(0.3f);
  ExpectNear(rig.localPosition(), {0, 0, 0});
  ExpectNear(rig.localEulerAngles(), {0, 0, 0});

  brain.SetFinishCamera(0.1f);  // the duration is 3 s whatever is passed
  EXPECT_EQ(rig.parent(), brain.finishParent.get());
  // Had the 0.1 been used, the rig would be at its anchor long before this.
  w.Run(1.5f);
  EXPECT_GT(glm::length(rig.localPosition()), 1);
  w.Run(1.6f);
  ExpectNear(rig.localPosition(), {0, 0, 0}, 1e-2f);
  ExpectNear(rig.eulerAngles(), {90, 0, 0}, 0.1f);
}

// Reduced motion: each anchor move is a cut, done on the call, with nothing left moving.
TEST(Camera, ReducedMotionCutsToTheAnchorsViews) {
  GameplayWorld w(PlainLevel(20));
  player_options::SetReducedMotion(true);
  w.Play();
  CameraBrain& brain = w.cameraBrain();
  engine::Transform& rig = *brain.mainCamera;
  brain.SetFinishTriggerCamera();
  EXPECT_EQ(rig.parent(), brain.finishTriggerParent.get());
  // No frame has run since the call, so a tween that needed a tick to finish would fail here.
  ExpectNear(rig.localPosition(), {0, 0, 0});
  ExpectNear(rig.localEulerAngles(), {0, 0, 0});
  brain.SetFinishCamera(0.1f);
  EXPECT_EQ(rig.parent(), brain.finishParent.get());
  ExpectNear(rig.localPosition(), {0, 0, 0}, 1e-3f);
  ExpectNear(rig.eulerAngles(), {90, 0, 0}, 0.1f);
  // A world position, held for a second, shows up a leftover move that the checks at the instant
  // of the cut would miss.
  const engine::Vec3 at = rig.position();
  w.Run(1.0f);
  ExpectNear(rig.position(), at, 1e-3f);
}

TEST(Movement, TheWalkerStandsUprightAlongABendAndRereadsItsDistanceWhenThePathChanges) {
  gameplay::templates::LevelDesc desc = PlainLevel(40);
  // The middle piece turns 45 degrees. Counted along straight lines it spans distances 40 to about
  // 96.6, so stopping at 70 leaves the character on the diagonal.
  desc.path = {{0, 0, 0}, {0, 0, 40}, {40, 0, 80}, {40, 0, 160}};
  GameplayWorld w(desc);
  w.Play();
  w.Press();
  PathWalker& walker = *w.walker();
  ASSERT_TRUE(w.RunUntil([&] { return walker.distanceTravelled >= 70; }, 5));
  w.Release();
  w.scene().RunFrames(1);
  const engine::Transform& t = w.mover().transform();
  const Vec3 along = walker.path->GetDirectionAtDistance(walker.distanceTravelled, walker.endOfPathInstruction);
  EXPECT_NEAR(glm::dot(t.forward(), along), 1, 1e-3);
  EXPECT_NEAR(glm::dot(t.up(), Vec3{0, 1, 0}), 1, 1e-3);
  ExpectNear(t.position(), walker.path->GetPointAtDistance(walker.distanceTravelled, walker.endOfPathInstruction), 1e-2f);

  // The path moves under the character: it re-reads its distance from where it stands.
  const Vec3 at = t.position();
  // Moving the transform is followed by an explicit notification, and no frame runs before the
  // check, so the walker must update its distance inside that call. The position was copied
  // beforehand as the point to measure from.
  walker.path->transform().SetPosition({0, 0, -10});
  walker.path->NotifyPathModified();
  EXPECT_NEAR(walker.distanceTravelled, walker.path->GetClosestDistanceAlongPath(at), 1e-3);
}
