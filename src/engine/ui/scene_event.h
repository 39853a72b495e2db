#pragma once
// An event configured in scene data: an ordered list of parameterless callbacks. Callbacks
// bound by the scene ("persistent") run first, in binding order, then run-time listeners in
// the order they were added.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/callback.h"
#include "engine/runtime/ref.h"

namespace engine::ui {

class SceneEvent {
 public:
  using Callback = std::function<void()>;
  using ListenerId = unsigned;

  // Binds a callback as scene data. `label` names it in logs and tools
  // ("UIInputManager.PlayButton").
  void AddPersistent(std::string label, Callback fn);
  // Bound to a target object: skipped once that object is destroyed (a missing target
  // in scene data does nothing instead of crashing).
  void AddPersistent(const Object& target, std::string label, Callback fn);
  template <class C>
  void AddPersistent(C* target, void (C::*method)(), std::string label) {
    AddPersistent(*target, std::move(label), [target, method] { (target->*method)(); });
  }

  // A run-time listener, run after the persistent callbacks. Returns an id for RemoveListener.
  ListenerId AddListener(Callback fn);
  void RemoveListener(ListenerId id);
  // Drops every run-time listener; scene-bound callbacks stay.
  void RemoveAllListeners();

  // Runs every live callback over a snapshot taken when the call begins (callbacks may add
  // or remove listeners). An exception from a callback ends the call and reaches the caller.
  void Invoke() const;

  int GetPersistentEventCount() const { return static_cast<int>(persistent_.size()); }
  const std::string& GetPersistentLabel(int i) const { return persistent_.at(static_cast<size_t>(i)).label; }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  // True when Invoke would run nothing.
  bool empty() const { return persistent_.empty() && listeners_.empty(); }

 private:
  struct Persistent {
    std::string label;
    engine::Callback<void()> fn;  // tied to its target object when bound to one
  };
  struct Listener {
    ListenerId id;
    engine::Callback<void()> fn;
  };
  std::vector<Persistent> persistent_;
  std::vector<Listener> listeners_;
  ListenerId nextId_ = 1;
};

}  // namespace engine::ui
