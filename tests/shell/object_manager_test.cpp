/*
 * Exercises the object pools: a fixed number of objects per tag is built at the start and then
 * handed out in turn. A test describes its pools, starts the manager, and compares object
 * addresses with the queue of a tag to see which object came out and whether the order changed.
 * Calls that find no pool must leave a warning and give nothing.
 */
#include "shell/object_manager.h"

#include "shell_test_support.h"

namespace {

engine::Template Named(const std::string& name) {
  return engine::Template(name, [](engine::GameObject&) {});
}

class ObjectManagerTest : public ShellTest {
 protected:
  ObjectManager& Make(std::vector<ObjectManager::Pool> pools, bool active = true) {
    auto& m = scene_->CreateGameObject("Pools").AddComponent<ObjectManager>();
    m.pools = std::move(pools);
    m.isActive = active;
    return m;
  }
  // Copies the queue from front to back as plain pointers, so that two moments can be compared.
  // The dictionary exists only after an active manager has started, and the tag must be one of its
  // pools.
  static std::vector<engine::GameObject*> Queue(ObjectManager& m, const std::string& tag) {
    std::vector<engine::GameObject*> out;
    for (auto& r : m.poolDictionary->at(tag)) out.push_back(r.get());
    return out;
  }
  const engine::Quat kNone{1, 0, 0, 0};
};

TEST_F(ObjectManagerTest, SpawnReusesTheOldestObjectCyclically) {
  auto& m = Make({{"Coin", Named("Coin"), 3}, {"Gem", Named("Gem"), 1}});
  m.StartObjectManager();
  std::vector<engine::GameObject*> built = Queue(m, "Coin");
  ASSERT_EQ(built.size(), 3u);
  for (auto* go : built) EXPECT_FALSE(go->activeSelf());
  std::vector<engine::GameObject*> spawned;
  // Four spawns meet three objects. The first three take built[0] to built[2], and the fourth
  // takes built[0] again although it is still active, moving it to x = 3.
  for (int i = 0; i < 4; ++i) spawned.push_back(m.SpawnFromPool("Coin", {float(i), 0, 0}, kNone).get());
  EXPECT_EQ(spawned[3], built[0]);
  EXPECT_TRUE(built[0]->activeSelf());
  EXPECT_EQ(built[0]->transform().position(), engine::Vec3(3, 0, 0));
  // Releasing keeps the object's place: the next spawn still takes the queue's head.
  m.DestoryFromPool("Coin", built[2]);
  EXPECT_FALSE(built[2]->activeSelf());
  // After four spawns the queue is built[1], built[2], built[0]. Releasing built[2] did not bring
  // it forward, so built[1] comes next.
  EXPECT_EQ(m.SpawnFromPool("Coin", {}, kNone).get(), built[1]);
  // An object of another pool is left alone.
  auto gem = m.SpawnFromPool("Gem", {}, kNone);
  m.DestoryFromPool("Coin", gem.get());
  EXPECT_TRUE(gem->activeSelf());
  // The manager, three coins and one gem make five.
  EXPECT_EQ(scene_->roots().size(), 5u);  // nothing created after the start
}

TEST_F(ObjectManagerTest, DeactivateAllKeepsTheQueueOrder) {
  auto& m = Make({{"Box", Named("Box"), 5}});
  m.StartObjectManager();
  m.SpawnFromPool("Box", {}, kNone);
  m.SpawnFromPool("Box", {}, kNone);
  // Two spawns have moved the first two boxes to the back, so the order kept is the rotated one
  // and not the order in which they were built.
  std::vector<engine::GameObject*> before = Queue(m, "Box");
  m.DeActivateAllObjectFromPool("Box");
  EXPECT_EQ(Queue(m, "Box"), before);
  for (auto* go : before) EXPECT_FALSE(go->activeSelf());
}

TEST_F(ObjectManagerTest, MissingPoolsWarnAndGiveNothing) {
  struct Case {
    const char* name;
    bool start;
    bool active;
    std::string tag;
    size_t warnings;  // an existing but empty pool only warns when spawned from
  };
  // Spawning, releasing and deactivating all warn when the tag has no pool, which makes 3. "Empty"
  // does have a pool, with 0 objects, so only the spawn finds nothing to give.
  const Case cases[] = {{"before start", false, true, "Coin", 3},
                        {"inactive manager", true, false, "Coin", 3},
                        {"unknown tag", true, true, "Gold", 3},
                        {"empty pool", true, true, "Empty", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& m = Make({{"Coin", Named("Coin"), 2}, {"Empty", Named("Empty"), 0}}, c.active);
    if (c.start) m.StartObjectManager();
    ClearLog();
    EXPECT_FALSE(m.SpawnFromPool(c.tag, {}, kNone));
    m.DestoryFromPool(c.tag, &m.gameObject());
    m.DeActivateAllObjectFromPool(c.tag);
    const std::string w = "W: Pool with tag " + c.tag + "does not exist";
    EXPECT_EQ(Lines(), std::vector<std::string>(c.warnings, w));
  }
  // The inactive manager built nothing and switched itself off.
  auto& off = Make({{"Coin", Named("Coin"), 2}}, false);
  off.StartObjectManager();
  EXPECT_FALSE(off.gameObject().activeSelf());
  EXPECT_FALSE(off.poolDictionary.has_value());
}

TEST_F(ObjectManagerTest, RepeatedTagKeepsTheFirstPool) {
  auto& m = Make({{"Coin", Named("Gold"), 1}, {"Coin", Named("Silver"), 2}});
  m.StartObjectManager();
  EXPECT_EQ(Lines(), std::vector<std::string>{"W: Pool with tag Coin is defined twice (pools[1]); the first one is kept"});
  ASSERT_EQ(Queue(m, "Coin").size(), 1u);
  // The clone carries its template's name, so "Gold" shows that the first entry was kept, and the
  // size of 1 shows that the second added nothing to it.
  EXPECT_EQ(Queue(m, "Coin")[0]->name(), "Gold(Clone)");
}

}  // namespace
