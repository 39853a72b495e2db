#pragma once
// Scene singleton for the shell's managers: the first lookup finds the component of kind T
// in the running scene or creates one on a fresh object, and reports what it did on the
// debug channel (type SingletonManager). Once any component of kind T is destroyed the kind
// is closed: every later lookup logs and returns empty.
#include <mutex>
#include <string>
#include <type_traits>

#include "engine/runtime/component.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/instance_slot.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/text.h"

class VortanDebugManager;

namespace shell_detail {
// Writes a SingletonManager line through the debug manager (defined beside it). When
// `fromDebugManager` the debug manager's own closed lookup is reporting: it must not look
// itself up again, so the line is dropped.
void PrintSingletonLine(const std::string& line, bool fromDebugManager);
}  // namespace shell_detail

template <class T>
class VortanSingletonManager : public engine::Component {
 public:
  // The component of kind T; created when the scene has none. Empty once the kind is closed.
  static engine::Ref<T> Instance() {
    auto& s = engine::InstanceSlot<T>::Of();
    constexpr bool self = std::is_same_v<T, VortanDebugManager>;
    if (s.closed) {
      shell_detail::PrintSingletonLine("[Singleton] Instance '" + engine::text::QualifiedName<T>() +
                                           "' already destroyed on application quit. Won't create again - returning null.",
                                       self);
      return {};
    }
    // Re-entrant: the debug line below looks up the debug manager through this same base.
    std::lock_guard<std::recursive_mutex> lock(s.lock);
    if (!s.instance) {
      engine::Scene* scene = engine::Scene::Current();
      if (!scene) return {};
      s.instance = engine::Ref<T>(scene->template FindObjectOfType<T>());
      if (scene->template FindObjectsOfType<T>().size() >= 2) {
        shell_detail::PrintSingletonLine(
            "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the "
            "scene might fix it.",
            false);
      } else if (!s.instance) {
        engine::GameObject& singleton = scene->CreateGameObject();
        T& created = singleton.template AddComponent<T>();
        s.instance = engine::Ref<T>(&created);
        singleton.SetName("(singleton) " + engine::text::QualifiedName<T>());
        singleton.DontDestroyOnLoad();
        shell_detail::PrintSingletonLine("[Singleton] An instance of " + engine::text::QualifiedName<T>() +
                                             " is needed in the scene, so '" + singleton.ToString() +
                                             "' was created with DontDestroyOnLoad.",
                                         false);
      } else {
        shell_detail::PrintSingletonLine(
            "[Singleton] Using instance already created: " + s.instance->gameObject().name(), false);
      }
    }
    return s.Live();
  }

  // True once any component of kind T was destroyed.
  static bool applicationIsQuitting() { return engine::InstanceSlot<T>::Of().closed; }

  // Destruction notice: closes the kind. Kinds that override OnDestroy call this first.
  void OnDestroy() override { engine::InstanceSlot<T>::Of().closed = true; }
};
