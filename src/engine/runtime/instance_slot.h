#pragma once
// The state behind a scene singleton's static Instance(): the component found (or made), a
// re-entrant lock, the kind's "closed" flag, and their reset with the engine's statics. Both
// singleton bases keep theirs here, and both pass over an instance whose destruction was
// asked for (its object, or a parent, goes at the end of this frame), so code that looks a
// kind up while a level is being replaced gets the incoming one, never the outgoing.
#include <mutex>

#include "engine/runtime/game_object.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"
#include "engine/runtime/transform.h"

namespace engine {

// Whether `go` or one of its parents has its destruction requested.
inline bool Outgoing(const GameObject& go) {
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (t->gameObject().destroyPending()) return true;
  return false;
}

template <class T>
struct InstanceSlot {
  Ref<T> instance;
  std::recursive_mutex lock;
  bool closed = false;  // the base's "application is quitting"

  // The slot of kind T, registered for reset on first use.
  static InstanceSlot& Of() {
    static InstanceSlot s;
    static const bool registered = OnResetStatics([] {
      s.instance.reset();
      s.closed = false;
    });
    (void)registered;
    return s;
  }

  // The kept instance when it is not outgoing; else another of its kind that is not (kept
  // from now on), or empty while only outgoing ones are left.
  Ref<T> Live() {
    T* kept = instance.get();
    if (!kept || !Outgoing(kept->gameObject())) return instance;
    for (T* c : kept->scene().template FindObjectsOfType<T>())
      if (!Outgoing(c->gameObject())) return instance = Ref<T>(c);
    return {};
  }
};

}  // namespace engine
