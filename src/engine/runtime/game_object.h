#pragma once
// A named, tagged, layered node of the scene. It owns its transform and components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/transform.h"

namespace engine {

class Scene;

// Named layers ("Default" is 0). Names are registered on first use.
int NameToLayer(const std::string& name);
std::string LayerToName(int layer);

class GameObject final : public Object {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }
  void SetLayer(const std::string& name) { layer_ = NameToLayer(name); }
  std::string layerName() const { return LayerToName(layer_); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  // Switching on wakes components that never woke (Awake) and enables them (OnEnable);
  // switching off disables them and stops their routines.
  void SetActive(bool on);

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  // Adds a component. Outside scene construction, its Awake and OnEnable run inside the
  // call when the object is active.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    uint8_t ticks = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) ticks |= kTickUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) ticks |= kTickFixed;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) ticks |= kTickLate;
    Attach(std::move(c), ticks);
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  // This object first, then its children depth first. Inactive objects are skipped
  // unless includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Keep this object (a root) when the scene is unloaded.
  void DontDestroyOnLoad() { dontDestroyOnLoad_ = true; }
  bool survivesSceneChange() const { return dontDestroyOnLoad_; }
  // True once Destroy was called (the object is still usable until the end of the frame).
  bool destroyPending() const { return destroyPending_; }

  // Printed form: "name (GameObject)".
  std::string ToString() const { return name_ + " (GameObject)"; }

 private:
  friend class Scene;
  friend class Component;
  friend class Transform;
  GameObject(Scene& scene, std::string name);
  void Attach(std::unique_ptr<Component> c, uint8_t ticks);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (Transform* child : transform_->children())
      child->gameObject().CollectInChildren<T>(out, includeInactive);
  }

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool dontDestroyOnLoad_ = false;
  bool destroyPending_ = false;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  size_t objectSlot_ = 0;  // index in the scene's object list
  int rootSlot_ = -1;      // index in the scene's roots, -1 when not a root
};

}  // namespace engine
