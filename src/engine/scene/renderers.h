#pragma once
// Renderer components: what to draw for an object. Switching a renderer off (SetEnabled)
// hides it without touching the object.
#include <string>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/math.h"
#include "engine/scene/material.h"

namespace engine {

enum class MeshKind { Box, RoundedBox, Cylinder, Capsule, Sphere, Plane, Ribbon };

// A unit mesh (a 1x1x1 box, a sphere of diameter 1, a 1x1 plane in x/z, a capsule and a
// cylinder of diameter 1 and height 2 along y) scaled by `size` and the object's transform.
class MeshRenderer : public Component {
 public:
  // Listed by the scene while live, so a frame finds them without walking the tree.
  static inline const char kListed = 0;
  const void* ListedKind() const override { return &kListed; }
  MeshKind mesh = MeshKind::Box;
  Vec3 size{1, 1, 1};
  Vec3 offset{0, 0, 0};  // local offset of the mesh centre
  Material& material() { return material_; }
  const Material& material() const { return material_; }
  // Casts the soft blob shadow on the ground below it.
  bool blobShadow = false;
  // Ribbon only: the centre line (world space) and the width of the strip.
  std::vector<Vec3> ribbonPoints;
  float ribbonWidth = 4;
  // Ribbon only: depth of the side walls below the strip (0 draws a flat strip).
  float ribbonThickness = 0.3f;

 private:
  Material material_;
};

enum class TextAlign { Left, Center, Right };

// Text drawn in the 3D scene (UTF-8), e.g. the score over the character.
class TextLabel : public Component {
 public:
  // Listed by the scene while live, so a frame finds them without walking the tree.
  static inline const char kListed = 0;
  const void* ListedKind() const override { return &kListed; }
  std::string text;
  Color color = Color::White();
  float size = 1;  // world units per line height
  TextAlign align = TextAlign::Center;
  bool faceCamera = true;  // billboard; otherwise it faces along the object's forward
};

}  // namespace engine
