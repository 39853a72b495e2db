#pragma once
// Recycles scene components by kind. Given-back components are switched off and parked in
// a passive list (oldest first); taking one switches it on again. The pool owns nothing:
// the scene does, so objects destroyed behind its back (a level change) leave ghosts that
// are swept when one reaches the head of a passive list, or when a kind's active list has
// doubled since it was last checked and holds one (handed-out components, such as laid
// dominoes, are never given back, so nothing else would clear them).
#include <functional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/singleton.h"
#include "core/zelm_serialized_dictionary.h"
#include "engine/runtime/game_object.h"
#include "engine/runtime/log.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/template.h"
#include "engine/runtime/text.h"
#include "engine/runtime/transform.h"

namespace KelvoStandardUtils::Scripts::Core {

// Per component kind, a list of components.
class PoolDictionary : public ZelmSerializedDictionary<std::type_index, std::vector<engine::Ref<engine::Component>>> {};

class PoolManager : public Singleton<PoolManager> {
 public:
  // Per kind, the components handed out.
  PoolDictionary activePool;
  // Per kind, the switched-off components ready for reuse, oldest first.
  PoolDictionary passivePool;

  // A switched-on component of kind T, reused first-in first-out or made from `prefab`
  // when none waits. Empty (and an error logged) when `prefab` carries no T.
  template <class T>
  engine::Ref<T> Instantiate(const engine::Template& prefab) {
    engine::Component* c = Take(typeid(T), prefab, [](engine::GameObject& go) -> engine::Component* {
      return go.GetComponent<T>();
    }, engine::text::ShortName<T>());
    return engine::Ref<T>(static_cast<T*>(c));
  }

  // Gives `poolObject` back (switched off, parked at the tail). A component the pool did
  // not hand out has its scene object destroyed instead, with a warning.
  template <class T>
  void Destroy(T* poolObject) {
    GiveBack(typeid(T), poolObject);
  }
  template <class T>
  void Destroy(const engine::Ref<T>& poolObject) {
    GiveBack(typeid(T), poolObject.get());
  }

  // Makes `count` components of kind T and leaves them switched off in the passive list,
  // under `parent` (world pose kept) when given; `action(component, index)` runs on each.
  template <class T>
  void PrePool(const engine::Template& prefab, int count, engine::Transform* parent,
               const std::function<void(T&, int)>& action = {}) {
    std::vector<engine::Ref<T>> taken;
    for (int i = 0; i < count; ++i) {
      engine::Ref<T> p = Instantiate<T>(prefab);
      if (!p) return;  // the template is unusable; the error is already logged
      if (parent) p->transform().SetParent(parent, true);
      if (action) action(*p, i);
      taken.push_back(p);
    }
    for (auto& p : taken) Destroy<T>(p);
    taken.clear();
  }

 private:
  using Finder = engine::Component* (*)(engine::GameObject&);
  engine::Component* Take(std::type_index kind, const engine::Template& prefab, Finder find,
                          const std::string& kindName);
  void GiveBack(std::type_index kind, engine::Component* poolObject);
  void CleanGhostsInPools();
  // Sweeps when the active list of `kind` reached its check size and holds a ghost, then
  // sets the next check size to twice the list: amortised constant work per component.
  void SweepGrownActiveList(std::type_index kind);
  static bool IsGhost(const engine::Ref<engine::Component>& c);

  // Per kind, the active-list size at which it is next checked for ghosts.
  std::unordered_map<std::type_index, size_t> activeCheckAt_;
};

}  // namespace KelvoStandardUtils::Scripts::Core
