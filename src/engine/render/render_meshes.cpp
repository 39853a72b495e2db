// Meshes on the GPU and the frame's mesh lists: built-in, rounded and ribbon meshes, culled
// and batched into one instance list per mesh.
#include "render_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::render {

// Makes the GL objects on the first call only; a later call refills the same buffers, so a rebuilt
// ribbon keeps its VAO and the pointers to its mesh stay good. `chunks` and `ground` are left
// alone and are the caller's to set.
void GpuMesh::Upload(const MeshData& m) {
  if (!vao) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
  }
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)), m.vertices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(sizeof(Vec3)));
  // Slots 2 to 5 take the four columns of an instance's model matrix and slot 6 its colour,
  // stepped once per instance by the divisor. Their pointers are not set here: BindInstances must
  // set them, with this VAO bound, before a draw.
  for (GLuint a = 2; a <= 6; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  // The VAO records this index buffer binding, so it has to be made while the VAO is bound; Draw
  // relies on it.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
               m.indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  count = static_cast<GLsizei>(m.indices.size());
  // Measured from the mesh's origin rather than the middle of its bounds, because GatherMeshes
  // centres the culling sphere on the model matrix's translation.
  radius = 0;
  for (const Vertex& v : m.vertices) radius = std::max(radius, glm::length(v.position));
}
void GpuMesh::Destroy() {
  // The VAO name doubles as the "exists" mark: zeroing it below makes a second Destroy harmless
  // and a later Upload create new objects.
  if (!vao) return;
  glDeleteVertexArrays(1, &vao);
  glDeleteBuffers(1, &vbo);
  glDeleteBuffers(1, &ibo);
  vao = vbo = ibo = 0;
}

// The chunk spheres are tested without a model matrix, so they must be in world space, as ribbon
// points are. The result in `ranges` is what Draw uses until the next call.
bool GpuMesh::CullRuns(const std::array<Vec4, 6>& planes) {
  ranges.clear();
  for (const MeshChunk& c : chunks) {
    if (!SphereVisible(planes, c.centre, c.radius)) continue;
    const size_t offset = static_cast<size_t>(c.first) * sizeof(uint32_t);
    // A run that starts at the byte where the last one ended extends it. With 300 indices from 0
    // the range ends at byte 1200, so a chunk whose `first` is 300 joins it as one range of 600; a
    // culled chunk between two visible ones leaves a gap and starts a new range.
    if (!ranges.empty() && ranges.back().second + static_cast<size_t>(ranges.back().first) * sizeof(uint32_t) == offset)
      ranges.back().first += static_cast<GLsizei>(c.count);
    else
      ranges.push_back({static_cast<GLsizei>(c.count), offset});
  }
  return !ranges.empty();
}


// Mixes the point count and the raw bits of each value that shapes the strip. RibbonFor compares
// nothing but this hash, so a new field that affects the mesh has to be mixed in here or changing
// it will not trigger a rebuild.
size_t HashRibbon(const MeshRenderer& r, float thickness) {
  size_t h = r.ribbonPoints.size() * 1315423911u;
  auto mix = [&](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    h ^= bits + 0x9e3779b9 + (h << 6) + (h >> 2);
  };
  for (const Vec3& p : r.ribbonPoints) {
    mix(p.x);
    mix(p.y);
    mix(p.z);
  }
  mix(r.ribbonWidth);
  mix(thickness);
  return h;
}

// The ribbon's mesh, ground index and bounds, rebuilt when its points or sizes change.
Renderer::Impl::RibbonEntry& Renderer::Impl::RibbonFor(const MeshRenderer& r) {
  // Keyed by address, which a new renderer may reuse after an old one dies; the owner check below
  // tells the two apart. References into an unordered_map survive later insertions, so the lists
  // of a frame can hold pointers to an entry's mesh and ground.
  RibbonEntry& e = ribbons[&r];
  size_t h = HashRibbon(r, r.ribbonThickness);
  if (e.owner && e.owner.get() == &r && e.hash == h && e.mesh.vao) return e;
  e.owner = Ref<MeshRenderer>(const_cast<MeshRenderer*>(&r));
  e.hash = h;
  std::vector<MeshChunk> chunks;
  e.mesh.Upload(MakeRibbon(r.ribbonPoints, r.ribbonWidth, r.ribbonThickness, &chunks));
  e.mesh.chunks = std::move(chunks);
  e.mesh.ground = true;
  e.ground.Build(r.ribbonPoints, r.ribbonWidth * 0.5f);
  Vec3 lo(1e30f), hi(-1e30f);
  for (const Vec3& p : r.ribbonPoints) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  e.centre = (lo + hi) * 0.5f;
  // Half the diagonal covers the points themselves; width and thickness are added for the strip
  // around them. Points (0,0,0) and (10,0,0) with width 2 and thickness 0.2 give centre (5,0,0)
  // and radius 7.2.
  e.radius = glm::length(hi - lo) * 0.5f + r.ribbonWidth + r.ribbonThickness;
  return e;
}

// May upload a mesh on first use, so it needs the GL context. The pointer stays good as other
// meshes are added: neither map moves its elements, and the built-in ones sit in a fixed array.
GpuMesh* Renderer::Impl::MeshFor(const MeshRenderer& r) {
  switch (r.mesh) {
    case MeshKind::RoundedBox: {
      // Built at size so the corners stay round; quantised to millimetres to share meshes.
      std::array<int, 3> key{static_cast<int>(std::lround(r.size.x * 1000)), static_cast<int>(std::lround(r.size.y * 1000)),
                             static_cast<int>(std::lround(r.size.z * 1000))};
      // Sizes 0.5 and 0.5004 both round to 500 and share one mesh, built at whichever size was
      // asked for first.
      auto it = rounded.find(key);
      if (it != rounded.end()) return &it->second;
      GpuMesh& m = rounded[key];
      Vec3 s = glm::abs(r.size);
      m.Upload(MakeRoundedBox(s, 0.12f * std::min({s.x, s.y, s.z}), 2));
      return &m;
    }
    case MeshKind::Ribbon:
      return &RibbonFor(r).mesh;
    case MeshKind::Box:
    case MeshKind::Cylinder:
    case MeshKind::Capsule:
    case MeshKind::Sphere:
    case MeshKind::Plane:
      return &builtin[static_cast<int>(r.mesh)];
  }
  return &builtin[static_cast<int>(MeshKind::Box)];
}

// Must not run between GatherMeshes and the frame's last draw: it can empty `batches`, and
// `transparent` may still point at a mesh freed here.
void Renderer::Impl::CollectGarbage() {
  for (auto it = ribbons.begin(); it != ribbons.end();) {
    if (!it->second.owner) {
      // GpuMesh has no destructor, so erasing the entry alone would leak its GL objects.
      it->second.mesh.Destroy();
      it = ribbons.erase(it);
      batches.clear();  // may hold the freed mesh as a key
    } else {
      ++it;
    }
  }
}

// Points slots 2 to 6 of the bound VAO at instance `first`, which lets draws start anywhere in the
// shared buffer. An Instance is 80 bytes, so `first` = 3 puts the matrix columns at 240, 256, 272
// and 288 and the colour at 304.
void Renderer::Impl::BindInstances(size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  const size_t base = first * sizeof(Instance);
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + c * sizeof(Vec4)));
  glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
}

// Cull and batch: visible opaque meshes into one instance list per mesh, transparent ones
// into the back-to-front list; planes and ribbons noted as ground, shadow casters noted
// whether visible or not (a shadow may show when its caster does not).
void Renderer::Impl::GatherMeshes(const FrameView& v, RenderStats& stats) {
  instances.clear();
  transparent.clear();
  // Only the lists are emptied: the batches and their storage are reused from frame to frame, and
  // DrawOpaque skips those left empty.
  for (auto& b : batches) b.second.clear();
  grounds.clear();
  casters.clear();
  for (MeshRenderer* r : drawables.meshes) {
    GpuMesh* mesh;
    Mat4 model(1);  // ribbon points are world space
    Vec3 centre;
    float radius;
    if (r->mesh == MeshKind::Ribbon) {
      RibbonEntry& e = RibbonFor(*r);
      if (r->ribbonPoints.size() >= 2) grounds.push_back({&e.ground, Mat4(1), 0});
      mesh = &e.mesh;
      centre = e.centre;
      radius = e.radius;
    } else {
      mesh = MeshFor(*r);
      model = r->transform().localToWorldMatrix() * Translate(r->offset);
      // A rounded box is already built at its size; scaling it here would apply the size twice.
      if (r->mesh != MeshKind::RoundedBox) model = model * Scale(r->size);
      // The inverse takes a world point into the unit plane's space, where GatherShadows checks it
      // against half a unit on x and z.
      if (r->mesh == MeshKind::Plane) grounds.push_back({nullptr, glm::inverse(model), model[3].y});
      centre = Vec3(model[3]);
      radius = mesh->radius * MaxAxisScale(model);
    }
    if (!mesh->count) continue;
    if (r->blobShadow) {
      // The lengths of the matrix columns are the world scale of each axis. A rounded box's matrix
      // lacks its size, so it is multiplied in; cylinders and capsules count double in y, so a y
      // scale of 2 gives a half height of 2, not 1.
      Vec3 half = 0.5f * Vec3(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2])));
      if (r->mesh == MeshKind::RoundedBox) half *= glm::abs(r->size);
      if (r->mesh == MeshKind::Cylinder || r->mesh == MeshKind::Capsule) half.y *= 2;
      casters.push_back({centre, half});
    }
    // CullRuns also fills the runs that Draw will use, so a chunked mesh has to pass through it in
    // each frame it is drawn.
    if (!SphereVisible(v.planes, centre, radius) || (!mesh->chunks.empty() && !mesh->CullRuns(v.planes))) {
      ++stats.culled;
      continue;
    }
    const Material& mat = r->material();
    Instance inst{model, mat.color.ToVec4()};
    if (mat.IsTransparent()) {
      // Depth is the distance along the camera's forward axis. The item keeps an index into
      // `instances`, which stays right because opaque instances are appended only later, in
      // DrawOpaque.
      transparent.push_back({TransparentItem::Mesh, glm::dot(centre - v.camPos, v.camFwd), mesh, instances.size(), 1});
      instances.push_back(inst);
      continue;
    }
    auto it = std::find_if(batches.begin(), batches.end(), [&](auto& b) { return b.first == mesh; });
    if (it == batches.end()) {
      batches.push_back({mesh, {}});
      it = batches.end() - 1;
    }
    it->second.push_back(inst);
  }
  // Large ground meshes last: the depth test then rejects what the objects on them cover
  // before it is shaded.
  std::stable_partition(batches.begin(), batches.end(), [&](const auto& b) { return !b.first->ground; });
}

// Particles: small cubes fading out, one back-to-front item per system.
void Renderer::Impl::GatherParticles(const FrameView& v) {
  // Adds to the lists that GatherMeshes clears, so it runs after that and before DrawOpaque, which
  // takes the end of `instances` as the start of the opaque ones.
  for (ParticleSystem* ps : drawables.particles) {
    if (ps->particles().empty()) continue;
    size_t first = instances.size();
    Vec3 mid(0);
    Color c = ps->material().color;
    for (const auto& p : ps->particles()) {
      // The share of life used up; a lifetime of zero counts as over and avoids the division. At
      // age 1 of 2, t is 0.5: the cube has 80% of its size and half its alpha.
      float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
      float s = ps->particleSize * (1.0f - 0.4f * t);
      // Spins one turn per second of age around the direction of travel. The small added vector
      // gives a particle at rest an axis that can be normalised.
      Mat4 m = Translate(p.position) *
               glm::mat4_cast(AngleAxis(p.age * 360.0f, glm::normalize(p.velocity + Vec3(0.01f, 1, 0)))) * Scale(Vec3(s));
      instances.push_back({m, Vec4(c.r, c.g, c.b, c.a * (1.0f - t))});
      mid += p.position;
    }
    size_t count = instances.size() - first;
    mid /= static_cast<float>(count);
    transparent.push_back({TransparentItem::Particles, glm::dot(mid - v.camPos, v.camFwd),
                           &builtin[static_cast<int>(MeshKind::Box)], first, count});
  }
}

}  // namespace engine::render
