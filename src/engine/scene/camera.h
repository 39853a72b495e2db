#pragma once
#include "engine/runtime/component.h"
#include "engine/runtime/math.h"

namespace engine {

enum class DepthTextureMode { None, Depth };

// A perspective camera looking along its object's forward.
class Camera : public Component {
 public:
  // Listed by the scene while live, so a frame finds them without walking the tree.
  static inline const char kListed = 0;
  const void* ListedKind() const override { return &kListed; }
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.45f, 0.70f, 0.95f, 1};
  // Render a depth texture for this camera when set to Depth.
  DepthTextureMode depthTextureMode = DepthTextureMode::None;
  // The first enabled camera in the running scene, or nullptr.
  static Camera* main();
};

// The scene's directional light and ambient term.
class DirectionalLight : public Component {
 public:
  // Listed by the scene while live, so a frame finds them without walking the tree.
  static inline const char kListed = 0;
  const void* ListedKind() const override { return &kListed; }
  Color color = Color::White();
  float intensity = 1;
  Color ambient{0.45f, 0.45f, 0.5f, 1};
};

}  // namespace engine
