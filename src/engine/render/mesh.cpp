/*
 * Builds the vertex and index lists of the built-in shapes on the CPU. Each maker appends vertices
 * through Add, then joins them with Grid, Quad or Tri, which refer to vertices by index, so the
 * vertices must exist first. Tri settles the winding from an outward hint, which frees the makers
 * from tracking corner order. Where two surfaces meet at a hard edge, positions are repeated with
 * different normals so that shading does not blend across it.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {
constexpr float kPi = 3.14159265358979f;

// Returns the new vertex's index, which callers keep to build triangles.
uint32_t Add(MeshData& m, Vec3 p, Vec3 n) {
  m.vertices.push_back({p, n});
  return static_cast<uint32_t>(m.vertices.size() - 1);
}

// Appends a triangle wound so that it faces along `outward`.
void Tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
  // The cross product gives the side the triangle faces now. For (0,0,0), (1,0,0), (0,0,1) it is
  // (0,-1,0), so with outward +y the dot product is -1 and b and c swap.
  Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
  if (glm::dot(glm::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// Corners must go round the perimeter, in either direction, because the split runs along a-c.
// Corners given in zigzag order would make overlapping triangles.
void Quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward) {
  Tri(m, a, b, c, outward);
  Tri(m, a, c, d, outward);
}

// Rows of vertices (each `cols` wide, last column repeating the first position) joined into
// quads facing along their normals.
void Grid(MeshData& m, uint32_t first, int rows, int cols) {
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      // Vertices are stored row by row. With 4 columns, r = 1 and c = 2 give a = 6, b = 7, d = 10
      // and e = 11.
      uint32_t a = first + static_cast<uint32_t>(r * cols + c), b = a + 1;
      uint32_t d = a + static_cast<uint32_t>(cols), e = d + 1;
      // Only the direction of this sum matters, so it is not normalised.
      Vec3 hint = m.vertices[a].normal + m.vertices[b].normal + m.vertices[d].normal + m.vertices[e].normal;
      Quad(m, a, b, e, d, hint);
    }
}

// Latitude rows of a sphere of radius 0.5; rows in the upper half are lifted by `lift`
// (a capsule), with the equator doubled so the gap becomes the cylinder band.
MeshData LatLong(int segments, int rings, float lift) {
  MeshData m;
  int rows = 0;
  auto row = [&](float phi, float yOffset) {
    // The inclusive bound repeats the first position at the end of the row, giving Grid a last
    // column to close the seam with.
    for (int s = 0; s <= segments; ++s) {
      float th = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 n{std::cos(phi) * std::cos(th), std::sin(phi), std::cos(phi) * std::sin(th)};
      Add(m, n * 0.5f + Vec3(0, yOffset, 0), n);
    }
    ++rows;
  };
  if (lift == 0) {
    for (int r = 0; r <= rings; ++r) row(-kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings), 0);
  } else {
    // At least one step per hemisphere, so the divisions below have a non-zero divisor. With 6
    // rings, half is 3 and each hemisphere gets 4 rows. At a lift of 0.5 the two equators lie at y
    // = -0.5 and 0.5, and the poles at -1 and 1.
    int half = std::max(1, rings / 2);
    for (int r = 0; r <= half; ++r) row(-kPi / 2 + (kPi / 2) * static_cast<float>(r) / static_cast<float>(half), -lift);
    for (int r = 0; r <= half; ++r) row((kPi / 2) * static_cast<float>(r) / static_cast<float>(half), lift);
  }
  Grid(m, 0, rows, segments + 1);
  // Pole rows collapse to points; their degenerate triangles are harmless.
  return m;
}
}  // namespace

MeshData MakeBox() { return MakeRoundedBox({1, 1, 1}, 0, 1); }

MeshData MakeRoundedBox(Vec3 size, float radius, int segments) {
  MeshData m;
  Vec3 h = size * 0.5f;
  float r = std::clamp(radius, 0.0f, std::min({h.x, h.y, h.z}));
  // Without rounding, one quad per face is enough: coords returns just the two ends, so MakeBox
  // yields 6 x 4 = 24 vertices.
  if (r <= 0) segments = 0;
  Vec3 inner = h - Vec3(r);
  // Grid positions along one axis in ascending order: the rounded zone at the negative end, then
  // its mirror. With 3 segments the angles are 0, 30, 60 and 90 degrees, running from -h to
  // -inner, and the mirror makes 8 values. The flat middle is the single gap between -inner and
  // inner.
  auto coords = [&](int axis) {
    std::vector<float> v;
    for (int k = 0; k <= segments; ++k) {
      float th = segments ? (kPi / 2) * static_cast<float>(k) / static_cast<float>(segments) : kPi / 2;
      v.push_back(-inner[axis] - r * std::cos(th));
    }
    for (int k = segments; k >= 0; --k) v.push_back(-v[static_cast<size_t>(k)]);
    return v;
  };
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      int b = (axis + 1) % 3, c = (axis + 2) % 3;
      std::vector<float> lb = coords(b), lc = coords(c);
      Vec3 faceN(0);
      faceN[axis] = sign;
      uint32_t first = static_cast<uint32_t>(m.vertices.size());
      for (float vb : lb)
        for (float vc : lc) {
          Vec3 p;
          p[axis] = sign * h[axis];
          p[b] = vb;
          p[c] = vc;
          // Nearest point of the inner box; the vertex is placed at radius r from it, which rounds
          // edges and corners alike. For half size 1 and r 0.2, p = (1, 1, 0) has in = (0.8, 0.8,
          // 0) and moves to about (0.94, 0.94, 0).
          Vec3 in = glm::clamp(p, -inner, inner);
          Vec3 d = p - in;
          float len = glm::length(d);
          // With no radius the point coincides with its clamped copy and gives no direction, so
          // the face normal is used instead of dividing by zero.
          if (len < 1e-6f) {
            Add(m, p, faceN);
          } else {
            Vec3 n = d / len;
            Add(m, in + n * r, n);
          }
        }
      Grid(m, first, static_cast<int>(lb.size()), static_cast<int>(lc.size()));
    }
  return m;
}

MeshData MakeCylinder(int segments) {
  MeshData m;
  for (int s = 0; s <= segments; ++s) {
    float th = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
    Vec3 n{std::cos(th), 0, std::sin(th)};
    Add(m, n * 0.5f + Vec3(0, -1, 0), n);
    Add(m, n * 0.5f + Vec3(0, 1, 0), n);
  }
  for (int s = 0; s < segments; ++s) {
    // Side vertices come in bottom and top pairs, so segment s starts at 2s. Segment 1 joins 2, 4,
    // 5 and 3, which is perimeter order.
    uint32_t a = static_cast<uint32_t>(2 * s);
    Quad(m, a, a + 2, a + 3, a + 1, m.vertices[a].normal + m.vertices[a + 2].normal);
  }
  for (float y : {-1.0f, 1.0f}) {
    Vec3 n{0, y, 0};
    // Each cap is a fan: the centre, then segments + 1 rim vertices directly after it. The rim is
    // separate from the side wall's because its normals point along y.
    uint32_t centre = Add(m, {0, y, 0}, n);
    for (int s = 0; s <= segments; ++s) {
      float th = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Add(m, {0.5f * std::cos(th), y, 0.5f * std::sin(th)}, n);
    }
    for (int s = 0; s < segments; ++s)
      Tri(m, centre, centre + 1 + static_cast<uint32_t>(s), centre + 2 + static_cast<uint32_t>(s), n);
  }
  return m;
}

MeshData MakeCapsule(int segments, int rings) { return LatLong(segments, rings, 0.5f); }
MeshData MakeSphere(int segments, int rings) { return LatLong(segments, rings, 0); }

MeshData MakePlane() {
  // A grid rather than one quad, so per-vertex lighting and fog hold across a large ground.
  constexpr int kCells = 24;
  MeshData m;
  Vec3 n{0, 1, 0};
  for (int r = 0; r <= kCells; ++r)
    for (int c = 0; c <= kCells; ++c)
      Add(m, {static_cast<float>(c) / kCells - 0.5f, 0, static_cast<float>(r) / kCells - 0.5f}, n);
  Grid(m, 0, kCells + 1, kCells + 1);
  return m;
}

MeshData MakeRibbon(const std::vector<Vec3>& input, float width, float thickness, std::vector<MeshChunk>* chunks,
                    int segmentsPerChunk) {
  MeshData m;
  std::vector<Vec3> pts;
  // Near-coincident points are dropped, as they would leave segments with almost no length or
  // direction.
  for (Vec3 p : input)
    if (pts.empty() || glm::length(p - pts.back()) > 1e-4f) pts.push_back(p);
  // The mesh comes back empty here and chunks is left untouched.
  if (pts.size() < 2 || width <= 0) return m;
  const Vec3 up{0, 1, 0};
  size_t n = pts.size();
  std::vector<Vec3> left(n), right(n), tangent(n);
  for (size_t i = 0; i < n; ++i) {
    // Direction from the previous point to the next, or one-sided at the ends. Dropping y keeps
    // the strip level across its width on slopes. A purely vertical stretch has no direction left,
    // so it reuses the previous tangent, or +z at the start.
    Vec3 t = pts[std::min(i + 1, n - 1)] - pts[i == 0 ? 0 : i - 1];
    t.y = 0;
    if (glm::length(t) < 1e-6f) t = i > 0 ? tangent[i - 1] : Vec3(0, 0, 1);
    t = glm::normalize(t);
    tangent[i] = t;
    Vec3 side{t.z, 0, -t.x};  // cross(up, t): the right-hand side walking along the path
    left[i] = pts[i] - side * (width * 0.5f);
    right[i] = pts[i] + side * (width * 0.5f);
  }
  // Vertices first (the top strip, each side wall, the two end caps), then the triangles run
  // by run of segments, so that a run can be drawn, or culled, on its own.
  uint32_t top = static_cast<uint32_t>(m.vertices.size());
  for (size_t i = 0; i < n; ++i) {
    Add(m, left[i], up);
    Add(m, right[i], up);
  }
  const bool walls = thickness > 0;
  const Vec3 down = -up * thickness;
  uint32_t wallFirst[2] = {0, 0};
  uint32_t caps[2][4] = {};
  Vec3 capOut[2];
  if (walls) {
    for (int wall = 0; wall < 2; ++wall) {
      const std::vector<Vec3>& edge = wall == 0 ? left : right;
      wallFirst[wall] = static_cast<uint32_t>(m.vertices.size());
      // Two vertices per point, the edge and the one below it, so point i starts at wallFirst +
      // 2i.
      for (size_t i = 0; i < n; ++i) {
        Vec3 out = Vec3{tangent[i].z, 0, -tangent[i].x} * (wall == 0 ? -1.0f : 1.0f);
        Add(m, edge[i], out);
        Add(m, edge[i] + down, out);
      }
    }
    for (int end = 0; end < 2; ++end) {
      size_t i = end == 0 ? 0 : n - 1;
      capOut[end] = tangent[i] * (end == 0 ? -1.0f : 1.0f);
      caps[end][0] = Add(m, left[i], capOut[end]);
      caps[end][1] = Add(m, right[i], capOut[end]);
      caps[end][2] = Add(m, right[i] + down, capOut[end]);
      caps[end][3] = Add(m, left[i] + down, capOut[end]);
    }
  }
  const uint32_t segments = static_cast<uint32_t>(n - 1);
  // Without chunks the whole strip is one run. With them, 70 segments at 32 per run split into
  // 0-32, 32-64 and 64-70. The minimum of 1 keeps the loop advancing.
  const uint32_t per = chunks ? static_cast<uint32_t>(std::max(1, segmentsPerChunk)) : segments;
  for (uint32_t from = 0; from < segments; from += per) {
    const uint32_t to = std::min(segments, from + per);
    const uint32_t first = static_cast<uint32_t>(m.indices.size());
    for (uint32_t i = from; i < to; ++i) Quad(m, top + 2 * i, top + 2 * i + 1, top + 2 * i + 3, top + 2 * i + 2, up);
    if (walls) {
      for (int wall = 0; wall < 2; ++wall)
        for (uint32_t i = from; i < to; ++i) {
          uint32_t a = wallFirst[wall] + 2 * i;
          Quad(m, a, a + 2, a + 3, a + 1, m.vertices[a].normal + m.vertices[a + 2].normal);
        }
      // The start cap goes with the first run and the end cap with the last, so their bounds
      // include it. A single run gets both.
      for (int end = 0; end < 2; ++end)
        if ((end == 0 && from == 0) || (end == 1 && to == segments))
          Quad(m, caps[end][0], caps[end][1], caps[end][2], caps[end][3], capOut[end]);
    }
    if (!chunks) continue;
    // Starts inverted so that the first vertex sets both corners. The sphere is centred on the
    // run's bounding box with half its diagonal as radius: a 6 x 8 x 0 box gives 5.
    Vec3 lo(1e30f), hi(-1e30f);
    for (uint32_t k = first; k < m.indices.size(); ++k) {
      lo = glm::min(lo, m.vertices[m.indices[k]].position);
      hi = glm::max(hi, m.vertices[m.indices[k]].position);
    }
    chunks->push_back({first, static_cast<uint32_t>(m.indices.size()) - first, (lo + hi) * 0.5f, glm::length(hi - lo) * 0.5f});
  }
  return m;
}

}  // namespace engine::render
