#pragma once
// Home of the shell's three parameterless callback types. A value is an ordered list of
// (target, handler) pairs; a raise runs over the list as it was when the raise began.
#include "engine/runtime/multicast.h"
#include "shell/vortan_singleton_manager.h"

class VortanEventManager : public VortanSingletonManager<VortanEventManager> {
 public:
  using GameStateHandler = engine::Multicast<>;  // state entry, exit and tick events
  using GameInputHandler = engine::Multicast<>;  // the input relay's button events
  using GameLevelHandler = engine::Multicast<>;  // level completed, started, failed
};

using GameStateHandler = VortanEventManager::GameStateHandler;
using GameInputHandler = VortanEventManager::GameInputHandler;
using GameLevelHandler = VortanEventManager::GameLevelHandler;

// Raises `event` only when it has subscribers.
inline void Raise(const engine::Multicast<>& event) {
  if (event.HasSubscribers()) event.Invoke();
}
