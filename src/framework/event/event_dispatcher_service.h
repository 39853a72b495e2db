#pragma once
#include <memory>
#include <string>
#include <unordered_map>

#include "framework/event/i_event_dispatcher_service.h"

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event::Service {

class EventDispatcherService final : public virtual Interface::IEventDispatcherService {
 public:
  // One name's listeners, in subscription order; the same listener may be held twice.
  class GameEvent : public Interface::EventHandlers {};

  void Initialize() override {}
  void Subscribe(const std::string& eventName, const Interface::EventListener& listener) override;
  // Removes every entry with the listener's identity; the group stays.
  void Unsubscribe(const std::string& eventName, const Interface::EventListener& listener) override;
  // Calls every listener with `e` before returning; a listener's error ends the fire.
  void Fire(const std::string& eventName, const Interface::EventPtr& e) override;

  // Listener count of a group (0 when there is no group).
  size_t ListenerCount(const std::string& eventName) const;
  bool HasGroup(const std::string& eventName) const { return _eventGroups.count(eventName) != 0; }

 private:
  std::unordered_map<std::string, std::unique_ptr<GameEvent>> _eventGroups;
};

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event::Service
