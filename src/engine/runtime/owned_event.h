#pragma once
// A multicast anyone may subscribe to but only its owner may raise: the event tells what
// the owner did, so a raise from elsewhere would be a lie to every listener. The owner
// class (and the lambdas inside its members) calls Invoke; everyone else gets Add, Remove
// and the subscriber checks. Tests that stand in for the owner use InvokeForTests.
#include "engine/runtime/multicast.h"

namespace engine {

template <class Owner, class... Args>
class OwnedEvent : private Multicast<Args...> {
  using Base = Multicast<Args...>;

 public:
  using typename Base::Entry;
  using typename Base::Handler;
  using typename Base::Key;
  using Base::Add;
  using Base::Clear;
  using Base::Count;
  using Base::HasSubscribers;
  using Base::KeyOf;
  using Base::Remove;
  using Base::RemoveAll;
  using Base::operator bool;

  // A raise from a test that plays the owner's part; never call it from the game.
  void InvokeForTests(Args... args) const { Base::Invoke(args...); }

 private:
  friend Owner;
  using Base::Invoke;
};

}  // namespace engine
