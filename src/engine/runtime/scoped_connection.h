#pragma once
// One subscription to an event owned by a component that comes and goes (the finish of the
// level in play): Connect moves the subscription to the given owner's event, taking it off
// the previous owner's while that one still lives, and the connection's destruction ends it.
// The owner is held by a Ref, so a destroyed owner is never touched.
//
//   engine::ScopedConnection<FinishBrain> finishLink_{&FinishBrain::onDominoAddForce};
//   finishLink_.Connect(FinishBrain::Instance().get(), this, &Listener::Toppled);  // each frame
#include "engine/runtime/multicast.h"
#include "engine/runtime/ref.h"

namespace engine {

template <class Owner, class... Args>
class ScopedConnection {
 public:
  using Event = Multicast<Args...>;

  explicit ScopedConnection(Event Owner::*event) : event_(event) {}
  ~ScopedConnection() { Disconnect(); }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;

  // Subscribes target->*method to owner's event, unless it already is; a null owner only
  // disconnects.
  template <class C>
  void Connect(Owner* owner, C* target, void (C::*method)(Args...)) {
    const typename Event::Key key = Event::KeyOf(target, method);
    if (owner && owner == owner_.get() && key == key_) return;
    Disconnect();
    if (!owner) return;
    (owner->*event_).Add(target, method);
    owner_ = Ref<Owner>(owner);
    key_ = key;
  }

  // Takes the subscription off the owner's event, if that owner still lives.
  void Disconnect() {
    if (Owner* owner = owner_.get()) (owner->*event_).Remove(key_);
    owner_.reset();
    key_ = {};
  }

  // The live owner subscribed to, or nullptr.
  Owner* owner() const { return owner_.get(); }

 private:
  Event Owner::*event_;
  Ref<Owner> owner_;
  typename Event::Key key_{};
};

// Deduces the event's arguments: `ScopedConnection finishLink_{&FinishBrain::onDominoAddForce};`
template <class Owner, class... Args>
ScopedConnection(Multicast<Args...> Owner::*) -> ScopedConnection<Owner, Args...>;

}  // namespace engine
