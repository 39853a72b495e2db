#pragma once
// Layers that reach the bus: the first bus call fetches it from the locator and keeps it, as a
// handle tied to the bus's lifetime.
#include <string>

#include "framework/event/i_event_dispatcher_service.h"
#include "framework/service_locator/service_layer.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event {

// The bus calls, written once over the service layer they sit on.
template <class Layer>
class EventLayerOn : public Layer, public virtual Interface::IEventLayer {
 public:
  void Subscribe(const std::string& eventName, const Interface::EventListener& listener) override {
    GetEventService().Subscribe(eventName, listener);
  }
  void Unsubscribe(const std::string& eventName, const Interface::EventListener& listener) override {
    // The subscriptions went with the kept bus (a scene teardown may free it first).
    if (_eventDispatcher.Expired()) return;
    GetEventService().Unsubscribe(eventName, listener);
  }
  void Fire(const std::string& eventName, const Interface::EventPtr& e) override { GetEventService().Fire(eventName, e); }

 protected:
  EventLayerOn() = default;

 private:
  Interface::IEventDispatcherService& GetEventService() {
    if (!_eventDispatcher) _eventDispatcher = this->template GetServiceRef<Interface::IEventDispatcherService>();
    return *_eventDispatcher.get();
  }
  ServiceLocator::Interface::ServiceRef<Interface::IEventDispatcherService> _eventDispatcher;
};

class EventLayer : public EventLayerOn<ServiceLocator::ServiceLayer> {
 protected:
  EventLayer() = default;
};

class MonoEventLayer : public EventLayerOn<ServiceLocator::MonoServiceLayer> {
 protected:
  MonoEventLayer() = default;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event
