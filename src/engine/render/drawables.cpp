#include "drawables.h"

namespace engine::render {

namespace {

template <class T>
void Fill(const Scene& scene, std::vector<T*>& out) {
  out.clear();
  for (Component* c : scene.Listed(&T::kListed)) out.push_back(static_cast<T*>(c));
}

// The first in scene order of a kind there are only a few of.
template <class T>
T* First(const Scene& scene) {
  T* first = nullptr;
  for (Component* c : scene.Listed(&T::kListed))
    if (!first || scene.SceneOrderBefore(c->gameObject(), first->gameObject())) first = static_cast<T*>(c);
  return first;
}

}  // namespace

void Drawables::Collect(Scene& scene) {
  Fill(scene, meshes);
  Fill(scene, particles);
  Fill(scene, labels);
  light = First<DirectionalLight>(scene);
  camera = First<Camera>(scene);
}

}  // namespace engine::render
