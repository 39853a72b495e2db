#include "core/pool_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/runtime/engine.h"

using namespace engine;
using KelvoStandardUtils::Scripts::Core::PoolManager;
using KelvoStandardUtils::Scripts::Core::ZelmSerializedDictionary;

namespace {

struct Piece : Component {
  int enables = 0;
  void OnEnable() override { ++enables; }
};
struct Other : Component {};

class PoolTest : public testing::Test {
 protected:
  ScopedLogCapture log;
  Scene scene;
  PoolManager* pool = nullptr;
  Template piece{"Piece", [](GameObject& root) { root.AddComponent<Piece>(); }};

  void SetUp() override {
    ResetEngineStatics();
    pool = &scene.CreateGameObject("pools").AddComponent<PoolManager>();
  }
  size_t Active() { return pool->activePool.ContainsKey(typeid(Piece)) ? pool->activePool.At(typeid(Piece)).size() : 0; }
  size_t Passive() { return pool->passivePool.ContainsKey(typeid(Piece)) ? pool->passivePool.At(typeid(Piece)).size() : 0; }
};

TEST_F(PoolTest, ReuseIsFirstInFirstOutAndSwitchesObjectsOffAndOn) {
  Ref<Piece> a = pool->Instantiate<Piece>(piece);
  ASSERT_TRUE(a);
  EXPECT_EQ(scene.roots().size(), 2u);  // exactly one object made
  EXPECT_EQ(a->enables, 1);            // made switched on, not switched off and on again
  Ref<Piece> b = pool->Instantiate<Piece>(piece);
  pool->Destroy(a);
  pool->Destroy(b);
  EXPECT_FALSE(a->gameObject().activeSelf());
  EXPECT_EQ(Active(), 0u);
  EXPECT_EQ(Passive(), 2u);
  EXPECT_EQ(pool->Instantiate<Piece>(piece), a);  // returned longest ago comes back first
  EXPECT_TRUE(a->gameObject().activeSelf());
  EXPECT_EQ(a->enables, 2);
  EXPECT_EQ(pool->Instantiate<Piece>(piece), b);
  EXPECT_EQ(scene.roots().size(), 3u);  // nothing new was made
  EXPECT_TRUE(log->Texts(LogLevel::Warning).empty());
}

TEST_F(PoolTest, GivingBackAForeignOrTwiceGivenComponentDestroysItsObject) {
  auto& stranger = scene.CreateGameObject("stranger").AddComponent<Piece>();
  pool->Destroy(&stranger);
  EXPECT_TRUE(stranger.gameObject().destroyPending());
  EXPECT_EQ(Active(), 0u);
  EXPECT_EQ(Passive(), 0u);

  Ref<Piece> a = pool->Instantiate<Piece>(piece);
  pool->Destroy(a);
  pool->Destroy(a);  // already given back: destroyed, and left in the passive list as a ghost
  const std::string warning = "PoolManager.Destroy(): pool not contains poolObject. poolObject directly destroyed!";
  EXPECT_EQ(log->Texts(LogLevel::Warning), (std::vector<std::string>{warning, warning}));
  scene.RunFrames(1);
  EXPECT_FALSE(a);
  EXPECT_EQ(Passive(), 1u);
  Ref<Piece> fresh = pool->Instantiate<Piece>(piece);  // sweeps the ghost, then makes one
  EXPECT_TRUE(fresh);
  EXPECT_TRUE(log->Contains("Cleaned in passivePool"));
}

TEST_F(PoolTest, PrePoolParksSwitchedOffComponentsUnderTheParentInTakingOrder) {
  auto& parent = scene.CreateGameObject("parent");
  parent.transform().SetPosition({0, 10, 0});
  Ref<Piece> waiting = pool->Instantiate<Piece>(piece);
  pool->Destroy(waiting);
  std::vector<int> indices;
  pool->PrePool<Piece>(piece, 3, &parent.transform(), [&](Piece&, int i) { indices.push_back(i); });
  EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(Passive(), 3u);
  EXPECT_EQ(Active(), 0u);
  auto& list = pool->passivePool.At(typeid(Piece));
  EXPECT_EQ(list[0], Ref<Component>(waiting));  // the waiting one was taken first
  for (auto& c : list) {
    EXPECT_FALSE(c->gameObject().activeSelf());
    EXPECT_EQ(c->transform().parent(), &parent.transform());
  }
  pool->PrePool<Piece>(piece, 0, nullptr);
  pool->PrePool<Piece>(piece, -2, nullptr);
  EXPECT_EQ(Passive(), 3u);
}

TEST_F(PoolTest, GhostsFoundAtTheHeadOfAPassiveListAreSweptFromBothPools) {
  auto& level = scene.CreateGameObject("level");
  pool->PrePool<Piece>(piece, 2, &level.transform());
  Ref<Piece> handedOut = pool->Instantiate<Piece>(piece);
  handedOut->transform().SetParent(&level.transform(), true);
  Ref<Other> otherKind = pool->Instantiate<Other>(Template("Other", [](GameObject& r) { r.AddComponent<Other>(); }));
  scene.Destroy(&level);
  scene.RunFrames(1);
  log->Clear();

  Ref<Piece> fresh = pool->Instantiate<Piece>(piece);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(log->Texts(), (std::vector<std::string>{
                              "PoolManager.CleanGhostsInPools: Cleaning pool STARTED!!",
                              "PoolManager.CleanGhostsInPools: Cleaned in activePool",
                              "PoolManager.CleanGhostsInPools: Cleaned in passivePool",
                              "PoolManager.CleanGhostsInPools: Cleaning pool FINISHED!!",
                          }));
  EXPECT_EQ(Active(), 1u);  // only the fresh one
  EXPECT_EQ(Passive(), 0u);
  EXPECT_EQ(pool->activePool.At(typeid(Other)).size(), 1u);  // live components of other kinds stay
  EXPECT_TRUE(otherKind);
}

// The stack's pattern on every level restart: pre-pool under the level, take them all (the
// passive list ends empty, so no ghost ever stands at its head), destroy the level. The active
// list must not keep every level's ghosts.
TEST_F(PoolTest, LevelRestartsLeaveTheActiveListBounded) {
  const int perLevel = 30;
  size_t largest = 0;
  for (int restart = 0; restart < 200; ++restart) {
    auto& level = scene.CreateGameObject("level");
    pool->PrePool<Piece>(piece, perLevel, &level.transform());
    for (int i = 0; i < perLevel; ++i) ASSERT_TRUE(pool->Instantiate<Piece>(piece));
    largest = std::max(largest, Active());
    EXPECT_EQ(Passive(), 0u);
    scene.Destroy(&level);
    scene.RunFrames(1);
  }
  EXPECT_LE(largest, size_t(4 * perLevel));  // 6,000 without a sweep

  // Live components alone never start a sweep, however many are handed out.
  log->Clear();
  scene.RunFrames(1);
  for (int i = 0; i < 300; ++i) pool->Instantiate<Other>(Template("Other", [](GameObject& r) { r.AddComponent<Other>(); }));
  EXPECT_FALSE(log->Contains("Cleaning pool STARTED"));
  EXPECT_EQ(pool->activePool.At(typeid(Other)).size(), 300u);
}

TEST_F(PoolTest, ATemplateWithoutTheKindYieldsNothingAndLeavesNoObject) {
  Ref<Other> none = pool->Instantiate<Other>(piece);
  EXPECT_FALSE(none);
  EXPECT_TRUE(log->Contains("has no Other component"));
  scene.RunFrames(1);
  EXPECT_EQ(scene.roots().size(), 1u);
}

struct IntDictionary : ZelmSerializedDictionary<std::string, int> {};

TEST(ZelmSerializedDictionary, RoundTripAndRestoreFromUnequalLists) {
  IntDictionary d;
  d.Set("b", 2);
  d.Set("a", 1);
  d.OnBeforeSerialize();
  EXPECT_EQ(d.keyData, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(d.valueData, (std::vector<int>{2, 1}));

  IntDictionary r;
  r.Set("stale", 9);
  r.keyData = {"x", "y", "x"};
  r.valueData = {1, 2};
  r.OnAfterDeserialize();
  EXPECT_EQ(r.Count(), 2u);
  EXPECT_FALSE(r.ContainsKey("stale"));
  EXPECT_EQ(r.At("y"), 2);
  r.keyData = {"x", "y", "x"};
  r.valueData = {1, 2, 3};
  r.OnAfterDeserialize();  // a repeated key keeps its last value
  EXPECT_EQ(r.Count(), 2u);
  EXPECT_EQ(r.At("x"), 3);
  EXPECT_EQ(r.keyData.size(), 3u);  // the lists are left as they were
}

}  // namespace
