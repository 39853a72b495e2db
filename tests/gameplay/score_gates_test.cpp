// Score arithmetic, obstacle contacts and the gates, with contacts from real trigger overlaps.
#include <algorithm>
#include <limits>

#include "engine/physics/physics.h"
#include "engine/scene/particles.h"
#include "engine/scene/renderers.h"
#include "gameplay/camera_brain.h"
#include "gameplay/constants.h"
#include "gameplay/doors.h"
#include "gameplay/domino.h"
#include "gameplay/path_walker.h"
#include "gameplay/player_base.h"
#include "gameplay/player_stack_controller.h"
#include "gameplay/prefab_holder.h"
#include "gameplay_test_support.h"

using engine::Ref;
using engine::Vec3;
using namespace gameplay::templates;

namespace {

// Goes through the renderer's material, so the tests see the colour that is drawn and not a
// setting kept elsewhere.
engine::Color ColourOf(const Domino& d) { return d.gameObject().GetComponent<engine::MeshRenderer>()->material().color; }

// Holds the pointer until the character passed `distance` along its path.
void RunTo(GameplayWorld& w, float distance) {
  // The runner moves while the pointer is down, so the press is held until the distance is
  // reached, with a limit of 20 as a guard against a runner that stops early.
  w.Press();
  ASSERT_TRUE(w.RunUntil([&] { return w.walker()->distanceTravelled >= distance; }, 20));
  w.Release();
  // One more frame lets the release and the latest contacts take effect before the caller checks
  // anything.
  w.scene().RunFrames(1);
}

// Builds a level with a single gate row at the distance `at`. The panels given together form that
// row, so a test with two panels puts them side by side.
LevelDesc WithGate(std::vector<GatePanel> panels, int start = 10, float at = 12) {
  LevelDesc desc = PlainLevel(start);
  GateRowDesc row;
  row.at = at;
  row.panels = std::move(panels);
  desc.gates = {row};
  return desc;
}

// Where the block stands decides how many dominoes are left at the hit, as one is laid about every
// 5 units.
LevelDesc WithBlock(int start, float at) {
  LevelDesc desc = PlainLevel(start);
  ObstacleAt block;
  block.at = at;
  block.kind = ObstacleAt::Block;
  desc.obstacles = {block};
  return desc;
}

}  // namespace

// Each case gets its own world and applies its steps in order, so a step starts from the result of
// the one before. In the chain, 4 + 3 = 7, 7 x 3 = 21, 21 / 2 = 10 with the half dropped, and 10 -
// 4 = 6. After each step the stack, the score and the label must agree.
TEST(Score, ArithmeticOnTheStack) {
  enum Op { Add, Sub, Mul, Div };
  struct Step {
    Op op;
    int arg;
    int expected;
  };
  struct Case {
    const char* name;
    int start;
    std::vector<Step> steps;
    // Fail reports expected over the whole case: 1 where the stack ends empty, otherwise 0.
    // Dividing 5 by -1 gives -5, and 3 / 4 truncates to 0; both leave nothing held.
    int fails;
  };
  const std::vector<Case> cases = {
      {"chain", 4, {{Add, 3, 7}, {Mul, 3, 21}, {Div, 2, 10}, {Sub, 4, 6}}, 0},
      {"divide truncates", 7, {{Div, 2, 3}}, 0},
      {"multiply by 0 or 1 keeps", 5, {{Mul, 0, 5}, {Mul, 1, 5}, {Mul, -2, 5}}, 0},
      // (INT_MIN - 1) * 2 wraps to -2 in 32 bits: nothing is added.
      {"multiply by the lowest int wraps", 2, {{Mul, std::numeric_limits<int>::min(), 2}}, 0},
      {"divide by 0 keeps", 5, {{Div, 0, 5}}, 0},
      {"divide by 1 keeps", 5, {{Div, 1, 5}}, 0},
      {"negative divisor empties", 5, {{Div, -1, 0}}, 1},
      {"divide to zero empties", 3, {{Div, 4, 0}}, 1},
      {"subtract more than held", 3, {{Sub, 5, 0}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameplayWorld w(PlainLevel(c.start));
    w.Play();
    PlayerBase& p = w.player();
    for (const Step& s : c.steps) {
      switch (s.op) {
        case Add: p.AddScore(s.arg); break;
        case Sub: p.SubstractScore(s.arg); break;
        case Mul: p.MultiplyScore(s.arg); break;
        case Div: p.DivideScore(s.arg); break;
      }
      EXPECT_EQ(w.stackCount(), s.expected);
      EXPECT_EQ(p.CurrentScore(), s.expected);
      EXPECT_EQ(p.scoreText->text, std::to_string(s.expected));
    }
    EXPECT_EQ(w.FailReports(), c.fails);
  }
}

TEST(Score, TheCarriedStackStopsAtTheDominoBoundAndWarnsOnce) {
  constexpr int kMax = gameplay::kMaxStackDominoes;
  GameplayWorld w(PlainLevel(100));
  w.Play();
  PlayerBase& p = w.player();
  // Counts just the warnings that mention the cap, so other warnings in the log do not disturb the
  // check.
  auto warnings = [&] {
    const auto lines = w.log().Texts(engine::LogLevel::Warning);
    return std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("capped") != l.npos; });
  };
  // 100 are already held, so this lands exactly on the bound, which still counts as fitting.
  p.AddScore(kMax - 100);  // exactly full: nothing refused
  EXPECT_EQ(w.stackCount(), kMax);
  EXPECT_EQ(warnings(), 0);
  // The level's first domino beyond the bound: the count stays and the refusal is logged with the
  // number left out.
  p.AddScore(1);
  EXPECT_EQ(w.stackCount(), kMax);
  EXPECT_TRUE(w.log().Contains("the stack is capped at 10000 dominoes; 1 more were not added"));
  // Room again after a loss fills up to the bound, and a second bite is not logged again.
  p.SubstractScore(3);
  // After the loss 9997 are held, and doubling asks for 9997 more where 3 fit. The stack fills to
  // 10000 and the warning count stays at 1.
  p.MultiplyScore(2);
  EXPECT_EQ(w.stackCount(), kMax);
  EXPECT_EQ(p.scoreText->text, std::to_string(kMax));
  EXPECT_EQ(warnings(), 1);
  EXPECT_EQ(w.FailReports(), 0);
}

TEST(Score, AnObstacleHitCostsTenShakesRetagsAndBurstsInTheStackColour) {
  // 12 at the start, one laid at 5 before the block at 8: 11 when it is hit.
  GameplayWorld w(WithBlock(12, 8));
  // Set once the starting stack already exists in the default colour, so a purple burst must come
  // from activeColor and not from the dominoes held.
  PrefabHolder::Instance()->activeColor = DefaultPalette().purple;
  w.Play();
  engine::GameObject* block = w.scene().Find("Block");
  ASSERT_NE(block, nullptr);
  w.Press();
  // The block losing its tag is the sign that the hit was handled; the checks below look at the
  // state right then.
  ASSERT_TRUE(w.RunUntil([&] { return block->CompareTag("Untagged"); }, 5));
  EXPECT_EQ(w.stackCount(), 1 + 0);  // 11 - 10
  // A range and not one value, since the shake may already have run for a moment when the wait
  // ends.
  EXPECT_GT(w.cameraShake().shakeDuration, 0.25f);
  EXPECT_LE(w.cameraShake().shakeDuration, 0.3f);
  auto& burst = *w.player().hitObstacleParticle;
  EXPECT_TRUE(burst.isPlaying());
  EXPECT_EQ(burst.material().color, DefaultPalette().purple);
  EXPECT_TRUE(w.log().Contains(DefaultPalette().purple.ToString()));
  // Comparing the whole list also proves that no other haptic was played during the run.
  EXPECT_EQ(w.haptics->played, (std::vector<platform::HapticPattern>{platform::HapticPattern::MediumImpact}));
  EXPECT_EQ(w.FailReports(), 0);
  // The same obstacle cannot hit twice.
  w.player().OnTriggerEnter(*block->GetComponent<engine::Collider>());
  EXPECT_EQ(w.stackCount(), 1);
  w.Release();
}

TEST(Score, AHitOnTenOrFewerFailsOnceAndAnyContactOnAnEmptyStackAsksToFail) {
  // The block at 3 comes before the first domino is laid at about 5, so all 8 are held at the hit.
  // A cost of 10 is more than that, and the stack ends at 0, not below.
  GameplayWorld w(WithBlock(8, 3));
  w.Play();
  w.Press();
  ASSERT_TRUE(w.RunUntil([&] { return w.FailReports() > 0; }, 5));
  // Time for further contacts or frames to report again, which the count of 1 rules out.
  w.Run(0.2f);
  EXPECT_EQ(w.stackCount(), 0);
  EXPECT_EQ(w.FailReports(), 1);
  EXPECT_EQ(w.walker()->speed, 0);  // the failure stopped the character

  GameplayWorld v(PlainLevel(2));
  v.Play();
  // Emptying the list directly goes round DominoRemove, so no failure has been reported yet and
  // the one counted below comes from the contact alone.
  v.stack().activeDominos.clear();
  auto& wall = v.scene().CreateGameObject("Wall").AddComponent<engine::BoxCollider>();
  v.player().OnTriggerEnter(wall);
  EXPECT_EQ(v.FailReports(), 1);
}

// The arithmetic kinds put their sign before the count just as it is, which is why a count of -3
// gives "+-3". Colour kinds ignore the count and show a name. The value 10 has no kind of its own
// and gives an empty label.
TEST(Gates, LabelOfEveryKind) {
  struct Case {
    DoorsType type;
    int count;
    const char* label;
  };
  for (Case c : {Case{DoorsType::Add, 5, "+5"}, Case{DoorsType::Subtract, 3, "-3"}, Case{DoorsType::Multiply, 2, "x2"},
                 Case{DoorsType::Divide, 2, "÷2"}, Case{DoorsType::Add, -3, "+-3"}, Case{DoorsType::Yellow, 1, "Yellow"},
                 Case{DoorsType::Orange, 1, "Orange"}, Case{DoorsType::Green, 1, "Green"},
                 Case{DoorsType::Blue, 1, "Blue"}, Case{DoorsType::Purple, 1, "Purple"},
                 Case{DoorsType::Pink, 1, "P\u0131nk"}, Case{static_cast<DoorsType>(10), 4, ""}}) {
    EXPECT_EQ(DoorBase::LabelFor(c.type, c.count), c.label) << static_cast<int>(c.type);
  }
  // A colour gate also takes its look from `materials`, indexed as the type says.
  GameplayWorld w(WithGate({{DoorsType::Orange, 0, 0, 5}, {DoorsType::Pink, 0, 5.5f, 5}}));
  auto doors = w.scene().FindObjectsOfType<DoorBase>();
  ASSERT_EQ(doors.size(), 2u);
  EXPECT_EQ(doors[0]->text->text, "Orange");
  // Orange is looked up at index 2 of `materials` and Pink at 6, so reordering either the enum or
  // the list breaks the gates' looks.
  EXPECT_EQ(doors[0]->gameObject().GetComponent<engine::MeshRenderer>()->material().color, doors[0]->materials[2].color);
  EXPECT_EQ(doors[1]->gameObject().GetComponent<engine::MeshRenderer>()->material().color, doors[1]->materials[6].color);
}

TEST(Gates, RunningThroughAGateAppliesItsEffect) {
  struct Case {
    DoorsType type;
    int count;
    int expected;  // from 8 stacked when the gate is reached (laid at about 5 and 10)
  };
  // From 8: 8 + 5 = 13, 8 - 3 = 5, 8 x 2 = 16 and 8 / 3 = 2, truncated. The unknown type 10 leaves
  // the 8 as they are.
  for (Case c : {Case{DoorsType::Add, 5, 13}, Case{DoorsType::Subtract, 3, 5}, Case{DoorsType::Multiply, 2, 16},
                 Case{DoorsType::Divide, 3, 2}, Case{static_cast<DoorsType>(10), 3, 8}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    GameplayWorld w(WithGate({{c.type, c.count, 0, 5}}, 10, 13.5f));
    w.Play();
    // At 11 the body reaches 12.8, short of the gate at 13.5, and two dominoes have been laid,
    // which makes the 8 checked next.
    RunTo(w, 11.0f);  // the runner's body reaches 1.8 units ahead of it
    ASSERT_EQ(w.stackCount(), 8);
    // At 14.5 the runner is through the gate but has not come to the third laying near 15, so any
    // change in the count is the gate's doing.
    RunTo(w, 14.5f);
    EXPECT_EQ(w.stackCount(), c.expected);
  }
}

// Two dominoes are laid before the gate at 13.5. They keep the default colour, while the ones
// still carried turn green and activeColor is set for those added later.
TEST(Gates, AColourGateRecoloursTheStackAndLaterAdditionsButNotTheLaidLine) {
  GameplayWorld w(WithGate({{DoorsType::Green, 0, 0, 5}}, 10, 13.5f));
  w.Play();
  RunTo(w, 14.5f);
  const auto green = DefaultPalette().green;
  EXPECT_EQ(PrefabHolder::Instance()->activeColor, green);
  for (auto& d : w.stack().activeDominos) EXPECT_EQ(ColourOf(*d), green);
  // Laid dominoes near the follow camera are faded: compare the colour, not the alpha.
  for (auto& d : w.stack().falseDominos) {
    engine::Color c = ColourOf(*d);
    c.a = 1;
    EXPECT_EQ(c, DefaultPalette().stackDefault);
  }
  // The new domino goes on top, at the back of the list, and must take the gate's colour.
  w.player().AddScore(1);
  EXPECT_EQ(ColourOf(*w.stack().activeDominos.back()), green);
}

TEST(Gates, ClearedGroupsFadeAndSwitchOffAfterHalfASecond) {
  // One level holds both kinds of row: the arithmetic one at 12, then the colour one at 30. They
  // clear differently, the first by switching off its group, the second by switching off its
  // parts.
  LevelDesc desc = WithGate({{DoorsType::Add, 1, 0, 5}, {DoorsType::Subtract, 1, 5.5f, 5}});
  GateRowDesc colours;
  colours.at = 30;
  colours.panels = {{DoorsType::Blue, 0, 0, 5}, {DoorsType::Pink, 0, 5.5f, 5}};
  desc.gates.push_back(colours);
  GameplayWorld w(desc);
  auto* arithmetic = w.scene().FindObjectOfType<DoorDestroy>();
  auto* colour = w.scene().FindObjectOfType<DoorDestroyColor>();
  ASSERT_TRUE(arithmetic && colour);
  Ref<engine::GameObject> group(&arithmetic->gameObject());
  // The first panel serves as the probe for the fade; its alpha before the run is the mark against
  // which the drop is seen.
  auto* panel0 = group->transform().GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>();
  const float startAlpha = panel0->material().color.a;
  w.Play();
  w.Press();
  // The fade starts counting on the frame after the contact.
  ASSERT_TRUE(w.RunUntil([&] { return panel0->material().color.a < startAlpha; }, 5));
  // The drop shows one frame after the contact, so one frame of 1/60 s is taken off to get the
  // time of the contact itself.
  const double touched = engine::Time::time() - 1.0 / 60;
  w.Release();
  // Still on at 0.45 s, off by 0.55 s: the two checks close in on the half second from both sides.
  w.RunUntil([&] { return engine::Time::time() - touched >= 0.45; }, 1);
  EXPECT_TRUE(group->activeSelf());
  w.Run(0.1f);
  EXPECT_FALSE(group->activeSelf());
  // The group is off by now, but the fade must have reached its end first, for the panels and for
  // the label under each.
  for (engine::Transform* panel : group->transform().children()) {
    EXPECT_NEAR(panel->gameObject().GetComponent<engine::MeshRenderer>()->material().color.a, 0, 1e-4);
    EXPECT_NEAR(panel->GetChild(0)->gameObject().GetComponent<engine::TextLabel>()->color.a, 0, 1e-4);
  }

  RunTo(w, 32);
  w.Run(0.6f);
  // Unlike the arithmetic group, this object stays active; its renderers and its collider are
  // disabled instead.
  EXPECT_TRUE(colour->gameObject().activeSelf());
  for (auto& r : colour->doorMaterials) {
    EXPECT_FALSE(r->enabled());
    EXPECT_NEAR(r->material().color.a, 0, 1e-4);
  }
  // The labels go to zero in all four channels, not just in alpha.
  for (auto& l : colour->textMaterials) EXPECT_EQ(l->color, engine::Color(0, 0, 0, 0));
  EXPECT_FALSE(colour->gameObject().GetComponent<engine::Collider>()->enabled());
}

TEST(Gates, AColliderWithoutThePlayerTagDoesNothing) {
  GameplayWorld w(WithGate({{DoorsType::Add, 5, 0, 5}}, 10, 12));
  w.Play();
  // A kinematic body with an untagged trigger swept through the gate.
  auto& probe = w.scene().CreateGameObject("Probe");
  // The sweep starts at z = 6, short of the row at 12, and moves 0.2 a frame to 6 + 0.2 x 59 =
  // 17.8, well beyond it. The small steps make sure that the 2-unit box overlaps the gate on the
  // way.
  probe.transform().SetPosition({0, 2, 6});
  auto& body = probe.AddComponent<engine::Rigidbody>();
  body.SetKinematic(true);
  auto& box = probe.AddComponent<engine::BoxCollider>();
  box.SetSize({2, 2, 2});
  box.SetTrigger(true);
  for (int i = 0; i < 60; ++i) {
    probe.transform().SetPosition({0, 2, 6 + 0.2f * static_cast<float>(i)});
    w.scene().RunFrames(1);
  }
  // Neither the door's effect nor the group's clearing may follow, so both the count and the group
  // are checked.
  EXPECT_EQ(w.stackCount(), 10);
  EXPECT_TRUE(w.scene().FindObjectOfType<DoorDestroy>()->gameObject().activeSelf());
}

// A runner that stops inside a swinging row, between the panels and the row's far side, must
// not have the door applied again each time the swing brings it back.
TEST(Gates, StoppingInsideASwingingRowAppliesItsDoorOnce) {
  // The doubling makes a repeat easy to see: a second pass would double the stack again, and the
  // neighbouring +1 door would also change the count.
  LevelDesc desc = WithGate({{DoorsType::Multiply, 2, 0, 5}, {DoorsType::Add, 1, 5, 4.5f}}, 20, 40);
  desc.gates[0].swingX = 5;
  desc.gates[0].swingSeconds = 0.5f;
  GameplayWorld w(desc);
  w.Play();
  RunTo(w, 38.8f);  // the runner's front overlaps the panels, its back is clear of them
  const int doubled = w.stackCount();
  // Just the doubling was applied to what was left after laying. With 4 laid, for example, it
  // would be 2 x 16 = 32.
  EXPECT_EQ(doubled, 2 * (20 - w.laidCount()));
  // Six seconds are many times the row's 0.5 s swing, so the panels come back to the standing
  // runner again and again.
  w.Run(6);
  EXPECT_EQ(w.stackCount(), doubled);
}
