#pragma once
// Subscriptions a component makes to events that it does not own, withdrawn when the
// component goes. An event owned by a game state disappears with its state (the game
// manager that owns the machine was destroyed first); such entries are skipped.
#include <functional>
#include <vector>

#include <memory>

#include "engine/core/multicast.h"
#include "engine/core/ref.h"

class EventSubscriptions {
 public:
  EventSubscriptions() = default;
  EventSubscriptions(const EventSubscriptions&) = delete;
  EventSubscriptions& operator=(const EventSubscriptions&) = delete;
  ~EventSubscriptions() { RemoveAll(); }

  // Subscribes target->method to `event`; `alive` tells at removal whether the event still exists.
  template <class C>
  void Add(engine::Multicast<>& event, C* target, void (C::*method)(), std::function<bool()> alive = {}) {
    event.Add(target, method);
    entries_.push_back({&event, engine::Multicast<>::KeyOf(target, method), std::move(alive)});
  }
  // Subscribes to an event of `slot` (a state class's Instance); nothing when it is empty.
  template <class S, class C>
  void AddToState(S* slot, engine::Multicast<> S::*event, C* target, void (C::*method)()) {
    if (!slot) return;
    std::shared_ptr<engine::LifeToken> token = slot->lifeToken();
    Add(slot->*event, target, method, [token] { return token->alive; });
  }
  // Removes the last equal subscription of every entry, newest first.
  void RemoveAll() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (!it->alive || it->alive()) it->event->Remove(it->key);
    entries_.clear();
  }

 private:
  struct Entry {
    engine::Multicast<>* event;
    engine::Multicast<>::Key key;
    std::function<bool()> alive;
  };
  std::vector<Entry> entries_;
};
