#include "engine/ui/scene_event.h"

#include <algorithm>

namespace engine::ui {

void SceneEvent::AddPersistent(std::string label, Callback fn) {
  persistent_.push_back({std::move(label), engine::Callback<void()>(std::move(fn))});
}

void SceneEvent::AddPersistent(const Object& target, std::string label, Callback fn) {
  persistent_.push_back({std::move(label), engine::Callback<void()>(target, std::move(fn))});
}

SceneEvent::ListenerId SceneEvent::AddListener(Callback fn) {
  ListenerId id = nextId_++;
  listeners_.push_back({id, engine::Callback<void()>(std::move(fn))});
  return id;
}

void SceneEvent::RemoveListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void SceneEvent::RemoveAllListeners() { listeners_.clear(); }

void SceneEvent::Invoke() const {
  if (empty()) return;
  // Callbacks often change the event they run from (a click that rebinds its button), so
  // run over copies; the target tokens are re-checked at call time.
  std::vector<Persistent> persistent = persistent_;
  std::vector<Listener> listeners = listeners_;
  for (const Persistent& p : persistent)
    if (p.fn) p.fn();
  for (const Listener& l : listeners)
    if (l.fn) l.fn();
}

}  // namespace engine::ui
