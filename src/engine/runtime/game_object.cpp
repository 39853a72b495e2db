/*
 * Builds game objects, answers whether they are active, and passes changes of that state to the
 * scene, which runs the component hooks. Layer names live in one table shared by all objects,
 * where a layer's number is its position in the list.
 */
#include "engine/runtime/game_object.h"

#include <unordered_map>

#include "engine/runtime/scene.h"
#include "engine/runtime/statics.h"

namespace engine {

namespace {
struct LayerTable {
  std::vector<std::string> names{"Default"};
  std::unordered_map<std::string, int> index{{"Default", 0}};
};
LayerTable& Layers() {
  static LayerTable t;
  // Registered once, on first use; the lambda calls Layers again only when statics are reset,
  // after the table is built.
  static bool reset = OnResetStatics([] { Layers() = LayerTable{}; });
  (void)reset;
  return t;
}
}  // namespace

int NameToLayer(const std::string& name) {
  auto& t = Layers();
  auto it = t.index.find(name);
  if (it != t.index.end()) return it->second;
  int id = static_cast<int>(t.names.size());
  t.names.push_back(name);
  t.index.emplace(name, id);
  return id;
}

std::string LayerToName(int layer) {
  auto& t = Layers();
  return layer >= 0 && layer < static_cast<int>(t.names.size()) ? t.names[static_cast<size_t>(layer)] : "";
}

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  auto t = std::unique_ptr<Transform>(new Transform());
  t->gameObject_ = this;
  // Marked as woken because the transform bypasses Attach and its Awake call.
  t->awoken_ = true;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return !scene_->storage_;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // Under an inactive parent only the flag changes, since nothing becomes active or inactive in
  // effect.
  bool parentActive = !transform_->parent() || transform_->parent()->gameObject().activeInHierarchy();
  activeSelf_ = on;
  if (!parentActive || scene_->storage_) return;
  if (on)
    scene_->Activate(*this);
  else
    scene_->Deactivate(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c, uint8_t ticks) {
  Component& ref = *c;
  ref.gameObject_ = this;
  ref.ticks_ = ticks;
  components_.push_back(std::move(c));
  if (scene_->constructionDepth_ > 0 || !activeInHierarchy()) return;
  ref.awoken_ = true;
  scene_->CallHook(ref, &Component::Awake, "Awake");
  // Awake may have disabled or destroyed the component or switched its object off, so all three
  // are checked again.
  if (ref.enabled_ && !ref.destroyed_ && activeInHierarchy()) scene_->EnableComponent(ref);
}

}  // namespace engine
