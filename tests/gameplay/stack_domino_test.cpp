// The domino stack, the laid line and the domino piece.
#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>

#include "engine/physics/physics.h"
#include "engine/scene/renderers.h"
#include "gameplay/constants.h"
#include "gameplay/domino.h"
#include "gameplay/domino_body.h"
#include "gameplay/finish_brain.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_base.h"
#include "gameplay/player_move_controller.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay/prefab_holder.h"
#include "gameplay_test_support.h"
#include "shell/game_manager.h"
#include "shell/game_states.h"
#include "shell/vortan_level_manager.h"

using engine::Ref;
using engine::Vec3;
using gameplay::templates::DefaultPalette;

namespace {

engine::Color ColourOf(const Domino& d) { return d.gameObject().GetComponent<engine::MeshRenderer>()->material().color; }

// Compares axis by axis, so a failure names the component that is off. The default tolerance of
// 0.001 absorbs float rounding from composing parent and child transforms.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

int Played(GameplayWorld& w, platform::HapticPattern p) {
  return static_cast<int>(std::count(w.haptics->played.begin(), w.haptics->played.end(), p));
}

// Moves the character `units` further along its path without touching the input.
void Advance(GameplayWorld& w, float units) {
  // Laying again without moving would put the next domino on the same spot; the frame run after
  // the change lets the new distance take effect first.
  w.walker()->distanceTravelled += units;
  w.scene().RunFrames(1);
}

// The finish tap as the laid line hears it (without the rest of the tap).
void HearFinish(PlayerStackController& s) {
  // Reaches only dominoes already in falseDominos. Pieces still carried hear nothing, so lay them
  // before calling this.
  for (auto& d : s.falseDominos) d->HearFinish();
}

}  // namespace

TEST(Stack, StartsWithTheLevelCountStackedUpInTheDefaultColour) {
  GameplayWorld w(PlainLevel(3));
  auto& s = w.stack();
  ASSERT_EQ(s.activeDominos.size(), 3u);
  // dominoLength works as a half extent here: neighbouring pieces sit two of them apart.
  const float step = 2 * s.activeDominos[0]->dominoLength;
  // Guards the loop below: with a step near zero, pieces piled on one spot would pass it.
  EXPECT_GT(step, 0.1f);
  // The bottom piece sits on the stack's own origin; the loop then places the others relative to
  // the piece below.
  ExpectNear(s.activeDominos[0]->transform().position(), s.transform().position());
  for (size_t i = 1; i < 3; ++i) {
    const Vec3 below = s.activeDominos[i - 1]->transform().localPosition();
    ExpectNear(s.activeDominos[i]->transform().localPosition(), below + Vec3{0, step, 0});
  }
  for (auto& d : s.activeDominos) EXPECT_EQ(ColourOf(*d), DefaultPalette().stackDefault);
  EXPECT_EQ(w.player().CurrentScore(), 3);
  EXPECT_EQ(w.player().scoreText->text, "3");
}

TEST(Stack, AddTakesTheActiveColourRemoveGivesBackAndAnEmptiedStackFailsOnce) {
  GameplayWorld w(PlainLevel(3));
  w.Play();
  auto& s = w.stack();
  // The colour is read when a piece is added, so it is set first. Of the five pieces, indexes 3
  // and 4 are new and take green, while 0 to 2 keep the default.
  PrefabHolder::Instance()->activeColor = DefaultPalette().green;
  s.DominoAdd(2);
  ASSERT_EQ(w.stackCount(), 5);
  EXPECT_EQ(ColourOf(*s.activeDominos[3]), DefaultPalette().green);
  EXPECT_EQ(ColourOf(*s.activeDominos[0]), DefaultPalette().stackDefault);
  EXPECT_EQ(w.player().scoreText->text, "5");
  // A negative add and a zero remove must both change nothing: the count stays 5 and no failure is
  // reported.
  s.DominoAdd(-1);
  s.DominoRemove(0);
  EXPECT_EQ(w.stackCount(), 5);
  EXPECT_EQ(w.FailReports(), 0);

  // Keeps a reference, since the removal below takes the piece out of activeDominos and it still
  // has to be inspected.
  Ref<Domino> top = s.activeDominos.back();
  // Asks for 7 of 5 pieces. The count stops at 0, and the shortfall still gives a single failure
  // report and a single failure haptic.
  s.DominoRemove(7);
  EXPECT_EQ(w.stackCount(), 0);
  EXPECT_FALSE(top->gameObject().activeSelf());  // given back to the pool, switched off
  EXPECT_EQ(w.FailReports(), 1);
  EXPECT_EQ(Played(w, platform::HapticPattern::Failure), 1);
  EXPECT_EQ(w.player().scoreText->text, "0");
  s.DominoAdd(3);  // nothing left to stack on
  EXPECT_EQ(w.stackCount(), 0);
}

TEST(Stack, OnlyLaidDominoesTakePartInThePhysics) {
  // Carried, a domino pushes nothing and no trigger looks for it: a taller stack costs the
  // physics nothing; laid, it is in the world like any body.
  GameplayWorld w(PlainLevel(3));
  w.Play();
  w.scene().RunFrames(1);
  auto& physics = w.scene().System<engine::PhysicsWorld>();
  // Baseline taken after a frame has run, so the checks below measure only the change: 0 for 40
  // carried pieces, 1 for a laid one.
  const int bodies = physics.bodyCount();
  w.stack().DominoAdd(40);
  w.scene().RunFrames(1);
  EXPECT_EQ(physics.bodyCount(), bodies);
  w.stack().ConsumeDomino();
  w.scene().RunFrames(1);
  EXPECT_EQ(physics.bodyCount(), bodies + 1);
  Domino& laid = *w.stack().falseDominos[0];
  // Exact equality on purpose: the body must start at the laid pose, not at one left from when the
  // piece was carried.
  EXPECT_EQ(laid.rigid->position(), laid.transform().position());
  EXPECT_TRUE(laid.rigid->isKinematic());
}

TEST(Stack, ALaidDominoStandsBehindTheCharacterAndTheNextLayOnAnEmptyStackFails) {
  GameplayWorld w(PlainLevel(1));
  w.Play();
  w.scene().RunFrames(1);
  auto& s = w.stack();
  // A scale pulse is running on the domino as it leaves the stack.
  s.ScaleAnimation(s.activeDominos, 0);
  // Laying the last piece empties the stack but is not a failure yet; the failure comes from the
  // second ConsumeDomino below, which finds nothing to lay.
  s.ConsumeDomino();
  ASSERT_EQ(w.laidCount(), 1);
  EXPECT_EQ(w.stackCount(), 0);
  EXPECT_EQ(w.FailReports(), 0);
  Domino& d = *s.falseDominos[0];
  const engine::Transform& character = w.mover().transform();
  // The piece stands 3 units back along the stack's forward axis, upright, and turned to the
  // character's heading.
  ExpectNear(d.transform().position(), character.position() - 3.0f * s.transform().forward());
  EXPECT_NEAR(d.transform().eulerAngles().x, 0, 1e-3);
  EXPECT_NEAR(d.transform().eulerAngles().z, 0, 1e-3);
  EXPECT_NEAR(d.transform().eulerAngles().y, character.eulerAngles().y, 1e-3);
  EXPECT_EQ(d.gameObject().tag(), Constants::TAG_DOMİNO);
  // Pins the text itself, so a change to the constant alone is noticed.
  EXPECT_EQ(d.gameObject().tag(), "LinedUp");
  // Gives the pulse started before the lay time to play out; it must not pull the laid piece away
  // from its laid scale.
  w.Run(0.6f);
  ExpectNear(d.transform().localScale(), gameplay::kDominoLaidScale);

  s.ConsumeDomino();
  EXPECT_EQ(w.FailReports(), 1);
  EXPECT_EQ(w.laidCount(), 1);
}

TEST(Stack, AScalePulseOverTheCallersOwnListOutlivesThatList) {
  GameplayWorld w(PlainLevel(4));
  w.Play();
  w.scene().RunFrames(1);
  auto& s = w.stack();
  {
    // Scene data may pulse a list of its own, which goes before the pulse has climbed it.
    std::vector<engine::Ref<Domino>> own(s.activeDominos.begin(), s.activeDominos.begin() + 3);
    // The list is destroyed at the closing brace, before any frame runs, so the pulse must hold
    // its own copy of what it climbs.
    s.CorDoScaleStack(own);
  }
  std::vector<bool> pulsed(4, false);
  for (int frame = 0; frame < 10; ++frame) {
    w.scene().RunFrames(1);
    for (size_t i = 0; i < 4; ++i)
      pulsed[i] = pulsed[i] || glm::distance(s.activeDominos[i]->transform().lossyScale(), s.startScale) > 1e-4f;
  }
  // The fourth piece is on the stack but was not in the list, so it shows that the pulse keeps to
  // what it was given.
  EXPECT_EQ(pulsed, (std::vector<bool>{true, true, true, false}));
}

TEST(Stack, TheScalePulseClimbsOneDominoPerFrame) {
  GameplayWorld w(PlainLevel(5));
  w.Play();
  w.scene().RunFrames(1);
  auto& s = w.stack();
  // -1 marks a piece not yet seen to change scale.
  std::vector<int> firstChanged(5, -1);
  s.CorDoScaleStack(s.activeDominos);
  for (int frame = 0; frame < 30; ++frame) {
    w.scene().RunFrames(1);
    for (size_t i = 0; i < 5; ++i)
      if (firstChanged[i] < 0 && glm::distance(s.activeDominos[i]->transform().lossyScale(), s.startScale) > 1e-4f)
        firstChanged[i] = frame;
  }
  // All five must have pulsed, or the difference below would be taken from a -1.
  for (int f : firstChanged) ASSERT_GE(f, 0);
  // From index 0 to index 4 is four steps, hence four frames. Using the difference leaves the
  // frame on which the pulse begins open.
  EXPECT_EQ(firstChanged[4] - firstChanged[0], 4);
  w.Run(0.5f);
  for (auto& d : s.activeDominos) ExpectNear(d->transform().lossyScale(), s.startScale);
}

TEST(Domino, DroppedBeyondTenDegreesEitherWayAboutX) {
  struct Case {
    float x;
    bool dropped;
  };
  // Angles wrap, so 349.5 counts as -10.5 and is dropped, while 350 counts as -10 and still
  // stands: the limit itself is not a drop, on either side.
  for (Case c : {Case{0, false}, Case{10, false}, Case{10.5f, true}, Case{90, true}, Case{349.5f, true},
                 Case{350, false}, Case{-5, false}, Case{-10.5f, true}}) {
    EXPECT_EQ(Domino::IsDroptAngle(c.x), c.dropped) << c.x;
  }
  GameplayWorld w(PlainLevel(1));
  Domino& d = *w.stack().activeDominos[0];
  // Through a real transform (angles read back within float rounding of what was set).
  for (Case c : {Case{9, false}, Case{11, true}, Case{349, true}, Case{351, false}}) {
    // The yaw of 30 is well past the limit, yet must not count: only the tilt about x decides.
    d.transform().SetEulerAngles({c.x, 30, 0});
    EXPECT_EQ(d.isDropt(), c.dropped) << c.x;
  }
}

TEST(Domino, ListeningDominoesFreezeOneSecondAfterTippingExceptTheFirstLaid) {
  GameplayWorld w(PlainLevel(4));
  w.Play();
  w.scene().RunFrames(1);
  auto& s = w.stack();
  for (int i = 0; i < 3; ++i) {
    s.ConsumeDomino();
    Advance(w, 6);
  }
  ASSERT_EQ(w.laidCount(), 3);
  // Leaves the piece tilted 40 degrees, with gravity off so it doesn't fall further. It is made
  // non-kinematic because turning kinematic again is how the test sees a freeze.
  auto tip = [](Domino& d) {
    d.rigid->SetUseGravity(false);
    d.rigid->SetKinematic(false);
    d.transform().SetEulerAngles({40, d.transform().eulerAngles().y, 0});
  };
  Domino& first = *s.falseDominos[0];
  Domino& second = *s.falseDominos[1];
  tip(first);
  tip(second);
  w.Run(1.5f);  // not listening yet: never frozen
  EXPECT_FALSE(second.rigid->isKinematic());

  HearFinish(s);
  EXPECT_TRUE(second.listen);
  EXPECT_TRUE(first.isFirst);
  EXPECT_FALSE(second.isFirst);
  // 0.9 s and then 0.2 s more bracket the one-second delay: still free at 0.9, frozen by 1.1. The
  // 1.5 s spent tipped before listening do not count towards it.
  w.Run(0.9f);
  EXPECT_FALSE(second.rigid->isKinematic());
  w.Run(0.2f);
  EXPECT_TRUE(second.rigid->isKinematic());
  // The first laid piece has now been tipped and listening for about 3 s and is still free.
  w.Run(2);
  EXPECT_FALSE(first.rigid->isKinematic());

  // Frozen on gameplay ticks only: once the level is completed a domino tipping is left be.
  VortanLevelManager::Instance()->Success();
  w.scene().RunFrames(1);
  ASSERT_EQ(w.shell().gameManager->stateMachine().currentState(), LevelSuccessState::Instance);
  // This piece heard the finish too but has stood upright until now, so its second would begin
  // only after the level is completed.
  Domino& third = *s.falseDominos[2];
  tip(third);
  w.Run(1.5f);
  EXPECT_TRUE(third.listen);
  EXPECT_FALSE(third.rigid->isKinematic());
}

TEST(Domino, TheCachedTiltTestSeesATiltMadeThroughAnyTransformAboveIt) {
  struct Case {
    const char* how;
    std::function<void(Domino&, engine::Transform& holder, engine::Transform& other)> tilt;
  };
  const Case cases[] = {
      {"itself", [](Domino& d, engine::Transform&, engine::Transform&) { d.transform().SetEulerAngles({40, 0, 0}); }},
      {"its parent", [](Domino&, engine::Transform& h, engine::Transform&) { h.SetLocalEulerAngles({40, 0, 0}); }},
      {"a tilted new parent", [](Domino& d, engine::Transform&, engine::Transform& o) {
         // The new parent is tilted first, and passing false keeps the piece's local pose, so the
         // piece takes on the tilt by the reparenting alone.
         o.SetEulerAngles({40, 0, 0});
         d.transform().SetParent(&o, false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    GameplayWorld w(PlainLevel(3));
    w.Play();
    w.scene().RunFrames(1);
    w.stack().ConsumeDomino();
    Domino& d = *w.stack().falseDominos[0];
    engine::GameObject& holder = w.scene().CreateGameObject("Holder", d.transform().parent());
    engine::GameObject& other = w.scene().CreateGameObject("Other");
    // Passing true keeps the world pose, so slipping the holder in between does not itself tilt
    // the piece.
    d.transform().SetParent(&holder.transform(), true);
    ASSERT_FALSE(d.TippedNow());
    ASSERT_FALSE(d.TippedNow());  // the cached answer
    c.tilt(d, holder.transform(), other.transform());
    // No frame runs between the tilt and this call, so the cached answer has to be found stale on
    // the call itself.
    EXPECT_TRUE(d.TippedNow());
    EXPECT_TRUE(d.isDropt());
  }
}

TEST(Domino, ADominoAsleepOnItsFeetIsLookedAtAgainOnceItsBodyWakes) {
  struct Case {
    const char* how;
    std::function<void(Domino&)> tip;
  };
  const Case cases[] = {
      {"tilted by code", [](Domino& d) { d.transform().SetEulerAngles({40, d.transform().eulerAngles().y, 0}); }},
      {"tilted through its parent", [](Domino& d) { d.transform().parent()->SetLocalEulerAngles({40, 0, 0}); }},
      {"spun by a torque", [](Domino& d) { d.rigid->AddTorque(d.transform().right() * 30.0f, engine::ForceMode::VelocityChange); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    GameplayWorld w(PlainLevel(3));
    w.Play();
    w.scene().RunFrames(1);
    // Two are laid because the first laid piece is never frozen; the test works on index 1.
    for (int k = 0; k < 2; ++k) {
      w.stack().ConsumeDomino();
      Advance(w, 6);
    }
    Domino& d = *w.stack().falseDominos[1];
    engine::GameObject& holder = w.scene().CreateGameObject("Holder", d.transform().parent());
    d.transform().SetParent(&holder.transform(), true);
    // Without gravity and no longer kinematic, the piece is free to move but has nothing moving
    // it, so it can fall asleep.
    d.rigid->SetUseGravity(false);
    d.rigid->SetKinematic(false);
    HearFinish(w.stack());
    w.Run(3);  // standing still long enough to fall asleep
    ASSERT_TRUE(d.rigid->IsSleeping());
    // Asleep must not be confused with frozen: a kinematic body here would make the last check
    // pass for the wrong reason.
    ASSERT_FALSE(d.rigid->isKinematic());
    EXPECT_EQ(w.stack().toppleWatch.watching(), 0u);  // the line at rest is left alone
    c.tip(d);
    // Half a second is enough to be seen as toppled but short of the one-second freeze; the 0.7 s
    // further down brings the total to 1.2 s, past it.
    w.Run(0.5f);
    ASSERT_TRUE(d.isDropt());
    EXPECT_FALSE(d.rigid->isKinematic());
    EXPECT_EQ(w.stack().toppleWatch.Toppled(), 1);
    w.Run(0.7f);
    EXPECT_TRUE(d.rigid->isKinematic());
  }
}

TEST(Domino, AReusedDominoComesBackWithFreshFlagsAndTheTemplatePose) {
  GameplayWorld w(PlainLevel(3));
  auto& s = w.stack();
  Ref<Domino> top = s.activeDominos.back();
  // Starts a pulse that is still running when the piece is given back, so reuse is tried with a
  // leftover animation as well as the changed flag and scale.
  s.ScaleAnimation(s.activeDominos, 0);
  top->HearFinish();
  EXPECT_TRUE(top->listen);
  top->transform().SetLocalScale({3, 3, 3});
  s.DominoRemove(1);
  s.DominoAdd(1);
  // The checks below mean something only if the pool hands back the very piece that was altered.
  ASSERT_EQ(s.activeDominos.back(), top);  // the same piece, reused
  EXPECT_FALSE(top->listen);
  EXPECT_FALSE(top->isFirst);
  const engine::Transform& sample = PrefabHolder::Instance()->dominoPrefab.sample().transform();
  ExpectNear(top->transform().localScale(), sample.localScale());
}

TEST(Domino, ThePushIsATorqueOfTenThousandAboutTheLeftAxis) {
  GameplayWorld w(PlainLevel(3));
  w.Play();
  w.scene().RunFrames(1);
  auto& s = w.stack();
  s.ConsumeDomino();
  s.ConsumeDomino();
  Domino& pushed = *s.falseDominos[0];
  Domino& twin = *s.falseDominos[1];
  // Both pieces get the same pose, scale and body settings, 100 units apart so they cannot touch.
  // The twin takes a known torque as the yardstick for PushDomino.
  for (Domino* d : {&pushed, &twin}) {
    d->transform().SetParent(nullptr, true);
    d->transform().SetPosition({d == &pushed ? 50.0f : -50.0f, 20, 0});
    d->transform().SetEulerAngles({0, 90, 0});
    d->SetScale(gameplay::kDominoLaidScale);
    d->rigid->SetUseGravity(false);
    d->rigid->SetKinematic(false);
  }
  // Read before the push, because the piece's own axis turns with it. At a yaw of 90 degrees right
  // is (0, 0, -1), so left is +z, the axis of the twin's torque.
  const Vec3 right = pushed.transform().right();
  ASSERT_NEAR(glm::distance(right, Vec3{0, 0, -1}), 0, 1e-4);
  pushed.PushDomino();
  twin.rigid->AddTorque(Vec3{0, 0, 10000}, engine::ForceMode::Force);
  w.scene().RunFrames(2);  // at least one fixed step
  const Vec3 spin = pushed.rigid->angularVelocity();
  // Also keeps the normalize below away from a zero vector.
  ASSERT_GT(glm::length(spin), 0.1f);
  EXPECT_NEAR(glm::distance(glm::normalize(spin), -right), 0, 1e-3);
  // Direction is settled above; equal spin on an identical body shows that the push has the same
  // strength, 10000.
  EXPECT_NEAR(glm::length(spin), glm::length(twin.rigid->angularVelocity()), 1e-3);
}
