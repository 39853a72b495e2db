/*
 * Keeps a map from event name to listener group and raises a group's listeners on request.
 * Subscribe creates groups on demand and nothing here erases one, so a name stays known after its
 * last listener leaves.
 */
#include "framework/event/event_dispatcher_service.h"

#include <stdexcept>

namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event::Service {

void EventDispatcherService::Subscribe(const std::string& eventName, const Interface::EventListener& listener) {
  // For a new name, operator[] inserts a null pointer, which the next line fills.
  auto& group = _eventGroups[eventName];
  if (!group) group = std::make_unique<GameEvent>();
  group->Add(listener.key, listener.handler);
}

void EventDispatcherService::Unsubscribe(const std::string& eventName, const Interface::EventListener& listener) {
  auto it = _eventGroups.find(eventName);
  if (it == _eventGroups.end())
    throw std::runtime_error(
        "EventDispatcherService : Unsubscribe event error! There is no event group called like : " + eventName);
  it->second->RemoveAll(listener.key);
}

void EventDispatcherService::Fire(const std::string& eventName, const Interface::EventPtr& e) {
  auto it = _eventGroups.find(eventName);
  // Only a name that was never subscribed throws; a group left with no listeners fires quietly.
  if (it == _eventGroups.end())
    throw std::runtime_error("EventDispatcherService : Fire event error! There is no event group called like : " +
                             eventName);
  // Multicast raises over the list as it was when the fire began.
  it->second->Invoke(e);
}

size_t EventDispatcherService::ListenerCount(const std::string& eventName) const {
  // Uses find because operator[] would insert an entry, and HasGroup would then report it.
  auto it = _eventGroups.find(eventName);
  return it == _eventGroups.end() ? 0 : it->second->Count();
}

}  // namespace KelvoStandardUtils::NeloFramework::Scripts::Core::Event::Service
