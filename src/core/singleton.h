#pragma once
// Scene singleton for gameplay objects and the core utilities: a static Instance that only
// finds. It never creates a component and never logs; an absent kind costs a scene search
// on every lookup, and a destroyed one reads as empty so the next lookup searches again.
#include <mutex>

#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"

namespace KelvoStandardUtils::Scripts::Core {

template <class T>
class Singleton : public engine::Component {
 public:
  // The active component of kind T in the running scene, or empty.
  static engine::Ref<T> Instance() {
    State& s = state();
    if (s.applicationIsQuitting) return {};
    std::lock_guard<std::recursive_mutex> lock(s._lock);
    if (!s._instance) {
      engine::Scene* scene = engine::Scene::Current();
      s._instance = scene ? engine::Ref<T>(scene->template FindObjectOfType<T>()) : engine::Ref<T>();
    }
    return s._instance;
  }

  // Declared for parity with the shell's singleton base; nothing in this base sets it.
  static bool& applicationIsQuitting() { return state().applicationIsQuitting; }

 private:
  struct State {
    std::recursive_mutex _lock;
    engine::Ref<T> _instance;
    bool applicationIsQuitting = false;
  };
  // Created (and registered for reset) when the kind is first used.
  static State& state() {
    static State s;
    static const bool registered = engine::OnResetStatics([] {
      s._instance.reset();
      s.applicationIsQuitting = false;
    });
    (void)registered;
    return s;
  }
};

}  // namespace KelvoStandardUtils::Scripts::Core
