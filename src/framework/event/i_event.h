#pragma once
// Bus payloads and listeners.
#include <memory>
#include <string>

#include "engine/runtime/multicast.h"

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
// can remove it by naming the same handler again. A target that is an engine object (every
// layer is) ties the listener to its lifetime: once it is destroyed the bus skips and drops
// the listener, so a subscription it never removed cannot call it after it is gone.
struct EventListener {
  EventHandlers::Key key;
  EventHandlers::Entry handler;

  template <class C>
  static EventListener Of(C* target, void (C::*method)(const EventPtr&)) {
    return {EventHandlers::KeyOf(target, method), EventHandlers::Entry(target, method)};
  }
  // A free handler identified by `target` alone.
  static EventListener Of(const void* target, EventHandlers::Handler handler) {
    return {EventHandlers::Key{target, {}}, EventHandlers::Entry(std::move(handler))};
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
