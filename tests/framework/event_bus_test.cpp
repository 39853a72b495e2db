/*
 * Exercises the event bus on its own and through layers that reach it by way of the service
 * locator. In the plain tests a bus and a Recorder live on the stack, and a fire appends a label
 * and the raw event pointer to one vector, so order, repetition and identity can all be read from
 * it. The fixture tests load the default services first, since a layer gets its bus from the
 * locator, and then check delivery, scene teardown and destroyed subscribers.
 */
#include <memory>
#include <string>
#include <vector>

#include "framework/event/event_dispatcher_service.h"
#include "framework/event/event_layer.h"
#include "framework/example/examples.h"
#include "framework/framework_fixture.h"
#include "framework/view/base_mediator.h"

namespace {

namespace Fw = KelvoStandardUtils::NeloFramework::Scripts::Core;
using Fw::Event::Interface::EventListener;
using Fw::Event::Interface::EventPtr;
using Fw::Event::Interface::IEvent;
using Fw::Event::Interface::IEventDispatcherService;
using Fw::Event::Service::EventDispatcherService;

struct Payload : IEvent {};

struct Recorder {
  void OnA(const EventPtr& e) { seen.push_back({"A", e.get()}); }
  void OnB(const EventPtr& e) { seen.push_back({"B", e.get()}); }
  // The raw pointers serve identity checks only; nothing dereferences them, so a null event is
  // recorded like any other.
  std::vector<std::pair<std::string, IEvent*>> seen;
};

TEST(EventBus, DeliversTheFiredObjectInSubscriptionOrder) {
  EventDispatcherService bus;
  Recorder r;
  // OnB goes in first so that subscription order differs from both declaration and alphabetical
  // order; a bus that sorted its listeners would fail the comparison.
  bus.Subscribe("Go", EventListener::Of(&r, &Recorder::OnB));
  bus.Subscribe("Go", EventListener::Of(&r, &Recorder::OnA));
  auto payload = std::make_shared<Payload>();
  bus.Fire("Go", payload);
  using Seen = std::vector<std::pair<std::string, IEvent*>>;
  EXPECT_EQ(r.seen, (Seen{{"B", payload.get()}, {"A", payload.get()}}));
  r.seen.clear();
  bus.Fire("Go", nullptr);  // an empty payload is a payload too
  EXPECT_EQ(r.seen, (Seen{{"B", nullptr}, {"A", nullptr}}));
}

TEST(EventBus, DoubleSubscriptionRunsTwiceAndOneUnsubscribeRemovesBoth) {
  EventDispatcherService bus;
  Recorder r, other;
  bus.Subscribe("Go", EventListener::Of(&r, &Recorder::OnA));
  bus.Subscribe("Go", EventListener::Of(&other, &Recorder::OnA));
  bus.Subscribe("Go", EventListener::Of(&r, &Recorder::OnA));
  bus.Subscribe("Go", EventListener::Of(&r, &Recorder::OnB));
  bus.Fire("Go", nullptr);
  // Two OnA entries and one OnB belong to r; the call on `other` lands in that object's own
  // vector.
  EXPECT_EQ(r.seen.size(), 3u);
  // The match needs both object and method: by method alone `other` would be removed too, by
  // object alone OnB would go.
  bus.Unsubscribe("Go", EventListener::Of(&r, &Recorder::OnA));
  r.seen.clear();
  other.seen.clear();
  bus.Fire("Go", nullptr);
  ASSERT_EQ(r.seen.size(), 1u);
  EXPECT_EQ(r.seen[0].first, "B");
  EXPECT_EQ(other.seen.size(), 1u);
  // Removing something that is not there, from an existing group, does nothing.
  bus.Unsubscribe("Go", EventListener::Of(&r, &Recorder::OnA));
  // Emptied groups stay: firing them calls nobody and is no error.
  bus.Unsubscribe("Go", EventListener::Of(&r, &Recorder::OnB));
  bus.Unsubscribe("Go", EventListener::Of(&other, &Recorder::OnA));
  EXPECT_NO_THROW(bus.Fire("Go", nullptr));
  EXPECT_EQ(bus.ListenerCount("Go"), 0u);
}

TEST(EventBus, UnknownNamesAreRefusedAndNamesCompareExactly) {
  EventDispatcherService bus;
  Recorder r;
  bus.Subscribe("ON_SWERVE", EventListener::Of(&r, &Recorder::OnA));
  // Both calls use the subscribed name with different letter case, and the whole message is
  // compared, including the name as it was passed in.
  const struct {
    std::function<void()> call;
    std::string message;
  } cases[] = {
      {[&] { bus.Fire("on_swerve", nullptr); },
       "EventDispatcherService : Fire event error! There is no event group called like : on_swerve"},
      {[&] { bus.Unsubscribe("On_Swerve", EventListener::Of(&r, &Recorder::OnA)); },
       "EventDispatcherService : Unsubscribe event error! There is no event group called like : On_Swerve"},
  };
  for (auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.message;
    } catch (const std::exception& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  EXPECT_TRUE(r.seen.empty());
  // A refused fire must not leave an empty group behind, because the next fire of that name would
  // then pass silently.
  EXPECT_FALSE(bus.HasGroup("on_swerve"));
}

TEST(EventBus, ListenerErrorEndsTheFireAndReachesTheSender) {
  EventDispatcherService bus;
  Recorder r;
  int key = 0;
  // A lambda has no receiver, so the address of `key` fills the place where the other
  // subscriptions pass their object.
  bus.Subscribe("Go", EventListener::Of(&key, [](const EventPtr&) { throw std::runtime_error("listener broke"); }));
  bus.Subscribe("Go", EventListener::Of(&r, &Recorder::OnA));
  // The throwing listener was subscribed first, so an empty record for r shows that the exception
  // ended the loop before the second one.
  EXPECT_THROW(bus.Fire("Go", nullptr), std::runtime_error);
  EXPECT_TRUE(r.seen.empty());
}

class PlainUser : public Fw::Event::EventLayer {};
class SceneUser : public Fw::View::BaseMediator {
 public:
  void OnHit(const EventPtr& e) { hits.push_back(e.get()); }
  std::vector<IEvent*> hits;
};

class EventLayers : public FrameworkTest {};

TEST_F(EventLayers, TwoLayerObjectsReachOneBus) {
  using SL = KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator::InitServiceLocator;
  SL::LoadMain();
  PlainUser plain;
  auto& mono = scene_->CreateGameObject("User").AddComponent<SceneUser>();
  mono.Subscribe("Hit", EventListener::Of(&mono, &SceneUser::OnHit));
  auto payload = std::make_shared<Payload>();
  plain.Fire("Hit", payload);
  EXPECT_EQ(mono.hits, (std::vector<IEvent*>{payload.get()}));
  // The reference cast would throw std::bad_cast, and so fail the test, if another class answered
  // for the interface.
  auto& bus = dynamic_cast<EventDispatcherService&>(locator().GetService<IEventDispatcherService>());
  EXPECT_EQ(bus.ListenerCount("Hit"), 1u);
  mono.Unsubscribe("Hit", EventListener::Of(&mono, &SceneUser::OnHit));
  EXPECT_EQ(bus.ListenerCount("Hit"), 0u);
}

// A mediator built before the locator and enabled after it subscribed through the kept bus;
// tearing the scene down frees the locator (and its bus) first, then disables the mediator.
TEST_F(EventLayers, AMediatorDisabledAfterTheBusIsGoneUnsubscribesNothing) {
  auto& host = scene_->CreateGameObject("Mediator");
  // Inactive while the component is added, so that enabling waits for SetActive(true), when the
  // locator already exists.
  host.SetActive(false);
  host.AddComponent<KelvoStandardUtils::NeloFramework::Scripts::Example::TestMediator>();
  KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator::InitServiceLocator::LoadMain();
  host.SetActive(true);
  // Tears the scene down inside the test body so that errors logged on the way can still be
  // checked; the reset in TearDown then finds an empty pointer.
  scene_.reset();
  EXPECT_TRUE(log_->Texts(engine::LogLevel::Error).empty()) << ::testing::PrintToString(log_->Texts());
}

// A layer that subscribed and was destroyed without unsubscribing is not called any more.
TEST_F(EventLayers, ADestroyedSubscriberIsSkipped) {
  KelvoStandardUtils::NeloFramework::Scripts::Core::ServiceLocator::InitServiceLocator::LoadMain();
  auto& early = scene_->CreateGameObject("Early").AddComponent<SceneUser>();
  early.Subscribe("Hit", EventListener::Of(&early, &SceneUser::OnHit));
  auto& late = scene_->CreateGameObject("Late").AddComponent<SceneUser>();
  late.Subscribe("Hit", EventListener::Of(&late, &SceneUser::OnHit));
  scene_->Destroy(&early.gameObject());
  // `early` refers into the destroyed object, so no check reads it. It was subscribed first, and
  // the count on `late` therefore shows that the fire got past the dead entry.
  Frame();
  PlainUser plain;
  plain.Fire("Hit", nullptr);
  EXPECT_EQ(late.hits.size(), 1u);
}

}  // namespace
