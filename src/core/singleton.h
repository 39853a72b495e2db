#pragma once
// Scene singleton for gameplay objects and the core utilities: a static Instance that only
// finds. It never creates a component and never logs; an absent kind costs a scene search
// on every lookup, and a destroyed one reads as empty so the next lookup searches again;
// one whose destruction was asked for is passed over for a live one.
#include <mutex>

#include "engine/runtime/component.h"
#include "engine/runtime/instance_slot.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/scene.h"

namespace KelvoStandardUtils::Scripts::Core {

template <class T>
class Singleton : public engine::Component {
 public:
  // The active component of kind T in the running scene, or empty; one whose destruction was
  // asked for is passed over (see engine::InstanceSlot).
  static engine::Ref<T> Instance() {
    auto& s = engine::InstanceSlot<T>::Of();
    if (s.closed) return {};
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    if (!s.instance) {
      engine::Scene* scene = engine::Scene::Current();
      s.instance = scene ? engine::Ref<T>(scene->template FindObjectOfType<T>()) : engine::Ref<T>();
    }
    return s.Live();
  }

  // Declared for parity with the shell's singleton base; nothing in this base sets it.
  static bool& applicationIsQuitting() { return engine::InstanceSlot<T>::Of().closed; }
};

}  // namespace KelvoStandardUtils::Scripts::Core
