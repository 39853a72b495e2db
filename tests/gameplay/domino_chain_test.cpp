// The domino chain at the finish: the game's Domino laid as the game lays it (every 5 units
// of the path, 3 units behind the walker, with its heading, at the laid scale), all switched
// to dynamic with gravity, listening to the finish, the last one pushed; every one must fall
// (each but the first laid is frozen 1 s after it tips, by its tick).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/async_service.h"
#include "engine/runtime/engine.h"
#include "engine/physics/physics.h"
#include "gameplay/domino.h"
#include "gameplay/domino_body.h"

using namespace engine;
namespace physics = gameplay;  // the game's domino tuning

namespace {

constexpr float kBehind = 3;         // laid this far behind the walker
constexpr float kDegrees = 180.0f / 3.14159265f;

// A path made of straight runs and arcs (radius > 0 turns right, < 0 turns left).
struct Segment {
  float length;
  float radius;
};

struct PathPose {
  Vec3 position;
  float heading;  // radians, 0 along +z, positive towards +x
};

PathPose Walk(const std::vector<Segment>& path, float s) {
  PathPose p{Vec3(0), 0};
  for (const Segment& seg : path) {
    float d = std::min(s, seg.length);
    if (seg.radius == 0) {
      p.position += d * Vec3(std::sin(p.heading), 0, std::cos(p.heading));
    } else {
      float turn = d / seg.radius;
      // Exact arc: chord from the start heading through half the turn.
      float chord = 2 * std::fabs(seg.radius) * std::sin(std::fabs(turn) / 2);
      float mid = p.heading + turn / 2;
      p.position += chord * Vec3(std::sin(mid), 0, std::cos(mid));
      p.heading += turn;
    }
    s -= d;
    if (s <= 0) break;
  }
  return p;
}

// Each domino's gameplay tick (in the game the line's ToppleWatch gives it to the tipped ones;
// here every domino gets one every tick).
struct GameplayTicks : Component {
  std::vector<Domino*> dominoes;
  void Update() override {
    for (Domino* d : dominoes) d->GameUpdate();
  }
};

// A laid domino: the game's component on the game's body.
Domino& LayDomino(Scene& scene, Transform* parent, const std::string& name) {
  GameObject& d = scene.CreateGameObject(name, parent);
  d.transform().SetLocalScale(physics::kDominoLaidScale);
  Rigidbody& rb = physics::AddDominoBody(d);
  Domino& domino = d.AddComponent<Domino>();
  domino.rigid = Ref<Rigidbody>(&rb);
  return domino;
}

struct ChainCase {
  const char* name;
  std::vector<Segment> path;
};

class DominoChain : public ::testing::TestWithParam<std::tuple<ChainCase, int>> {
 protected:
  void SetUp() override { ResetEngineStatics(); }
  void TearDown() override { ResetEngineStatics(); }
};

TEST_P(DominoChain, EveryDominoFalls) {
  const ChainCase& c = std::get<0>(GetParam());
  const int seed = std::get<1>(GetParam());
  std::mt19937 rng(static_cast<uint32_t>(seed));
  std::uniform_real_distribution<float> jitter(-1, 1);
  float amount = seed == 0 ? 0.0f : 1.0f;

  Scene scene;
  scene.System<PhysicsWorld>().SetSettings(physics::DominoWorldSettings());
  scene.CreateGameObject("AsyncService").AddComponent<KelvoStandardUtils::Scripts::Core::AsyncService>();
  auto& ticks = scene.CreateGameObject("Gameplay").AddComponent<GameplayTicks>();
  GameObject& ground = scene.CreateGameObject("Ground");
  ground.transform().SetPosition(Vec3(0, -0.5f, 0));
  auto& floor = ground.AddComponent<BoxCollider>();
  floor.SetSize(Vec3(2000, 1, 2000));
  floor.SetFriction(physics::kGroundFriction);
  GameObject& level = scene.CreateGameObject("Level");

  float total = 0;
  for (const Segment& s : c.path) total += s.length;
  std::vector<Domino*>& line = ticks.dominoes;
  std::vector<Vec3> laidAt;
  for (float s = 10; s <= total; s += physics::kDominoSpacing) {
    PathPose walker = Walk(c.path, s);
    Vec3 forward(std::sin(walker.heading), 0, std::cos(walker.heading));
    Vec3 right(forward.z, 0, -forward.x);
    Vec3 pos = walker.position - kBehind * forward;
    pos += amount * (0.2f * jitter(rng) * forward + 0.2f * jitter(rng) * right);
    float yaw = walker.heading * kDegrees + amount * 3.0f * jitter(rng);
    Domino& d = LayDomino(scene, &level.transform(), "Domino" + std::to_string(line.size()));
    d.transform().SetPosition(pos);
    d.transform().SetEulerAngles(Vec3(0, yaw, 0));
    line.push_back(&d);
    laidAt.push_back(pos);
  }
  ASSERT_GE(line.size(), 20u);
  Time::SetTimeScale(2);  // the finish runs at double speed
  scene.RunFrames(10);

  // The tap: every laid domino dynamic with gravity and listening, the first laid one marked,
  // the last laid one pushed over.
  for (Domino* d : line) {
    d->rigid->SetUseGravity(true);
    d->rigid->SetKinematic(false);
    d->listen = true;
  }
  line.front()->isFirst = true;
  line.back()->PushDomino();

  auto allDown = [&] {
    for (Domino* d : line)
      if (!d->isDropt()) return false;
    return true;
  };
  bool done = scene.RunUntil(allDown, static_cast<int>(line.size()) * 30);
  size_t standing = 0;
  for (Domino* d : line) standing += d->isDropt() ? 0 : 1;
  EXPECT_TRUE(done) << standing << " of " << line.size() << " still standing";

  scene.RunFrames(60);
  // Frozen a second after tipping, the first laid one excepted.
  for (size_t i = 0; i < line.size(); ++i) EXPECT_EQ(line[i]->rigid->isKinematic(), i > 0) << "domino " << i;
  for (size_t i = 0; i < line.size(); ++i) {
    Transform& t = line[i]->transform();
    float x = t.eulerAngles().x;
    // Fallen backwards (past where it rests on its neighbour), towards the dominoes laid
    // before it, and not flung away.
    EXPECT_TRUE(x > 180 && x < 335) << "domino " << i << " pitch " << x;
    Vec3 moved = t.position() - laidAt[i];
    moved.y = 0;
    EXPECT_LT(glm::length(moved), 7.5f) << "domino " << i;
  }
}

const ChainCase kLayouts[] = {
    {"Straight", {{200, 0}}},
    {"RightQuarterR25", {{60, 0}, {39.3f, 25}, {100, 0}}},
    {"LeftHalfTurnR25", {{40, 0}, {78.5f, -25}, {60, 0}}},
    {"SCurveR25", {{40, 0}, {39.3f, 25}, {20, 0}, {39.3f, -25}, {60, 0}}},
    {"LongArcR40", {{30, 0}, {120, 40}, {50, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Layouts, DominoChain, ::testing::Combine(::testing::ValuesIn(kLayouts), ::testing::Range(0, 4)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_Seed" + std::to_string(std::get<1>(info.param));
                         });

// The finish completes the level 0.1 s of game time per laid domino after the tap (0.05 x
// the time scale of 2); the wave is tuned so that the line is down by then, within 15%, at
// any length. Curved lines zigzag: 20 units straight, a quarter turn of radius 25 to the
// right, 20 straight, a quarter turn to the left, and so on, so a long one never crosses
// itself.
struct WaveCase {
  int laid;
  bool curved;
};

std::vector<Segment> WavePath(const WaveCase& c) {
  const float length = 10 + physics::kDominoSpacing * static_cast<float>(c.laid);
  if (!c.curved) return {{length, 0}};
  std::vector<Segment> path;
  float total = 0;
  for (int k = 0; total < length; ++k) {
    const Segment seg = k % 2 == 0 ? Segment{20, 0} : Segment{39.27f, k % 4 == 1 ? 25.0f : -25.0f};
    path.push_back(seg);
    total += seg.length;
  }
  return path;
}

class WaveTime : public ::testing::TestWithParam<WaveCase> {
 protected:
  void SetUp() override { ResetEngineStatics(); }
  void TearDown() override { ResetEngineStatics(); }
};

TEST_P(WaveTime, LineIsDownWhenTheLevelCompletes) {
  const WaveCase& c = GetParam();
  const std::vector<Segment> path = WavePath(c);
  Scene scene;
  scene.System<PhysicsWorld>().SetSettings(physics::DominoWorldSettings());
  scene.CreateGameObject("AsyncService").AddComponent<KelvoStandardUtils::Scripts::Core::AsyncService>();
  auto& ticks = scene.CreateGameObject("Gameplay").AddComponent<GameplayTicks>();
  GameObject& ground = scene.CreateGameObject("Ground");
  ground.transform().SetPosition(Vec3(0, -0.5f, 0));
  auto& floor = ground.AddComponent<BoxCollider>();
  floor.SetSize(Vec3(20000, 1, 20000));
  floor.SetFriction(physics::kGroundFriction);
  GameObject& level = scene.CreateGameObject("Level");
  std::vector<Domino*>& line = ticks.dominoes;
  for (int i = 0; i < c.laid; ++i) {
    PathPose walker = Walk(path, 10 + physics::kDominoSpacing * static_cast<float>(i));
    Vec3 forward(std::sin(walker.heading), 0, std::cos(walker.heading));
    Domino& d = LayDomino(scene, &level.transform(), "Domino" + std::to_string(i));
    d.transform().SetPosition(walker.position - kBehind * forward);
    d.transform().SetEulerAngles(Vec3(0, walker.heading * kDegrees, 0));
    line.push_back(&d);
  }
  Time::SetTimeScale(2);
  scene.RunFrames(3);
  for (Domino* d : line) {
    d->rigid->SetUseGravity(true);
    d->rigid->SetKinematic(false);
    d->listen = true;
  }
  line.front()->isFirst = true;
  const double tap = Time::time();
  line.back()->PushDomino();
  const double completes = 2 * 0.05 * c.laid;
  size_t down = 0;  // the wave runs from the newest to the first laid: dominoes below are down
  double lastDown = -1;
  std::vector<bool> tipped(line.size(), false);
  scene.RunUntil([&] {
    for (size_t i = 0; i < line.size(); ++i)
      if (!tipped[i] && line[i]->isDropt()) {
        tipped[i] = true;
        ++down;
      }
    if (down == line.size()) lastDown = Time::time() - tap;
    return lastDown >= 0 || Time::time() - tap > 2 * completes + 2;
  }, 1 << 30);
  ASSERT_EQ(down, line.size()) << "the wave stalled";
  EXPECT_NEAR(lastDown / completes, 1.0, 0.15) << "line down " << lastDown << " s after the tap, level completes at "
                                               << completes << " s";
}

const WaveCase kWaveCases[] = {{10, false}, {10, true},   {40, false},   {40, true},
                               {173, false}, {173, true}, {1000, false}, {1000, true}};

INSTANTIATE_TEST_SUITE_P(Lengths, WaveTime, ::testing::ValuesIn(kWaveCases), [](const auto& info) {
  return std::to_string(info.param.laid) + (info.param.curved ? "Curved" : "Straight");
});

TEST(DominoChainRepeat, SameInputsGiveTheSameEndState) {
  auto run = [] {
    ResetEngineStatics();
    Scene scene;
    scene.System<PhysicsWorld>().SetSettings(physics::DominoWorldSettings());
    GameObject& ground = scene.CreateGameObject("Ground");
    ground.transform().SetPosition(Vec3(0, -0.5f, 0));
    auto& floor = ground.AddComponent<BoxCollider>();
    floor.SetSize(Vec3(500, 1, 500));
    floor.SetFriction(physics::kGroundFriction);
    std::vector<Transform*> line;
    for (int i = 0; i < 12; ++i) {
      Domino& d = LayDomino(scene, nullptr, "Domino");
      d.transform().SetPosition(Vec3(0.05f * static_cast<float>(i % 3), 0, 5.0f * static_cast<float>(i)));
      d.rigid->SetKinematic(false);
      d.rigid->SetUseGravity(true);
      line.push_back(&d.transform());
    }
    scene.RunFrames(2);
    line.back()->gameObject().GetComponent<Domino>()->PushDomino();
    scene.RunFrames(300);
    std::vector<float> state;
    for (Transform* t : line) {
      Vec3 p = t->position();
      Quat q = t->rotation();
      state.insert(state.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    state.push_back(line.front()->up().y);
    return state;
  };
  std::vector<float> a = run(), b = run();
  EXPECT_EQ(a, b);
  EXPECT_LT(a.back(), 0.9f) << "the first domino fell";
}

}  // namespace
