#pragma once
// Layers that reach the bus: the first bus call fetches it from the locator and keeps it.
#include <string>

#include "framework/event/i_event_dispatcher_service.h"
#include "framework/service_locator/service_layer.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event {

class EventLayer : public ServiceLocator::ServiceLayer, public virtual Interface::IEventLayer {
 public:
  void Subscribe(const std::string& eventName, const Interface::EventListener& listener) override {
    GetEventService().Subscribe(eventName, listener);
  }
  void Unsubscribe(const std::string& eventName, const Interface::EventListener& listener) override {
    GetEventService().Unsubscribe(eventName, listener);
  }
  void Fire(const std::string& eventName, const Interface::EventPtr& e) override { GetEventService().Fire(eventName, e); }

 protected:
  EventLayer() = default;

 private:
  Interface::IEventDispatcherService& GetEventService() {
    if (!_eventDispatcher) _eventDispatcher = &GetService<Interface::IEventDispatcherService>();
    return *_eventDispatcher;
  }
  Interface::IEventDispatcherService* _eventDispatcher = nullptr;
};

class MonoEventLayer : public ServiceLocator::MonoServiceLayer, public virtual Interface::IEventLayer {
 public:
  void Subscribe(const std::string& eventName, const Interface::EventListener& listener) override {
    GetEventService().Subscribe(eventName, listener);
  }
  void Unsubscribe(const std::string& eventName, const Interface::EventListener& listener) override {
    GetEventService().Unsubscribe(eventName, listener);
  }
  void Fire(const std::string& eventName, const Interface::EventPtr& e) override { GetEventService().Fire(eventName, e); }

 protected:
  MonoEventLayer() = default;

 private:
  Interface::IEventDispatcherService& GetEventService() {
    if (!_eventDispatcher) _eventDispatcher = &GetService<Interface::IEventDispatcherService>();
    return *_eventDispatcher;
  }
  Interface::IEventDispatcherService* _eventDispatcher = nullptr;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event
