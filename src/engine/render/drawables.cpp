#include "engine/render/drawables.h"

namespace engine::render {

Drawables::Kind Drawables::Classify(Component* c) {
  if (dynamic_cast<MeshRenderer*>(c)) return Kind::Mesh;
  if (dynamic_cast<TextLabel*>(c)) return Kind::Label;
  if (dynamic_cast<ParticleSystem*>(c)) return Kind::Particles;
  if (dynamic_cast<DirectionalLight*>(c)) return Kind::Light;
  if (dynamic_cast<Camera*>(c)) return Kind::Camera;
  return Kind::None;
}
Drawables::Kind Drawables::KindOf(Component* c) {
  const std::type_info* t = &typeid(*c);
  auto it = kinds.find(t);
  if (it == kinds.end()) it = kinds.emplace(t, Classify(c)).first;
  return it->second;
}

void Drawables::Collect(Scene& scene) {
  meshes.clear();
  particles.clear();
  labels.clear();
  light = nullptr;
  camera = nullptr;
  stack.clear();
  const auto& roots = scene.roots();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    if (!go->activeSelf()) continue;
    const auto& comps = go->components();
    for (size_t i = 1; i < comps.size(); ++i) {  // the first is the transform
      Component* comp = comps[i].get();
      switch (KindOf(comp)) {
        case Kind::None: break;
        case Kind::Mesh:
          if (comp->enabled()) meshes.push_back(static_cast<MeshRenderer*>(comp));
          break;
        case Kind::Label:
          if (comp->enabled()) labels.push_back(static_cast<TextLabel*>(comp));
          break;
        case Kind::Particles:
          if (comp->enabled()) particles.push_back(static_cast<ParticleSystem*>(comp));
          break;
        case Kind::Light:
          if (!light && comp->enabled()) light = static_cast<DirectionalLight*>(comp);
          break;
        case Kind::Camera:
          if (!camera && comp->enabled()) camera = static_cast<Camera*>(comp);
          break;
      }
    }
    const auto& kids = go->transform().children();
    for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back(&(*k)->gameObject());
  }
}

}  // namespace engine::render
