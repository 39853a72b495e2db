#include "engine/scene/camera.h"

#include "engine/runtime/scene.h"

namespace engine {

Camera* Camera::main() {
  Scene* scene = Scene::Current();
  if (!scene) return nullptr;
  for (Camera* c : scene->FindObjectsOfType<Camera>())
    if (c->enabled()) return c;
  return nullptr;
}

}  // namespace engine
