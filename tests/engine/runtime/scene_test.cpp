/*
 * Checks how a scene builds, wakes, ticks, finds and destroys its objects, and how templates,
 * scene systems and time stepping fit into that. Small components write each hook call into one
 * shared list, and the tests compare that list with the exact order expected. The list is reached
 * through a global pointer that the fixture sets before a test and clears after it, so these
 * components work only while a SceneTest runs. Destroy takes effect at the end of a frame, so most
 * tests call Step before they look at what is left.
 */
#include <gtest/gtest.h>

#include "engine/runtime/engine.h"

using namespace engine;

namespace {
// Points at the running fixture's `record` and is null between tests. Scenes are locals of the
// test bodies, so they close before TearDown clears this, and hooks run by their destruction still
// have a list to write to.
std::vector<std::string>* gRecord = nullptr;

// Writes one entry per hook call. The id is read at the time of the call, so an id assigned inside
// Construct or a template's builder is already in place when Awake runs.
class Recorder : public Component {
 public:
  std::string id = "r";
  void Awake() override { gRecord->push_back(id + ".Awake"); }
  void OnEnable() override { gRecord->push_back(id + ".OnEnable"); }
  void Start() override { gRecord->push_back(id + ".Start"); }
  void Update() override { gRecord->push_back(id + ".Update"); }
  void FixedUpdate() override { gRecord->push_back(id + ".FixedUpdate"); }
  void LateUpdate() override { gRecord->push_back(id + ".LateUpdate"); }
  void OnDisable() override { gRecord->push_back(id + ".OnDisable"); }
  void OnDestroy() override { gRecord->push_back(id + ".OnDestroy"); }
};

// Records construction and waking as separate entries, which shows whether Awake ran during the
// build or after it. It has no OnEnable of its own, so waking it adds one entry only.
class Constructed : public Component {
 public:
  Constructed() { gRecord->push_back("ctor"); }
  void Awake() override { gRecord->push_back("Constructed.Awake"); }
};

class Idle : public Component {};

class Listed : public Component {
 public:
  // The address is what identifies the kind, not the value. An inline static is a single object
  // across the program, so each Listed returns the same pointer.
  static inline const char kListed = 0;
  const void* ListedKind() const override { return &kListed; }
};
// Inherits ListedKind unchanged and so shares the address of its base class's kind.
class ListedToo : public Listed {};

class Thrower : public Component {
 public:
  int updates = 0;
  void Update() override {
    // Counted before the throw, so the number shows how often the hook was entered.
    ++updates;
    throw std::runtime_error("boom");
  }
};

struct SceneTest : testing::Test {
  std::vector<std::string> record;
  ScopedLogCapture log;
  void SetUp() override {
    ResetEngineStatics();
    gRecord = &record;
  }
  void TearDown() override { gRecord = nullptr; }
};
}  // namespace

TEST_F(SceneTest, LifecycleOrderOverFramesAndDestruction) {
  Scene scene;
  // With the fixed step equal to the frame length, each Step below runs FixedUpdate exactly once.
  Time::SetFixedDeltaTime(1.0f / 60.0f);
  GameObject* go = nullptr;
  scene.Load([&](Scene& s) {
    go = &s.CreateGameObject("a");
    go->AddComponent<Recorder>();
    s.CreateGameObject("b").AddComponent<Constructed>();
  });
  // Load builds everything before it wakes anything: "ctor" belongs to the second object, yet it
  // comes before the first one's Awake. Start is not part of waking; it opens the first Step.
  EXPECT_EQ(record, (std::vector<std::string>{"ctor", "r.Awake", "r.OnEnable", "Constructed.Awake"}));
  record.clear();
  scene.Step(1.0f / 60.0f);
  EXPECT_EQ(record, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
  record.clear();
  Ref<GameObject> ref(go);
  // Only schedules the destruction. The object still gets a full frame of ticks, and OnDisable and
  // OnDestroy follow after LateUpdate.
  scene.Destroy(go);
  EXPECT_TRUE(ref);  // usable for the rest of the frame
  scene.Step(1.0f / 60.0f);
  EXPECT_FALSE(ref);
  EXPECT_EQ(record, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate", "r.OnDisable",
                                              "r.OnDestroy"}));
}

// A load spread over two steps: the construction wakes nothing, the wake that follows wakes
// what it built, in scene order, and what was there before stays as it was.
TEST_F(SceneTest, ConstructWakesNothingUntilWakeConstructedWakesItInOrder) {
  Scene scene;
  scene.CreateGameObject("before").AddComponent<Recorder>().id = "before";
  record.clear();
  scene.Construct([&](Scene& s) {
    s.CreateGameObject("a").AddComponent<Recorder>().id = "a";
    s.CreateGameObject("b").AddComponent<Constructed>();
  });
  // A second Construct before the wake adds to the first one's objects, and one WakeConstructed
  // then covers both.
  scene.Construct([&](Scene& s) { s.CreateGameObject("c").AddComponent<Recorder>().id = "c"; });
  EXPECT_EQ(record, (std::vector<std::string>{"ctor"}));
  record.clear();
  scene.WakeConstructed();
  EXPECT_EQ(record, (std::vector<std::string>{"a.Awake", "a.OnEnable", "Constructed.Awake", "c.Awake", "c.OnEnable"}));
  record.clear();
  scene.WakeConstructed();  // nothing left to wake
  EXPECT_TRUE(record.empty());
}

TEST_F(SceneTest, DestroyingOneComponentRunsItsOwnHooksAndLeavesItsObject) {
  Scene scene;
  GameObject* go = nullptr;
  Recorder* gone = nullptr;
  scene.Load([&](Scene& s) {
    go = &s.CreateGameObject("a");
    go->AddComponent<Recorder>().id = "kept";
    gone = &go->AddComponent<Recorder>();
    gone->id = "gone";
  });
  scene.Step(1.0f / 60.0f);
  record.clear();
  Ref<Recorder> ref(gone);
  scene.Destroy(gone);
  scene.Step(1.0f / 60.0f);
  EXPECT_FALSE(ref);
  // The destroyed one is disabled then destroyed after the frame; its sibling ticks on, untouched.
  EXPECT_EQ(record, (std::vector<std::string>{"kept.FixedUpdate", "gone.FixedUpdate", "kept.Update", "gone.Update",
                                              "kept.LateUpdate", "gone.LateUpdate", "gone.OnDisable",
                                              "gone.OnDestroy"}));
  // The destroyed component has also left its object's own list, so lookups by type reach only the
  // sibling.
  ASSERT_EQ(go->GetComponents<Recorder>().size(), 1u);
  EXPECT_EQ(go->GetComponent<Recorder>()->id, "kept");
  record.clear();
  scene.Step(1.0f / 60.0f);
  EXPECT_EQ(record, (std::vector<std::string>{"kept.FixedUpdate", "kept.Update", "kept.LateUpdate"}));
}

TEST_F(SceneTest, InactiveObjectsWakeOnFirstActivation) {
  Scene scene;
  GameObject& parent = scene.CreateGameObject("p");
  // Switched off before the child exists, so that the component added below has an inactive
  // ancestor and does not wake.
  parent.SetActive(false);
  GameObject& child = scene.CreateGameObject("c", &parent.transform());
  child.AddComponent<Recorder>();
  EXPECT_TRUE(record.empty());
  parent.SetActive(true);
  EXPECT_EQ(record, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  record.clear();
  parent.SetActive(false);
  parent.SetActive(true);
  // Awake runs once in a component's life; a later activation brings OnEnable alone.
  EXPECT_EQ(record, (std::vector<std::string>{"r.OnDisable", "r.OnEnable"}));
}

TEST_F(SceneTest, InstantiateInsideAwakeRunsTheCopysHooksInsideTheCall) {
  Template child("Child", [](GameObject& root) {
    root.transform().SetLocalPosition({1, 2, 3});
    root.AddComponent<Recorder>().id = "copy";
  });
  // Instantiates from its own Awake, while the scene is still in the middle of waking what Load
  // built. The begin and end entries bracket the call, so the copy's hooks must land between them
  // and not be put off until the outer wake has finished.
  struct Spawner : Component {
    Template t;
    GameObject* made = nullptr;
    void Awake() override {
      gRecord->push_back("spawner.Awake.begin");
      // The last argument is false, so the builder's position (1, 2, 3) is kept as a local
      // position under the spawner.
      made = scene().Instantiate(t, &transform(), false);
      gRecord->push_back("spawner.Awake.end");
    }
  };
  Scene scene;
  Spawner* sp = nullptr;
  scene.Load([&](Scene& s) {
    sp = &s.CreateGameObject("spawner").AddComponent<Spawner>();
    sp->t = child;
  });
  EXPECT_EQ(record, (std::vector<std::string>{"spawner.Awake.begin", "copy.Awake", "copy.OnEnable",
                                              "spawner.Awake.end"}));
  ASSERT_NE(sp->made, nullptr);
  EXPECT_EQ(sp->made->name(), "Child(Clone)");
  EXPECT_EQ(sp->made->transform().parent(), &sp->transform());
  EXPECT_EQ(sp->made->transform().localPosition(), Vec3(1, 2, 3));
  // The sample is readable, inactive and outside the scene.
  EXPECT_FALSE(child.sample().activeInHierarchy());
  // Reading the sample above built a second Recorder, but the finder sees only the copy in the
  // scene.
  EXPECT_EQ(scene.FindObjectsOfType<Recorder>().size(), 1u);
}

TEST_F(SceneTest, InstantiateKeepingWorldPose) {
  Template t("T", [](GameObject& root) { root.transform().SetLocalPosition({0, 0, 5}); });
  Scene scene;
  Transform& parent = scene.CreateGameObject("p").transform();
  parent.SetPosition({100, 0, 0});
  GameObject* kept = scene.Instantiate(t, &parent, true);
  // With true the pose is kept in world space: under a parent at x = 100 the copy stays at (0, 0,
  // 5). With false the same numbers are local, which gives (100, 0, 5).
  GameObject* local = scene.Instantiate(t, &parent, false);
  EXPECT_EQ(kept->transform().position(), Vec3(0, 0, 5));
  EXPECT_EQ(local->transform().position(), Vec3(100, 0, 5));
}

TEST_F(SceneTest, FindersSkipInactiveAndFollowSceneOrder) {
  Scene scene;
  auto& a = scene.CreateGameObject("a").AddComponent<Idle>();
  auto& off = scene.CreateGameObject("off").AddComponent<Idle>();
  off.gameObject().SetActive(false);
  auto& c = scene.CreateGameObject("c", &a.transform()).AddComponent<Idle>();
  EXPECT_EQ(scene.FindObjectOfType<Idle>(), &a);
  // Scene order walks the tree, so `c` follows its parent `a` although `off` was created between
  // them. Passing true adds the inactive one.
  EXPECT_EQ(scene.FindObjectsOfType<Idle>(), (std::vector<Idle*>{&a, &c}));
  EXPECT_EQ(scene.FindObjectsOfType<Idle>(true).size(), 3u);
  EXPECT_EQ(a.gameObject().tag(), "Untagged");
}

// The scene's lists of live components stand in for walks of the tree: each must hold
// exactly what a walk for active, enabled components would find, and nothing freed.
TEST_F(SceneTest, AListedKindHoldsItsLiveComponentsInTheOrderTheyWentLive) {
  Scene scene;
  auto& a = scene.CreateGameObject("a").AddComponent<Listed>();
  auto& b = scene.CreateGameObject("b").AddComponent<ListedToo>();  // a subclass is listed with its kind
  auto& child = scene.CreateGameObject("child", &b.transform()).AddComponent<Listed>();
  scene.CreateGameObject("other").AddComponent<Idle>();
  auto live = [&] { return scene.ListedOf<Listed>(); };
  EXPECT_EQ(live(), (std::vector<Listed*>{&a, &b, &child}));
  a.SetEnabled(false);
  b.gameObject().SetActive(false);  // takes its child with it
  EXPECT_EQ(live(), (std::vector<Listed*>{}));
  // Listing follows the moment of going live: `b` and its child return first, then `a`, which ends
  // up last although it was created first.
  b.gameObject().SetActive(true);
  a.SetEnabled(true);
  EXPECT_EQ(live(), (std::vector<Listed*>{&b, &child, &a})) << "in the order they went live";
  // Position in the tree is a separate matter from the listing order: `a` still comes before `b`
  // here.
  EXPECT_TRUE(scene.SceneOrderBefore(a.gameObject(), b.gameObject()));
  EXPECT_TRUE(scene.SceneOrderBefore(b.gameObject(), child.gameObject()));
  EXPECT_FALSE(scene.SceneOrderBefore(child.gameObject(), a.gameObject()));
  scene.Destroy(&b.gameObject());
  scene.Step(1.0f / 60.0f);
  EXPECT_EQ(live(), (std::vector<Listed*>{&a}));
  {
    // Each scene keeps its own lists, so closing this one must leave the outer scene's list as it
    // was.
    Scene other;  // torn down with a live listed component still on it
    other.CreateGameObject("x").AddComponent<Listed>();
  }
  EXPECT_EQ(live(), (std::vector<Listed*>{&a}));
}

TEST_F(SceneTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  Scene scene;
  auto& t = scene.CreateGameObject("t").AddComponent<Thrower>();
  scene.CreateGameObject("r").AddComponent<Recorder>();
  scene.RunFrames(2);
  EXPECT_EQ(t.updates, 2);
  // The log entry names the component type, the hook, the object and the frame. The first frame
  // run counts as 1.
  EXPECT_TRUE(log->Contains("Exception in Thrower.Update on 't' (frame 1): boom"));
  // The Recorder was created after the Thrower, so an exception that cut the pass short would have
  // cost it its updates.
  EXPECT_EQ(std::count(record.begin(), record.end(), "r.Update"), 2);
}

TEST_F(SceneTest, RefToADestroyedComponentThrowsInsteadOfDangling) {
  Scene scene;
  GameObject& go = scene.CreateGameObject("x");
  // A Ref notices that its target is gone: it tests false, and access through it throws before
  // freed memory is reached.
  Ref<Idle> r(&go.AddComponent<Idle>());
  scene.Destroy(&go);
  scene.Step(0.016f);
  EXPECT_FALSE(r);
  EXPECT_THROW(r->enabled(), MissingReference);
}

TEST_F(SceneTest, OnlyOverriddenTickHooksAreTicked) {
  Scene scene;
  for (int i = 0; i < 50; ++i) scene.CreateGameObject().AddComponent<Idle>();
  scene.CreateGameObject().AddComponent<Recorder>();
  scene.Step(0.01f);
  // Idle never overrides a tick hook, so no list holds it.
  EXPECT_EQ(std::count(record.begin(), record.end(), "r.Update"), 1);
}

TEST_F(SceneTest, TimeScaleScalesFixedStepsAndCapsCatchUp) {
  Scene scene;
  struct Counter : Component {
    int fixed = 0;
    void FixedUpdate() override { ++fixed; }
  };
  auto& c = scene.CreateGameObject().AddComponent<Counter>();
  Time::SetFixedDeltaTime(0.02f);
  scene.RunFrames(50, 0.02f);  // 1 s
  const int atOne = c.fixed;
  // One step of tolerance, because summed float times can put the last step on either side of the
  // final frame.
  EXPECT_NEAR(atOne, 50, 1);
  Time::SetTimeScale(2);
  scene.RunFrames(50, 0.02f);
  // At scale 2 each 0.02 s frame holds 0.04 s of game time, two fixed steps, so 50 frames give
  // about 100.
  EXPECT_NEAR(c.fixed - atOne, 100, 1);
  Time::SetTimeScale(0);
  const int frozen = c.fixed;
  scene.RunFrames(50, 0.02f);
  EXPECT_EQ(c.fixed, frozen);
  Time::SetTimeScale(1);
  scene.Step(10.0f);  // a stall
  // Ten seconds would need 500 steps of 0.02 s; the limit per frame cuts that short, and the count
  // must match it exactly.
  EXPECT_EQ(c.fixed - frozen, scene.maxFixedStepsPerFrame);
}

// Presenting at any rate runs the same ticks: whole ticks of a fixed length, none or several a
// frame, and a stall catches up a quarter of a second at most.
TEST_F(SceneTest, PresentedFramesRunWholeTicksOfOneLengthAtAnyRate) {
  struct Case {
    double frameSeconds;
    int frames;
    int ticks;  // in all
    int mostInOneFrame;
  };
  // A tick is 1/60 s. At 1/144 s a frame, 1440 frames make 10 s and 600 ticks, so many frames run
  // none. At 1/44 s each frame is worth about 1.36 ticks, so some run one and some two. A 2 s
  // frame is cut to 0.25 s, which is 15 ticks, and three of them give 45.
  const Case cases[] = {
      {1.0 / 60, 600, 600, 1},  {1.0 / 30, 300, 600, 2}, {1.0 / 144, 1440, 600, 1},
      {1.0 / 44, 440, 600, 2},  {0.1, 100, 600, 6},      {2.0, 3, 45, 15},
      {0.0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameSeconds);
    // Needed for each case, because the frame count is static and is compared with this case's
    // ticks alone.
    ResetEngineStatics();
    Scene scene;
    struct Ticks : Component {
      std::vector<float> steps;
      void Update() override { steps.push_back(Time::unscaledDeltaTime()); }
    };
    auto& t = scene.CreateGameObject().AddComponent<Ticks>();
    int most = 0;
    for (int i = 0; i < c.frames; ++i) most = std::max(most, scene.Advance(c.frameSeconds));
    EXPECT_EQ(static_cast<int>(t.steps.size()), c.ticks);
    EXPECT_EQ(most, c.mostInOneFrame);
    // Exact equality is meant: a tick is handed the constant itself, never a share of the
    // presented frame's time.
    for (float dt : t.steps) ASSERT_EQ(dt, static_cast<float>(Scene::kTickSeconds));
    EXPECT_EQ(Time::frameCount(), static_cast<uint64_t>(c.ticks));
  }
}

TEST_F(SceneTest, UnloadKeepsObjectsMarkedToSurvive) {
  Scene scene;
  GameObject& keep = scene.CreateGameObject("keep");
  keep.DontDestroyOnLoad();
  Ref<GameObject> gone(&scene.CreateGameObject("gone"));
  scene.UnloadAll();
  // Unlike Destroy, UnloadAll takes effect at once; no Step is needed before the reference goes
  // false.
  EXPECT_FALSE(gone);
  EXPECT_EQ(scene.roots(), (std::vector<GameObject*>{&keep}));
}

TEST_F(SceneTest, ATemplateThatThrowsLeavesNoHalfBuiltCopy) {
  Template broken("Broken", [](GameObject& root) {
    // The child is attached before the throw, so cleaning up has to take a whole subtree and not
    // just the root.
    root.scene().CreateGameObject("part", &root.transform()).AddComponent<Recorder>();
    throw std::runtime_error("bad data");
  });
  Scene scene;
  EXPECT_THROW(scene.Instantiate(broken), std::runtime_error);
  EXPECT_TRUE(scene.roots().empty());
  EXPECT_TRUE(record.empty());  // nothing of it ever woke
  // A failed build must not leave the scene stuck in a building state, so an ordinary template
  // still has to work afterwards.
  EXPECT_NE(scene.Instantiate(Template("Fine", [](GameObject&) {})), nullptr);
}

TEST_F(SceneTest, TheCurrentSceneIsTheNewestLiveOneWhateverOrderScenesEndIn) {
  auto a = std::make_unique<Scene>();
  auto b = std::make_unique<Scene>();
  EXPECT_EQ(Scene::Current(), b.get());
  // Ending the older scene must not disturb the current one, and when `b` ends next there is none
  // left to fall back on.
  a.reset();
  EXPECT_EQ(Scene::Current(), b.get());
  b.reset();
  EXPECT_EQ(Scene::Current(), nullptr);  // not the freed first scene
  Scene c;
  auto d = std::make_unique<Scene>();
  d.reset();
  // With the newest scene gone, the choice falls back to the one still alive.
  EXPECT_EQ(Scene::Current(), &c);
}

namespace {
// Counts the passes a system takes part in, one counter for each kind of pass.
struct Counting : SceneSystem {
  int fixed = 0, advance = 0, render = 0;
  void OnFixedStep(float) override { ++fixed; }
  void OnAdvance(float) override { ++advance; }
  void OnRender() override { ++render; }
};
// The parameters only make distinct types: each pair is a system of its own that FindSystem can
// look up.
template <int Pass, int I>
struct Late : Counting {
  explicit Late(Scene&) {}
};
// In its first pass of kind `Pass` (0 fixed, 1 advance, 2 render) it creates `Count` systems.
template <int Pass, int Count>
struct Maker : Counting {
  explicit Maker(Scene& s) : scene(s) {}
  Scene& scene;
  template <int... I>
  void Make(std::integer_sequence<int, I...>) {
    (scene.System<Late<Pass, I>>(), ...);
  }
  // Creates the systems in the first matching pass only; `made` keeps later passes from creating
  // more.
  void Saw(int pass) {
    if (pass == Pass && !made) Make(std::make_integer_sequence<int, Count>());
    made = made || pass == Pass;
  }
  bool made = false;
  // The comma operator counts this pass first and then creates, so the maker's own count includes
  // the pass it creates in.
  void OnFixedStep(float dt) override { Counting::OnFixedStep(dt), Saw(0); }
  void OnAdvance(float dt) override { Counting::OnAdvance(dt), Saw(1); }
  void OnRender() override { Counting::OnRender(), Saw(2); }
};
struct Filler : Counting {
  explicit Filler(Scene&) {}
};
}  // namespace

TEST_F(SceneTest, ASystemCreatedDuringAPassJoinsFromTheNextPass) {
  Scene scene;
  // Four systems, then 4, 8 and 16 more: each pass starts on a full list, so its first
  // creation moves the list the pass walks (a read after free under ASan if it walked on).
  scene.System<Maker<0, 4>>();
  scene.System<Maker<1, 8>>();
  scene.System<Maker<2, 16>>();
  scene.System<Filler>();
  scene.RunFrames(3, 0.02f);  // one fixed step a frame
  const Filler& f = *scene.FindSystem<Filler>();
  EXPECT_EQ(f.fixed, 3);
  EXPECT_EQ(f.render, 3);
  const Counting& inFixed = *scene.FindSystem<Late<0, 3>>();
  // Made in the first frame's fixed pass, so it takes part in frames 2 and 3 only. That frame's
  // advance pass came later and did include it, hence 3 below.
  EXPECT_EQ(inFixed.fixed, 2);  // missed only the pass it was made in
  EXPECT_EQ(inFixed.advance, 3);
  const Counting& inAdvance = *scene.FindSystem<Late<1, 7>>();
  EXPECT_EQ(inAdvance.advance, 2);
  EXPECT_EQ(inAdvance.render, 3);
  const Counting& inRender = *scene.FindSystem<Late<2, 15>>();
  EXPECT_EQ(inRender.render, 2);
  // Made in the render pass, the last of the first frame, so it missed that frame's fixed pass
  // too.
  EXPECT_EQ(inRender.fixed, 2);
}

namespace {
// Number of Part objects now alive, raised by the constructor and lowered by the destructor, so a
// leaked or half-built sample shows up as a count above 0.
int gLiveParts = 0;
struct Part : Component {
  Part() { ++gLiveParts; }
  ~Part() override { --gLiveParts; }
};
}  // namespace

TEST_F(SceneTest, TheSampleOfAnEmptyOrThrowingTemplateIsSafe) {
  EXPECT_THROW(Template().sample(), MissingReference);
  int builds = 0;
  Template flaky("Flaky", [&](GameObject& root) {
    root.AddComponent<Part>();
    // Throws on the first build only, after the Part was added, so there is something to clean up.
    if (++builds == 1) throw std::runtime_error("bad data");
  });
  EXPECT_THROW(flaky.sample(), std::runtime_error);
  EXPECT_EQ(gLiveParts, 0);  // the half-built sample went
  GameObject& sample = flaky.sample();  // the next read builds it whole
  EXPECT_NE(sample.GetComponent<Part>(), nullptr);
  EXPECT_EQ(gLiveParts, 1);
  // The sample is built once and kept: a second read returns the same object.
  EXPECT_EQ(&flaky.sample(), &sample);
  // Frees the kept samples, so `sample` must not be used after this.
  ClearTemplateSamples();
  EXPECT_EQ(gLiveParts, 0);
}

TEST_F(SceneTest, DestructionKeepsTheOrderOfRootsAndChildren) {
  Scene scene;
  std::vector<GameObject*> r;
  for (const char* n : {"a", "b", "c", "d", "e"}) r.push_back(&scene.CreateGameObject(n));
  GameObject& parent = *r[4];
  std::vector<GameObject*> k;
  for (const char* n : {"k0", "k1", "k2", "k3", "k4"}) k.push_back(&scene.CreateGameObject(n, &parent.transform()));
  k[4]->AddComponent<Idle>();
  r[2]->AddComponent<Idle>();
  std::vector<Ref<GameObject>> refs;
  for (auto* v : {&r, &k})
    for (GameObject* g : *v) refs.emplace_back(g);
  // Goes over the references in creation order, roots first and then children, so the string tells
  // who is alive but nothing about their places in the scene.
  auto alive = [&] {
    std::string out;
    for (auto& ref : refs) out += ref ? ref->name() + " " : "";
    return out;
  };
  // Every second root and child goes, so each survivor after a gap has to move up. The raw
  // pointers to the destroyed ones dangle after the Step; from there on only survivors are reached
  // through `r` and `k`.
  scene.Destroy(r[1]);
  scene.Destroy(r[3]);
  scene.Destroy(k[1]);
  scene.Destroy(k[3]);
  scene.Step(0.016f);
  EXPECT_EQ(alive(), "a c e k0 k2 k4 ");  // exactly those destroyed went
  EXPECT_EQ(scene.roots(), (std::vector<GameObject*>{r[0], r[2], r[4]}));
  EXPECT_EQ(parent.transform().childCount(), 3);
  EXPECT_EQ(parent.transform().GetChild(2), &k[4]->transform());
  // Was 4; two earlier siblings went, and the stored index has to follow.
  EXPECT_EQ(k[4]->transform().GetSiblingIndex(), 2);
  EXPECT_EQ(r[4]->transform().GetSiblingIndex(), 2);
  EXPECT_EQ(scene.FindObjectOfType<Idle>(), r[2]->GetComponent<Idle>());  // roots searched in order
  // New roots and a child made a root go last; the rest keep their places.
  GameObject& f = scene.CreateGameObject("f");
  k[0]->transform().SetParent(nullptr);
  EXPECT_EQ(scene.roots(), (std::vector<GameObject*>{r[0], r[2], r[4], &f, k[0]}));
  EXPECT_EQ(parent.transform().children(), (std::vector<Transform*>{&k[2]->transform(), &k[4]->transform()}));
  // A whole subtree with the objects around it.
  scene.Destroy(&parent);
  scene.Destroy(r[0]);
  scene.Step(0.016f);
  // `k2` and `k4` went with their parent, while `k0` had become a root and stays. The new root "f"
  // is alive too but has no entry in `refs`.
  EXPECT_EQ(alive(), "c k0 ");
  EXPECT_EQ(scene.roots(), (std::vector<GameObject*>{r[2], &f, k[0]}));
  EXPECT_EQ(scene.FindObjectsOfType<Idle>(), (std::vector<Idle*>{r[2]->GetComponent<Idle>()}));
}
