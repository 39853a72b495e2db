#pragma once
// CPU geometry for the built-in meshes. Triangles wind counter-clockwise seen from outside
// in the usual vector sense (cross(b - a, c - a) points out).
#include <cstdint>
#include <vector>

#include "engine/runtime/math.h"

namespace engine::render {

struct Vertex {
  Vec3 position;
  Vec3 normal;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};

// A 1x1x1 box centred on the origin.
MeshData MakeBox();
// A box of the given size whose edges are rounded with `radius` (clamped to half the
// smallest side); built at its real size so the rounding stays circular.
MeshData MakeRoundedBox(Vec3 size, float radius, int segments = 3);
// Diameter 1, height 2 along y.
MeshData MakeCylinder(int segments = 24);
// Diameter 1, height 2 along y (hemispherical ends).
MeshData MakeCapsule(int segments = 20, int rings = 6);
// Diameter 1.
MeshData MakeSphere(int segments = 24, int rings = 16);
// 1x1 in x/z facing +y.
MeshData MakePlane();
// A run of a mesh's indices and the sphere around the triangles it holds.
struct MeshChunk {
  uint32_t first = 0, count = 0;  // indices
  Vec3 centre{0, 0, 0};
  float radius = 0;
};

// A strip of `width` along `points` (world space), its top facing up; with thickness > 0
// it becomes a slab with side walls hanging `thickness` below the points. With `chunks` the
// triangles come in runs of `segmentsPerChunk` segments, each run listed with its bounds, so
// that a long track can be culled piece by piece.
MeshData MakeRibbon(const std::vector<Vec3>& points, float width, float thickness,
                    std::vector<MeshChunk>* chunks = nullptr, int segmentsPerChunk = 32);

}  // namespace engine::render
