#pragma once
// Bus payloads and listeners.
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/multicast.h"
#include "engine/core/ref.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event::Interface {

// Every payload implements it; listeners test the concrete class themselves.
class IEvent {
 public:
  using InterfaceType = IEvent;
  virtual ~IEvent() = default;
};

// Payloads travel by shared handle, so a listener sees the very object that was fired. May be
// empty.
using EventPtr = std::shared_ptr<IEvent>;
using EventHandlers = engine::Multicast<const EventPtr&>;

// A listener: the handler to call and its identity (owning object and method), so the owner
// can remove it by naming the same handler again.
struct EventListener {
  EventHandlers::Key key;
  EventHandlers::Handler handler;

  // A target that is an engine object (every layer is) is skipped once it is destroyed, so a
  // subscription it never removed cannot call it after it is gone.
  template <class C>
  static EventListener Of(C* target, void (C::*method)(const EventPtr&)) {
    if constexpr (std::is_base_of_v<engine::Object, C>) {
      std::shared_ptr<engine::LifeToken> life = target->lifeToken();
      return {EventHandlers::KeyOf(target, method), [target, method, life](const EventPtr& e) {
                if (life->alive) (target->*method)(e);
              }};
    } else {
      return {EventHandlers::KeyOf(target, method), [target, method](const EventPtr& e) { (target->*method)(e); }};
    }
  }
  // A free handler identified by `target` alone.
  static EventListener Of(const void* target, EventHandlers::Handler handler) {
    return {EventHandlers::Key{target, {}}, std::move(handler)};
  }
};

class IEventLayer {
 public:
  using InterfaceType = IEventLayer;
  virtual ~IEventLayer() = default;
  virtual void Subscribe(const std::string& eventName, const EventListener& listener) = 0;
  virtual void Unsubscribe(const std::string& eventName, const EventListener& listener) = 0;
  virtual void Fire(const std::string& eventName, const EventPtr& e) = 0;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event::Interface
