#pragma once
// Private to the render folder: what a frame draws, read from the scene's lists of live
// renderers, labels, particle systems, lights and cameras (no walk of the tree, whose
// thousands of dominoes each carry a collider, a body and a script).
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/scene.h"
#include "engine/scene/camera.h"
#include "engine/scene/particles.h"
#include "engine/scene/renderers.h"

namespace engine::render {

struct Drawables {
  std::vector<MeshRenderer*> meshes;
  std::vector<ParticleSystem*> particles;
  std::vector<TextLabel*> labels;
  DirectionalLight* light = nullptr;
  Camera* camera = nullptr;  // the first in scene order

  // Finds this frame's drawables, camera and light.
  void Collect(Scene& scene);
};

}  // namespace engine::render
