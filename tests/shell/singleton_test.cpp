/*
 * Checks the lookup rules of two singleton bases through real managers and a small test component.
 * The manager kind finds a placed instance or creates one, reports through the debug manager, and
 * stays closed once its instance has been destroyed. The other kind only finds, logs nothing and
 * searches again after a destruction. Tests that compare log lines call Debug first, because the
 * reports pass through a debug manager that is itself looked up in the same way. Destruction
 * finishes when a frame runs, so several tests step one frame before looking again.
 */
#include "core/singleton.h"

#include "audio/vortan_audio_manager.h"
#include "shell/object_manager.h"
#include "shell/player_prefs.h"
#include "shell_test_support.h"

namespace {

using KelvoStandardUtils::Scripts::Core::Singleton;

// A component on the base that only finds. It has no members because the tests care only about
// which instance is returned.
struct Gadget : Singleton<Gadget> {};

class SingletonTest : public ShellTest {
 protected:
  // Places a debug manager with the singleton channel on or off. The log is cleared last, so that
  // the lines of this setup do not count in the test that follows.
  VortanDebugManager& Debug(bool singletonLines = true) {
    auto& d = scene_->CreateGameObject("Debug").AddComponent<VortanDebugManager>();
    d.SingletonManager = singletonLines;
    (void)VortanDebugManager::Instance();  // fills the debug manager's own slot
    ClearLog();
    return d;
  }
};

TEST_F(SingletonTest, PlacedManagerIsFoundOnceAndReported) {
  Debug();
  auto& placed = scene_->CreateGameObject("Pools").AddComponent<ObjectManager>();
  EXPECT_EQ(ObjectManager::Instance().get(), &placed);
  EXPECT_EQ(ObjectManager::Instance().get(), &placed);
  // Two lookups give one line: the first finds and reports the instance, the second returns the
  // remembered one in silence.
  EXPECT_EQ(Lines(), std::vector<std::string>{"Singleton: [Singleton] Using instance already created: Pools"});
}

TEST_F(SingletonTest, MissingManagerIsCreatedOnASurvivingObject) {
  Debug();
  auto created = VortanAudioManager::Instance();
  ASSERT_TRUE(created);
  EXPECT_EQ(created->gameObject().name(), "(singleton) VortanAudioManager");
  // The created object has to outlive a scene change, or the remembered instance would vanish with
  // the scene that happened to ask first.
  EXPECT_TRUE(created->gameObject().survivesSceneChange());
  EXPECT_EQ(VortanAudioManager::Instance(), created);
  EXPECT_EQ(Lines(), std::vector<std::string>{
                         "Singleton: [Singleton] An instance of VortanAudioManager is needed in the scene, so "
                         "'(singleton) VortanAudioManager (GameObject)' was created with DontDestroyOnLoad."});
}

TEST_F(SingletonTest, SeveralManagersReportTheErrorOnceAndKeepTheFirst) {
  Debug();
  auto& first = scene_->CreateGameObject("A").AddComponent<ObjectManager>();
  scene_->CreateGameObject("B").AddComponent<ObjectManager>();
  // With two candidates the one created first wins, and the second lookup keeps it without
  // repeating the error.
  EXPECT_EQ(ObjectManager::Instance().get(), &first);
  EXPECT_EQ(ObjectManager::Instance().get(), &first);
  EXPECT_EQ(Lines(), std::vector<std::string>{
                         "Singleton: [Singleton] Something went really wrong  - there should never be more than 1 "
                         "singleton! Reopening the scene might fix it."});
}

TEST_F(SingletonTest, DestroyedManagerClosesItsKindOnly) {
  Debug();
  auto& pools = scene_->CreateGameObject("Pools").AddComponent<ObjectManager>();
  auto& audio = scene_->CreateGameObject("Audio").AddComponent<VortanAudioManager>();
  ASSERT_TRUE(ObjectManager::Instance());
  ASSERT_TRUE(VortanAudioManager::Instance());
  scene_->Destroy(&pools.gameObject());
  // Destroy only asks for the destruction. This frame carries it out, and only then is the kind
  // closed.
  scene_->RunFrames(1);
  // A new component of the kind does not reopen it.
  scene_->CreateGameObject("Pools2").AddComponent<ObjectManager>();
  ClearLog();
  const std::string closed =
      "Singleton: [Singleton] Instance 'ObjectManager' already destroyed on application quit. Won't create again - "
      "returning null.";
  // Unlike the other reports, this one is repeated for every lookup, hence the two equal lines
  // expected below. The audio manager was already found, so its lookup adds none.
  EXPECT_FALSE(ObjectManager::Instance());
  EXPECT_FALSE(ObjectManager::Instance());
  EXPECT_EQ(VortanAudioManager::Instance().get(), &audio);
  EXPECT_EQ(Lines(), (std::vector<std::string>{closed, closed}));
}

TEST_F(SingletonTest, SwitchOffSilencesLookupsWithoutChangingThem) {
  Debug(false);
  auto created = PlayerPrefsManager::Instance();
  EXPECT_TRUE(created);
  EXPECT_EQ(PlayerPrefsManager::Instance(), created);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(SingletonTest, DebugManagerLookupIsReentrant) {
  // Absent: the lookup creates it and its own creation line looks it up again, on the
  // same thread, inside the lock.
  auto created = VortanDebugManager::Instance();
  ASSERT_TRUE(created);
  EXPECT_EQ(created->gameObject().name(), "(singleton) VortanDebugManager");
  EXPECT_EQ(VortanDebugManager::Instance(), created);

  // Closed: the lookup cannot report through itself; it returns empty, and lines of other
  // kinds that go through it are skipped.
  scene_->Destroy(&created->gameObject());
  scene_->RunFrames(1);
  ClearLog();
  EXPECT_FALSE(VortanDebugManager::Instance());
  // The object manager is still created although its report has nowhere to go: losing the debug
  // manager silences the lines but does not change the result.
  EXPECT_TRUE(ObjectManager::Instance());
  EXPECT_TRUE(Lines().empty());
}

TEST_F(SingletonTest, GameplaySingletonOnlyFindsAndSearchesAgainAfterDestruction) {
  // A failed lookup is neither remembered nor answered by creating an object. The first Gadget
  // placed afterwards is found at once.
  EXPECT_FALSE(Gadget::Instance());
  EXPECT_FALSE(Gadget::Instance());
  EXPECT_TRUE(scene_->FindObjectsOfType<Gadget>().empty());

  auto& first = scene_->CreateGameObject("G1").AddComponent<Gadget>();
  EXPECT_EQ(Gadget::Instance().get(), &first);
  scene_->Destroy(&first.gameObject());
  scene_->RunFrames(1);
  // After the destruction the remembered instance is dropped and the result is empty, but the kind
  // is not closed, so the second Gadget is found.
  EXPECT_FALSE(Gadget::Instance());
  auto& second = scene_->CreateGameObject("G2").AddComponent<Gadget>();
  EXPECT_EQ(Gadget::Instance().get(), &second);
  EXPECT_TRUE(Lines().empty());
}

// While a level is being replaced (the old one's destruction asked for, the new one built in
// the same frame) a lookup of either base passes over the outgoing instance for the incoming
// one, and finds nothing while only an outgoing one is left.
TEST_F(SingletonTest, LookupsPassOverAnInstanceWhoseDestructionWasAskedFor) {
  engine::GameObject& oldLevel = scene_->CreateGameObject("OldLevel");
  auto& oldGadget = scene_->CreateGameObject("G1", &oldLevel.transform()).AddComponent<Gadget>();
  auto& oldPools = scene_->CreateGameObject("P1", &oldLevel.transform()).AddComponent<ObjectManager>();
  EXPECT_EQ(Gadget::Instance().get(), &oldGadget);
  EXPECT_EQ(ObjectManager::Instance().get(), &oldPools);
  // Only the parent is passed to Destroy, yet both children must count as outgoing at once. No
  // frame runs in this test, so the old objects still exist during all the lookups below.
  scene_->Destroy(&oldLevel);
  EXPECT_FALSE(Gadget::Instance()) << "only the outgoing one is left";
  // Here the manager kind does not create a replacement, as it would with no instance at all. It
  // is not closed either, so the incoming one is found below.
  EXPECT_FALSE(ObjectManager::Instance());
  engine::GameObject& newLevel = scene_->CreateGameObject("NewLevel");
  auto& newGadget = scene_->CreateGameObject("G2", &newLevel.transform()).AddComponent<Gadget>();
  auto& newPools = scene_->CreateGameObject("P2", &newLevel.transform()).AddComponent<ObjectManager>();
  EXPECT_EQ(Gadget::Instance().get(), &newGadget);
  EXPECT_EQ(ObjectManager::Instance().get(), &newPools);
}

}  // namespace
