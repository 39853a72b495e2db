#include <gtest/gtest.h>

#include <optional>

#include "engine/runtime/connection.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/owned_event.h"

using engine::Multicast;

namespace {
struct Listener {
  std::vector<std::string>* out;
  std::string name;
  void A() { out->push_back(name + ".A"); }
  void B() { out->push_back(name + ".B"); }
};
}  // namespace

TEST(Multicast, OrderAndRemovalOfTheLastEqualPair) {
  std::vector<std::string> out;
  Listener x{&out, "x"}, y{&out, "y"};
  Multicast<> m;
  m.Add(&x, &Listener::A);
  m.Add(&y, &Listener::A);
  m.Add(&x, &Listener::A);
  m.Add(&x, &Listener::B);
  m.Remove(&x, &Listener::A);  // the later of the two x.A goes
  m.Invoke();
  EXPECT_EQ(out, (std::vector<std::string>{"x.A", "y.A", "x.B"}));
  out.clear();
  m.Add(&x, &Listener::A);
  m.RemoveAll(&x, &Listener::A);
  m.Invoke();
  EXPECT_EQ(out, (std::vector<std::string>{"y.A", "x.B"}));
  m.Remove(&y, &Listener::B);  // not subscribed: nothing changes
  EXPECT_EQ(m.Count(), 2u);
  m.Add<&Listener::B>(&y);  // compile-time method: the same identity as Add(&y, &Listener::B)
  m.Remove(&y, &Listener::B);
  EXPECT_EQ(m.Count(), 2u);
}

TEST(Multicast, ARaiseRunsOverTheListAsItWasWhenItBegan) {
  std::vector<std::string> out;
  Multicast<int> m;
  int tokenA, tokenB;
  m.Add(&tokenA, [&](int v) {
    out.push_back("a" + std::to_string(v));
    m.Remove(&tokenB);                                             // removed mid-raise: still runs this time
    m.Add(&out, [&](int w) { out.push_back("late" + std::to_string(w)); });  // added mid-raise: next time
    if (v == 1) m.Invoke(2);                                        // nested raise sees the new list
  });
  m.Add(&tokenB, [&](int v) { out.push_back("b" + std::to_string(v)); });
  m.Invoke(1);
  EXPECT_EQ(out, (std::vector<std::string>{"a1", "a2", "late2", "b1"}));
}

TEST(Multicast, AnExceptionEndsTheRaiseAndLeavesTheListUsable) {
  Multicast<> m;
  int ran = 0, k1, k2;
  m.Add(&k1, [&] { throw std::runtime_error("x"); });
  m.Add(&k2, [&] { ++ran; });
  EXPECT_THROW(m.Invoke(), std::runtime_error);
  EXPECT_EQ(ran, 0);
  m.Remove(&k1);
  m.Invoke();
  EXPECT_EQ(ran, 1);
}

namespace {
// A component that subscribes and is destroyed without unsubscribing.
struct Subscriber : engine::Component {
  std::vector<std::string>* out = nullptr;
  std::string name;
  void Hit() { out->push_back(name); }
};
}  // namespace

TEST(Multicast, EntriesOfADestroyedComponentAreSkippedAndDropped) {
  engine::ResetEngineStatics();
  std::vector<std::string> out;
  Multicast<> m;
  {
    engine::Scene scene;
    auto make = [&](const char* name) -> Subscriber& {
      auto& s = scene.CreateGameObject(name).AddComponent<Subscriber>();
      s.out = &out;
      s.name = name;
      return s;
    };
    Subscriber& a = make("a");
    Subscriber& b = make("b");
    Subscriber& c = make("c");
    m.Add(&a, &Subscriber::Hit);
    m.Add<&Subscriber::Hit>(&b);
    m.Add(&c, [&out] { out.push_back("c-lambda"); });  // a free handler keyed by a component
    m.Add(&a, &Subscriber::Hit);
    scene.Destroy(&a.gameObject());
    m.Invoke();  // destruction waits for the end of the frame: all still run
    EXPECT_EQ(out, (std::vector<std::string>{"a", "b", "c-lambda", "a"}));
    scene.Destroy(&a.gameObject());
    scene.Destroy(&c.gameObject());
    scene.Step(0.016f);
    out.clear();
    m.Invoke();  // a read after free without the lifetime tie
    EXPECT_EQ(out, (std::vector<std::string>{"b"}));
    EXPECT_EQ(m.Count(), 1u);
    // A new component at a freed one's address is a new subscriber: Remove never takes a dead entry for it.
    m.Add(&b, &Subscriber::Hit);
    m.Remove(&b, &Subscriber::Hit);
    EXPECT_EQ(m.Count(), 1u);
  }
  out.clear();
  EXPECT_FALSE(m.HasSubscribers());  // the scene took b with it
  m.Invoke();
  EXPECT_TRUE(out.empty());
}

TEST(Multicast, ATargetDestroyedDuringARaiseIsSkippedLaterInThatRaise) {
  engine::ResetEngineStatics();
  std::vector<std::string> out;
  Multicast<> m;
  auto scene = std::make_unique<engine::Scene>();
  auto& victim = scene->CreateGameObject("v").AddComponent<Subscriber>();
  victim.out = &out;
  victim.name = "victim";
  int k;
  // The first handler tears the whole scene down (its objects are freed now, not at the end of a frame).
  m.Add(&k, [&] {
    out.push_back("first");
    scene.reset();
  });
  m.Add(&victim, &Subscriber::Hit);
  m.Invoke();
  EXPECT_EQ(out, (std::vector<std::string>{"first"}));
  EXPECT_EQ(m.Count(), 1u);
}

namespace {
// Unsubscribes itself and subscribes another handler from inside its own call.
struct Leaver : engine::Component {
  Multicast<>* event = nullptr;
  std::vector<std::string>* out = nullptr;
  void Hit() {
    out->push_back("leaver");
    event->Remove(this, &Leaver::Hit);
    event->Add(this, [o = out] { o->push_back("late"); });
    event->Invoke();  // a nested raise sees the new list
  }
};
}  // namespace

// The list's only entry changing the list during its own call, and a lone dead entry.
TEST(Multicast, ALoneEntryMayChangeTheListDuringItsCallAndIsSkippedOnceDead) {
  engine::ResetEngineStatics();
  std::vector<std::string> out;
  Multicast<> m;
  engine::Scene scene;
  auto& leaver = scene.CreateGameObject("l").AddComponent<Leaver>();
  leaver.event = &m;
  leaver.out = &out;
  m.Add<&Leaver::Hit>(&leaver);
  m.Invoke();
  EXPECT_EQ(out, (std::vector<std::string>{"leaver", "late"}));
  out.clear();
  m.Invoke();
  EXPECT_EQ(out, (std::vector<std::string>{"late"}));
  m.Clear();
  // A lone stored function that unsubscribes itself still has its captures after that.
  int key;
  const std::string tag(64, 't');  // too long to live inside the std::function
  m.Add(&key, [&m, &out, &key, tag] {
    m.Remove(&key);
    out.push_back(tag);
  });
  m.Invoke();
  EXPECT_EQ(out.back(), tag);
  EXPECT_FALSE(m.HasSubscribers());

  auto& gone = scene.CreateGameObject("g").AddComponent<Subscriber>();
  gone.out = &out;
  gone.name = "gone";
  m.Add<&Subscriber::Hit>(&gone);
  scene.Destroy(&gone.gameObject());
  scene.Step(0.016f);
  out.clear();
  m.Invoke();  // a read after free without the lifetime tie
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(m.HasSubscribers());
}

namespace {
// A component that owns an event, as the finish of a level does.
struct EventOwner : engine::Component {
  Multicast<> happened;
};
struct Follower : engine::Component {
  std::vector<std::string>* out = nullptr;
  std::string name;
  engine::ScopedConnection<EventOwner> link{&EventOwner::happened};
  void Hit() { out->push_back(name); }
  void Other() { out->push_back(name + ".other"); }
};
}  // namespace

TEST(ScopedConnection, FollowsTheOwnerItIsGivenAndEndsWithItsHolder) {
  engine::ResetEngineStatics();
  std::vector<std::string> out;
  engine::Scene scene;
  auto& first = scene.CreateGameObject("first").AddComponent<EventOwner>();
  auto& second = scene.CreateGameObject("second").AddComponent<EventOwner>();
  auto& f = scene.CreateGameObject("f").AddComponent<Follower>();
  f.out = &out;
  f.name = "f";
  f.link.Connect(&first, &f, &Follower::Hit);
  f.link.Connect(&first, &f, &Follower::Hit);  // already connected: still one entry
  EXPECT_EQ(first.happened.Count(), 1u);
  EXPECT_EQ(f.link.owner(), &first);
  f.link.Connect(&second, &f, &Follower::Hit);  // moves: the old owner's entry goes
  first.happened.Invoke();
  second.happened.Invoke();
  EXPECT_EQ(out, (std::vector<std::string>{"f"}));
  EXPECT_EQ(first.happened.Count(), 0u);
  f.link.Connect(&second, &f, &Follower::Other);  // another handler on the same owner replaces it
  out.clear();
  second.happened.Invoke();
  EXPECT_EQ(out, (std::vector<std::string>{"f.other"}));
  f.link.Connect(nullptr, &f, &Follower::Hit);  // no owner: disconnected
  EXPECT_EQ(second.happened.Count(), 0u);
  EXPECT_EQ(f.link.owner(), nullptr);

  // A destroyed owner is let go without being touched; the next one is followed.
  f.link.Connect(&first, &f, &Follower::Hit);
  scene.Destroy(&first.gameObject());
  scene.Step(0.016f);
  EXPECT_EQ(f.link.owner(), nullptr);
  f.link.Connect(&second, &f, &Follower::Hit);
  EXPECT_EQ(second.happened.Count(), 1u);
  // The connection's end takes the subscription off the live owner, also for a target the
  // event does not tie its entry to.
  f.link.Disconnect();
  Listener plain{&out, "plain"};
  {
    engine::ScopedConnection link{&EventOwner::happened};
    link.Connect(&second, &plain, &Listener::A);
    EXPECT_EQ(second.happened.Count(), 1u);
  }
  EXPECT_EQ(second.happened.Count(), 0u);
}

// A subscription held by plain code ends with its connection, whichever goes first.
TEST(Connection, ItsEntryEndsWithIt) {
  Multicast<int> m;
  std::vector<std::string> out;
  std::optional<engine::Connection> a, b;
  a.emplace(m, [&](int v) { out.push_back("a" + std::to_string(v)); });
  b.emplace(m, [&](int v) { out.push_back("b" + std::to_string(v)); });
  m.Invoke(1);
  a.reset();
  m.Invoke(2);
  EXPECT_EQ(out, (std::vector<std::string>{"a1", "b1", "b2"}));
  b.reset();
  EXPECT_FALSE(m.HasSubscribers());
}

namespace {
struct Raiser;
using RaisedEvent = engine::OwnedEvent<Raiser, int>;
template <class E>
concept RaisableHere = requires(const E& e) { e.Invoke(1); };
static_assert(!RaisableHere<RaisedEvent>, "only the owner raises an owned event");
static_assert(RaisableHere<engine::Multicast<int>>);

struct Raiser {
  RaisedEvent& event;
  void Raise(int v) { event.Invoke(v); }
  void RaiseLater(int v) {
    auto later = [this, v] { event.Invoke(v); };
    later();
  }
};
}  // namespace

TEST(OwnedEvent, OnlyItsOwnerRaisesItAndListenersHearIt) {
  RaisedEvent event;
  std::vector<int> heard;
  int key = 0;
  event.Add(&key, [&heard](int v) { heard.push_back(v); });
  EXPECT_TRUE(event);
  Raiser owner{event};
  owner.Raise(1);
  owner.RaiseLater(2);
  event.InvokeForTests(3);
  EXPECT_EQ(heard, (std::vector<int>{1, 2, 3}));
  event.Remove(&key);
  EXPECT_FALSE(event);
}
