#pragma once
// Private to the render folder: what a frame draws, found in the scene.
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/runtime/game_object.h"
#include "engine/runtime/scene.h"
#include "engine/scene/camera.h"
#include "engine/scene/particles.h"
#include "engine/scene/renderers.h"

namespace engine::render {
// Everything the frame draws, found in one walk of the active hierarchy in scene order
// (the finders walk once per kind and allocate per root; with thousands of dominoes that
// shows). What a component is to the renderer is worked out once per C++ type: a failed
// dynamic_cast (or a type_info comparison, a string compare) per component and frame adds up
// over thousands of dominoes that each carry a collider, a body and a script.
struct Drawables {
  std::vector<MeshRenderer*> meshes;
  std::vector<ParticleSystem*> particles;
  std::vector<TextLabel*> labels;
  DirectionalLight* light = nullptr;
  Camera* camera = nullptr;  // the first enabled one
  std::vector<GameObject*> stack;

  enum class Kind { None, Mesh, Label, Particles, Light, Camera };
  std::unordered_map<const std::type_info*, Kind> kinds;

  static Kind Classify(Component* c);
  Kind KindOf(Component* c);
  // Finds this frame's drawables, camera and light.
  void Collect(Scene& scene);
};

}  // namespace engine::render
