#include "engine/scene/camera.h"

#include "engine/runtime/scene.h"

namespace engine {

Camera* Camera::main() {
  Scene* scene = Scene::Current();
  if (!scene) return nullptr;
  // The live ones are those enabled on active objects; the first in scene order wins.
  Camera* first = nullptr;
  for (Component* c : scene->Listed(&kListed))
    if (!first || scene->SceneOrderBefore(c->gameObject(), first->gameObject())) first = static_cast<Camera*>(c);
  return first;
}

}  // namespace engine
