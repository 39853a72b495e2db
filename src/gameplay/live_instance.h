#pragma once
// A scene singleton lookup for code that runs while a level is being replaced. The level
// manager requests the old level's destruction and builds the new one in the same frame; the
// old level's components live until the end of that frame, and the singleton lookup still
// hands them out. Components of the new level that look up their level's finish, player or
// holder while being built pass over those of the outgoing level.
#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/transform.h"

namespace gameplay {

// Whether `go` or one of its parents has its destruction requested.
inline bool Outgoing(const engine::GameObject& go) {
  for (const engine::Transform* t = &go.transform(); t; t = t->parent())
    if (t->gameObject().destroyPending()) return true;
  return false;
}

// T::Instance(), or the first other component of kind T when that one is outgoing.
template <class T>
engine::Ref<T> LiveInstance() {
  engine::Ref<T> found = T::Instance();
  if (!found || !Outgoing(found->gameObject())) return found;
  for (T* c : found->scene().template FindObjectsOfType<T>())
    if (!Outgoing(c->gameObject())) return engine::Ref<T>(c);
  return {};
}

}  // namespace gameplay
