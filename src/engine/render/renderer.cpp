#include "engine/render/renderer.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <typeinfo>
#include <unordered_map>

#include "engine/runtime/game_object.h"
#include "engine/runtime/log.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/time.h"
#include "engine/runtime/transform.h"
#include "engine/render/gl.h"
#include "engine/render/mesh.h"
#include "engine/render/ribbon_ground.h"
#include "engine/render/ui_draw.h"
#include "engine/scene/camera.h"
#include "engine/scene/particles.h"
#include "engine/scene/renderers.h"

namespace engine::render {

namespace {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  float radius = 0.87f;  // bounding sphere radius of the unit mesh
  bool ground = false;   // a plane or a track: drawn after what stands on it
  // A long mesh (a track) is cut into runs of indices, culled one by one; `ranges` holds
  // this frame's visible ones, merged where they touch (index count, byte offset).
  std::vector<MeshChunk> chunks;
  std::vector<std::pair<GLsizei, size_t>> ranges;

  // Draws the mesh, or its visible runs, `instances` times; returns the draw calls made.
  int Draw(GLsizei instances) const {
    if (chunks.empty()) {
      glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, nullptr, instances);
      return 1;
    }
    for (const auto& [n, offset] : ranges)
      glDrawElementsInstanced(GL_TRIANGLES, n, GL_UNSIGNED_INT, reinterpret_cast<void*>(offset), instances);
    return static_cast<int>(ranges.size());
  }
  // Picks the runs inside the view; false when none is.
  bool CullRuns(const std::array<Vec4, 6>& planes);

  void Upload(const MeshData& m) {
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
    for (GLuint a = 2; a <= 6; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    count = static_cast<GLsizei>(m.indices.size());
    radius = 0;
    for (const Vertex& v : m.vertices) radius = std::max(radius, glm::length(v.position));
  }
  void Destroy() {
    if (!vao) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    vao = vbo = ibo = 0;
  }
};

bool SphereVisible(const std::array<Vec4, 6>& planes, Vec3 c, float r);

bool GpuMesh::CullRuns(const std::array<Vec4, 6>& planes) {
  ranges.clear();
  for (const MeshChunk& c : chunks) {
    if (!SphereVisible(planes, c.centre, c.radius)) continue;
    const size_t offset = static_cast<size_t>(c.first) * sizeof(uint32_t);
    if (!ranges.empty() && ranges.back().second + static_cast<size_t>(ranges.back().first) * sizeof(uint32_t) == offset)
      ranges.back().first += static_cast<GLsizei>(c.count);
    else
      ranges.push_back({static_cast<GLsizei>(c.count), offset});
  }
  return !ranges.empty();
}

struct Instance {
  Mat4 model;
  Vec4 color;
};

struct ShadowInstance {
  Vec4 centreRadius;
  float strength;
};

struct TextVertex {
  Vec3 position;
  Vec2 uv;
  Vec4 color;
};

struct UiVertex {
  Vec2 position, local, half;
  Vec4 color, shape;
  Vec2 uv;
  Vec4 clip;  // min x, min y, max x, max y in view pixels
};

// One item of the back-to-front pass.
struct TransparentItem {
  enum Kind { Mesh, Label, Particles } kind;
  float depth;
  GpuMesh* mesh = nullptr;
  size_t first = 0, count = 0;  // instances (Mesh, Particles) or text vertices (Label)
};

// Something a blob shadow may land on: a plane (its unit square) or a track ribbon.
struct Ground {
  const RibbonGround* ribbon = nullptr;
  Mat4 toLocal{1};  // plane: world to unit-plane space
  float y = 0;      // plane height
};

// A shadow caster: world centre and world half extents.
struct Caster {
  Vec3 centre, half;
};

// What every pass of a frame reads: the camera's view, the light and the clear colour.
struct FrameView {
  Mat4 viewProj{1};
  std::array<Vec4, 6> planes{};
  Vec3 camPos{0, 0, 0}, camFwd{0, 0, 1};
  Quat camRot{1, 0, 0, 0};
  Vec3 lightDir{0, -1, 0}, lightColor{1, 1, 1}, ambient{0.45f, 0.45f, 0.5f};
};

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

std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
  std::array<Vec4, 6> p;
  Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]}, r1{m[0][1], m[1][1], m[2][1], m[3][1]};
  Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]}, r3{m[0][3], m[1][3], m[2][3], m[3][3]};
  p = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (Vec4& v : p) v /= glm::length(Vec3(v));
  return p;
}

bool SphereVisible(const std::array<Vec4, 6>& planes, Vec3 c, float r) {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

float MaxAxisScale(const Mat4& m) {
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

Mat4 Scale(Vec3 s) {
  Mat4 m(1);
  m[0][0] = s.x;
  m[1][1] = s.y;
  m[2][2] = s.z;
  return m;
}
Mat4 Translate(Vec3 t) {
  Mat4 m(1);
  m[3] = Vec4(t, 1);
  return m;
}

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

  static Kind Classify(Component* c) {
    if (dynamic_cast<MeshRenderer*>(c)) return Kind::Mesh;
    if (dynamic_cast<TextLabel*>(c)) return Kind::Label;
    if (dynamic_cast<ParticleSystem*>(c)) return Kind::Particles;
    if (dynamic_cast<DirectionalLight*>(c)) return Kind::Light;
    if (dynamic_cast<Camera*>(c)) return Kind::Camera;
    return Kind::None;
  }
  Kind KindOf(Component* c) {
    const std::type_info* t = &typeid(*c);
    auto it = kinds.find(t);
    if (it == kinds.end()) it = kinds.emplace(t, Classify(c)).first;
    return it->second;
  }

  void Collect(Scene& scene) {
    meshes.clear();
    particles.clear();
    labels.clear();
    light = nullptr;
    camera = nullptr;
    stack.clear();
    const auto& roots = scene.roots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
      GameObject* go = stack.back();
      stack.pop_back();
      if (!go->activeSelf()) continue;
      const auto& comps = go->components();
      for (size_t i = 1; i < comps.size(); ++i) {  // the first is the transform
        Component* comp = comps[i].get();
        switch (KindOf(comp)) {
          case Kind::None: break;
          case Kind::Mesh:
            if (comp->enabled()) meshes.push_back(static_cast<MeshRenderer*>(comp));
            break;
          case Kind::Label:
            if (comp->enabled()) labels.push_back(static_cast<TextLabel*>(comp));
            break;
          case Kind::Particles:
            if (comp->enabled()) particles.push_back(static_cast<ParticleSystem*>(comp));
            break;
          case Kind::Light:
            if (!light && comp->enabled()) light = static_cast<DirectionalLight*>(comp);
            break;
          case Kind::Camera:
            if (!camera && comp->enabled()) camera = static_cast<Camera*>(comp);
            break;
        }
      }
      const auto& kids = go->transform().children();
      for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back(&(*k)->gameObject());
    }
  }
};
}  // namespace

Mat4 CameraViewProjection(const Camera& camera, float aspect) {
  const Transform& t = camera.transform();
  Mat4 world = Translate(t.position()) * glm::mat4_cast(t.rotation());
  // Our world is left-handed (z forward); GL eye space looks down -z, so mirror z.
  Mat4 view = Scale({1, 1, -1}) * glm::inverse(world);
  float nearPlane = std::max(camera.nearClipPlane, 1e-4f);
  float farPlane = std::max(camera.farClipPlane, nearPlane * 1.001f);
  float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
  return glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane) * view;
}

struct Renderer::Impl {
  Drawables drawables;
  GLuint meshProg = 0, shadowProg = 0, textProg = 0, uiProg = 0;
  struct {
    GLint viewProj, lightDir, lightColor, ambient, cameraPos, fogColor, fog;
  } meshU{};
  GLint shadowViewProj = -1, textViewProj = -1, textAtlas = -1, uiViewSize = -1, uiAtlas = -1;

  std::array<GpuMesh, 7> builtin{};  // indexed by MeshKind (RoundedBox and Ribbon unused)
  std::map<std::array<int, 3>, GpuMesh> rounded;
  struct RibbonEntry {
    Ref<MeshRenderer> owner;
    size_t hash = 0;
    GpuMesh mesh;
    RibbonGround ground;
    Vec3 centre{0, 0, 0};  // bounding sphere of the strip
    float radius = 0;
  };
  std::unordered_map<const MeshRenderer*, RibbonEntry> ribbons;

  GLuint instanceBuffer = 0;
  GLuint shadowVao = 0, shadowCorners = 0, shadowBuffer = 0;
  GLuint textVao = 0, textBuffer = 0;
  GLuint uiVao = 0, uiBuffer = 0;
  GLuint atlasTex = 0;
  uint64_t atlasVersion = ~0ull;
  bool atlasAllocated = false;             // the texture has the atlas's full size
  const GlyphAtlas* atlasShared = nullptr;  // the atlas it holds

  // Offscreen frame: drawn multisampled (when asked) and resolved into `resolve`.
  GLuint msFbo = 0, msColor = 0, msDepth = 0;
  GLuint fbo = 0, colorTex = 0, depthRb = 0, depthTex = 0;
  int fbW = 0, fbH = 0, fbSamples = -1;
  bool fbDepthTex = false;

  std::vector<Instance> instances;
  std::vector<ShadowInstance> shadows;
  std::vector<TextVertex> text;
  std::vector<UiVertex> ui;
  std::vector<TransparentItem> transparent;
  std::vector<std::pair<GpuMesh*, std::vector<Instance>>> batches;
  std::vector<Ground> grounds;
  std::vector<Caster> casters;
  bool built = false;
  bool ok = false;
  bool softwareRasteriser = false;
  bool lastDirect = false;  // the last frame went straight to the window
  mutable bool depthTextureRead = false;  // someone asked for the depth texture
  int lastX = 0, lastY = 0, lastW = 0, lastH = 0;

  void Build() {
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string renderer = name ? name : "";
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software"})
      if (renderer.find(soft) != std::string::npos) softwareRasteriser = true;
    int n = 0;
    const gl::ShaderSource* src = gl::BuiltinShaders(&n);
    meshProg = gl::CompileProgram(src[0].name, src[0].vertex, src[0].fragment);
    shadowProg = gl::CompileProgram(src[1].name, src[1].vertex, src[1].fragment);
    textProg = gl::CompileProgram(src[2].name, src[2].vertex, src[2].fragment);
    uiProg = gl::CompileProgram(src[3].name, src[3].vertex, src[3].fragment);
    ok = meshProg && shadowProg && textProg && uiProg;
    if (meshProg) {
      meshU.viewProj = glGetUniformLocation(meshProg, "uViewProj");
      meshU.lightDir = glGetUniformLocation(meshProg, "uLightDir");
      meshU.lightColor = glGetUniformLocation(meshProg, "uLightColor");
      meshU.ambient = glGetUniformLocation(meshProg, "uAmbient");
      meshU.cameraPos = glGetUniformLocation(meshProg, "uCameraPos");
      meshU.fogColor = glGetUniformLocation(meshProg, "uFogColor");
      meshU.fog = glGetUniformLocation(meshProg, "uFog");
    }
    if (shadowProg) shadowViewProj = glGetUniformLocation(shadowProg, "uViewProj");
    if (textProg) {
      textViewProj = glGetUniformLocation(textProg, "uViewProj");
      textAtlas = glGetUniformLocation(textProg, "uAtlas");
    }
    if (uiProg) {
      uiViewSize = glGetUniformLocation(uiProg, "uViewSize");
      uiAtlas = glGetUniformLocation(uiProg, "uAtlas");
    }

    builtin[static_cast<int>(MeshKind::Box)].Upload(MakeBox());
    builtin[static_cast<int>(MeshKind::Cylinder)].Upload(MakeCylinder());
    builtin[static_cast<int>(MeshKind::Capsule)].Upload(MakeCapsule());
    builtin[static_cast<int>(MeshKind::Sphere)].Upload(MakeSphere());
    builtin[static_cast<int>(MeshKind::Plane)].Upload(MakePlane());
    builtin[static_cast<int>(MeshKind::Plane)].ground = true;
    glGenBuffers(1, &instanceBuffer);

    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenVertexArrays(1, &shadowVao);
    glGenBuffers(1, &shadowCorners);
    glGenBuffers(1, &shadowBuffer);
    glBindVertexArray(shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, shadowCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), reinterpret_cast<void*>(sizeof(Vec4)));
    glVertexAttribDivisor(2, 1);

    glGenVertexArrays(1, &textVao);
    glGenBuffers(1, &textBuffer);
    glBindVertexArray(textVao);
    glBindBuffer(GL_ARRAY_BUFFER, textBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TextVertex), reinterpret_cast<void*>(offsetof(TextVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(TextVertex), reinterpret_cast<void*>(offsetof(TextVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(TextVertex), reinterpret_cast<void*>(offsetof(TextVertex, color)));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiBuffer);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    const std::pair<int, size_t> uiAttrs[] = {{2, offsetof(UiVertex, position)}, {2, offsetof(UiVertex, local)},
                                              {2, offsetof(UiVertex, half)},     {4, offsetof(UiVertex, color)},
                                              {4, offsetof(UiVertex, shape)},    {2, offsetof(UiVertex, uv)},
                                              {4, offsetof(UiVertex, clip)}};
    for (GLuint i = 0; i < 7; ++i) {
      glEnableVertexAttribArray(i);
      glVertexAttribPointer(i, uiAttrs[i].first, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                            reinterpret_cast<void*>(uiAttrs[i].second));
    }
    glBindVertexArray(0);

    glGenTextures(1, &atlasTex);
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    uint8_t zero = 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &zero);
    built = true;
  }

  void DestroyFrame() {
    GLuint fbos[] = {msFbo, fbo};
    glDeleteFramebuffers(2, fbos);
    GLuint rbs[] = {msColor, msDepth, depthRb};
    glDeleteRenderbuffers(3, rbs);
    GLuint texs[] = {colorTex, depthTex};
    glDeleteTextures(2, texs);
    msFbo = msColor = msDepth = fbo = colorTex = depthRb = depthTex = 0;
  }

  void EnsureFrame(int w, int h, int samples, bool wantDepthTex) {
    if (samples < 2) samples = 0;
    if (w == fbW && h == fbH && samples == fbSamples && wantDepthTex == fbDepthTex && fbo) return;
    DestroyFrame();
    if (samples) {
      GLint maxSamples = 0;
      glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
      samples = std::min(samples, static_cast<int>(maxSamples));
      if (samples < 2) samples = 0;
    }
    fbW = w;
    fbH = h;
    fbSamples = samples;
    fbDepthTex = wantDepthTex;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenTextures(1, &colorTex);
    glBindTexture(GL_TEXTURE_2D, colorTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
    if (wantDepthTex) {
      glGenTextures(1, &depthTex);
      glBindTexture(GL_TEXTURE_2D, depthTex);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex, 0);
    } else if (!samples) {
      glGenRenderbuffers(1, &depthRb);
      glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("render: the offscreen frame is incomplete");
    if (samples) {
      glGenFramebuffers(1, &msFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, msFbo);
      glGenRenderbuffers(1, &msColor);
      glBindRenderbuffer(GL_RENDERBUFFER, msColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
      glGenRenderbuffers(1, &msDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("render: multisampling unavailable; drawing without it");
        glDeleteFramebuffers(1, &msFbo);
        glDeleteRenderbuffers(1, &msColor);
        glDeleteRenderbuffers(1, &msDepth);
        msFbo = msColor = msDepth = 0;
        fbSamples = 0;
        if (!wantDepthTex) {
          glBindFramebuffer(GL_FRAMEBUFFER, fbo);
          glGenRenderbuffers(1, &depthRb);
          glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
          glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
          glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        }
      }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  // The ribbon's mesh, ground index and bounds, rebuilt when its points or sizes change.
  RibbonEntry& RibbonFor(const MeshRenderer& r) {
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
    e.radius = glm::length(hi - lo) * 0.5f + r.ribbonWidth + r.ribbonThickness;
    return e;
  }

  GpuMesh* MeshFor(const MeshRenderer& r) {
    switch (r.mesh) {
      case MeshKind::RoundedBox: {
        // Built at size so the corners stay round; quantised to millimetres to share meshes.
        std::array<int, 3> key{static_cast<int>(std::lround(r.size.x * 1000)), static_cast<int>(std::lround(r.size.y * 1000)),
                               static_cast<int>(std::lround(r.size.z * 1000))};
        auto it = rounded.find(key);
        if (it != rounded.end()) return &it->second;
        GpuMesh& m = rounded[key];
        Vec3 s = glm::abs(r.size);
        m.Upload(MakeRoundedBox(s, 0.12f * std::min({s.x, s.y, s.z}), 2));
        return &m;
      }
      case MeshKind::Ribbon:
        return &RibbonFor(r).mesh;
      default:
        return &builtin[static_cast<int>(r.mesh)];
    }
  }

  // Glyphs are added while text is laid out, so refresh the texture after layout and
  // before the first text draw of the frame: the whole atlas once, then the rows that
  // changed (glyphs are baked as they are first shown, a few at a time).
  void SyncAtlas(const Font& font) {
    if (font.atlasVersion() == atlasVersion) return;
    GlyphAtlas& atlas = *font.sharedAtlas();
    int y0, y1;
    atlas.TakeDirtyRows(y0, y1);
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!atlasAllocated || atlasShared != &atlas) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                   atlas.pixels.data());
      atlasAllocated = true;
      atlasShared = &atlas;
    } else if (y0 < y1) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, Font::kAtlasSize, y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                      &atlas.pixels[static_cast<size_t>(y0) * Font::kAtlasSize]);
    }
    atlasVersion = font.atlasVersion();
  }

  void CollectGarbage() {
    for (auto it = ribbons.begin(); it != ribbons.end();) {
      if (!it->second.owner) {
        it->second.mesh.Destroy();
        it = ribbons.erase(it);
        batches.clear();  // may hold the freed mesh as a key
      } else {
        ++it;
      }
    }
  }

  void BindInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t base = first * sizeof(Instance);
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + c * sizeof(Vec4)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance), reinterpret_cast<void*>(base + offsetof(Instance, color)));
  }

  // ---- the passes of a frame, in order; each sets the GL state it draws with ----

  // Binds the frame's target (the window's view rectangle, or the offscreen frame) and
  // clears it to the background.
  void BeginTarget(int width, int height, const WindowTarget* window, int samples, bool wantDepth, Color bg) {
    if (window) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      glViewport(window->x, window->y, width, height);
      glEnable(GL_SCISSOR_TEST);
      glScissor(window->x, window->y, width, height);
      lastDirect = true;
      lastX = window->x;
      lastY = window->y;
      lastW = width;
      lastH = height;
    } else {
      EnsureFrame(width, height, samples, wantDepth);
      glBindFramebuffer(GL_FRAMEBUFFER, msFbo ? msFbo : fbo);
      glViewport(0, 0, width, height);
    }
    glClearColor(bg.r, bg.g, bg.b, 1);
    glDepthMask(GL_TRUE);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  FrameView MakeView(const Camera& camera, float aspect) const {
    FrameView v;
    v.viewProj = CameraViewProjection(camera, aspect);
    v.planes = FrustumPlanes(v.viewProj);
    v.camPos = camera.transform().position();
    v.camFwd = camera.transform().forward();
    v.camRot = camera.transform().rotation();
    v.lightDir = glm::normalize(EulerToQuat({50, -30, 0}) * kForward);
    if (DirectionalLight* l = drawables.light) {
      v.lightDir = glm::normalize(l->transform().forward());
      v.lightColor = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
      v.ambient = {l->ambient.r, l->ambient.g, l->ambient.b};
    }
    return v;
  }

  // Cull and batch: visible opaque meshes into one instance list per mesh, transparent ones
  // into the back-to-front list; planes and ribbons noted as ground, shadow casters noted
  // whether visible or not (a shadow may show when its caster does not).
  void GatherMeshes(const FrameView& v, RenderStats& stats) {
    instances.clear();
    transparent.clear();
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
        if (r->mesh != MeshKind::RoundedBox) model = model * Scale(r->size);
        if (r->mesh == MeshKind::Plane) grounds.push_back({nullptr, glm::inverse(model), model[3].y});
        centre = Vec3(model[3]);
        radius = mesh->radius * MaxAxisScale(model);
      }
      if (!mesh->count) continue;
      if (r->blobShadow) {
        Vec3 half = 0.5f * Vec3(glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2])));
        if (r->mesh == MeshKind::RoundedBox) half *= glm::abs(r->size);
        if (r->mesh == MeshKind::Cylinder || r->mesh == MeshKind::Capsule) half.y *= 2;
        casters.push_back({centre, half});
      }
      if (!SphereVisible(v.planes, centre, radius) || (!mesh->chunks.empty() && !mesh->CullRuns(v.planes))) {
        ++stats.culled;
        continue;
      }
      const Material& mat = r->material();
      Instance inst{model, mat.color.ToVec4()};
      if (mat.IsTransparent()) {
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
  void GatherParticles(const FrameView& v) {
    for (ParticleSystem* ps : drawables.particles) {
      if (ps->particles().empty()) continue;
      size_t first = instances.size();
      Vec3 mid(0);
      Color c = ps->material().color;
      for (const auto& p : ps->particles()) {
        float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
        float s = ps->particleSize * (1.0f - 0.4f * t);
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

  // World labels: glyph quads in world space, one back-to-front item per label.
  void GatherLabels(const FrameView& v, Font& font) {
    text.clear();
    if (!font.loaded()) return;
    for (TextLabel* label : drawables.labels) {
      if (label->text.empty() || label->color.a <= 0) continue;
      const Transform& t = label->transform();
      HAlign align = label->align == TextAlign::Left    ? HAlign::Left
                     : label->align == TextAlign::Right ? HAlign::Right
                                                        : HAlign::Center;
      TextLayout layout = font.Layout(label->text, align);
      if (layout.quads.empty()) continue;
      Vec3 pos = t.position();
      Vec3 scale = t.lossyScale();
      float em = label->size / font.lineHeight();
      Vec3 right, up;
      if (label->faceCamera) {
        right = v.camRot * kRight * (em * scale.x);
        up = v.camRot * kUp * (em * scale.y);
      } else {
        right = t.right() * (em * scale.x);
        up = t.up() * (em * scale.y);
      }
      float ax = align == HAlign::Left ? 0 : align == HAlign::Center ? layout.width * 0.5f : layout.width;
      float ay = layout.height * 0.5f;
      Vec4 col = label->color.ToVec4();
      size_t first = text.size();
      auto at = [&](float x, float y) { return pos + right * (x - ax) - up * (y - ay); };
      for (const GlyphQuad& q : layout.quads) {
        TextVertex a{at(q.x0, q.y0), {q.u0, q.v0}, col}, b{at(q.x1, q.y0), {q.u1, q.v0}, col};
        TextVertex c{at(q.x1, q.y1), {q.u1, q.v1}, col}, d{at(q.x0, q.y1), {q.u0, q.v1}, col};
        text.insert(text.end(), {a, b, c, a, c, d});
      }
      transparent.push_back({TransparentItem::Label, glm::dot(pos - v.camPos, v.camFwd), nullptr, first, text.size() - first});
    }
  }

  // Blob shadows land on the highest plane or track under the caster, or at its feet. A
  // caster whose shadow cannot reach the view (it lies between the caster's feet and the
  // lowest ground) is dropped before any ground is searched.
  void GatherShadows(const FrameView& v) {
    shadows.clear();
    float floorY = std::numeric_limits<float>::infinity();
    for (const Ground& g : grounds) floorY = std::min(floorY, g.ribbon ? g.ribbon->lowest() : g.y);
    for (const Caster& c : casters) {
      const float bottom = c.centre.y - c.half.y;
      const float base = std::max(c.half.x, c.half.z) * 1.35f;
      const float drop = std::max(0.0f, bottom - floorY);
      if (!SphereVisible(v.planes, {c.centre.x, bottom - drop * 0.5f, c.centre.z}, drop * 0.5f + base * (1.0f + drop * 0.08f) + 0.1f))
        continue;
      float groundY = bottom;
      bool found = false;
      for (const Ground& g : grounds) {
        float y;
        if (!g.ribbon) {
          Vec4 local = g.toLocal * Vec4(c.centre, 1);
          if (std::abs(local.x) > 0.5f || std::abs(local.z) > 0.5f) continue;
          y = g.y;
        } else if (!g.ribbon->HeightAt(c.centre.x, c.centre.z, y)) {
          continue;
        }
        if (y > bottom + 0.05f) continue;
        if (!found || y > groundY) groundY = y;
        found = true;
      }
      const float height = std::max(0.0f, bottom - groundY);
      const float strength = 0.45f * std::clamp(1.0f - height / 6.0f, 0.25f, 1.0f);
      const float radius = base * (1.0f + height * 0.08f);
      const Vec3 at{c.centre.x, groundY + 0.015f, c.centre.z};
      if (SphereVisible(v.planes, at, radius)) shadows.push_back({Vec4(at, radius), strength});
    }
  }

  void SetMeshUniforms(const FrameView& v, Color fog, const RenderSettings& settings) {
    glUseProgram(meshProg);
    glUniformMatrix4fv(meshU.viewProj, 1, GL_FALSE, &v.viewProj[0][0]);
    glUniform3fv(meshU.lightDir, 1, &v.lightDir[0]);
    glUniform3fv(meshU.lightColor, 1, &v.lightColor[0]);
    glUniform3fv(meshU.ambient, 1, &v.ambient[0]);
    glUniform3fv(meshU.cameraPos, 1, &v.camPos[0]);
    glUniform3f(meshU.fogColor, fog.r, fog.g, fog.b);
    glUniform2f(meshU.fog, settings.fogStart, settings.fogEnd);
  }

  // Uploads every instance of the frame (transparent ones first, then the opaque batches) and
  // draws the batches, one instanced call per mesh.
  void DrawOpaque(const FrameView& v, Color fog, const RenderSettings& settings, RenderStats& stats) {
    size_t cursor = instances.size();
    for (auto& b : batches) instances.insert(instances.end(), b.second.begin(), b.second.end());
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // the z mirror of the view turns outward faces clockwise
    glDisable(GL_BLEND);
    SetMeshUniforms(v, fog, settings);
    for (auto& [mesh, list] : batches) {
      if (list.empty()) continue;
      glBindVertexArray(mesh->vao);
      if (settings.instancing) {
        BindInstances(cursor);
        stats.drawCalls += mesh->Draw(static_cast<GLsizei>(list.size()));
      } else {
        for (size_t i = 0; i < list.size(); ++i) {
          BindInstances(cursor + i);
          stats.drawCalls += mesh->Draw(1);
        }
      }
      stats.instances += static_cast<int>(list.size());
      cursor += list.size();
    }
  }

  void DrawShadows(const FrameView& v, RenderStats& stats) {
    if (shadows.empty()) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -1);
    glUseProgram(shadowProg);
    glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, &v.viewProj[0][0]);
    glBindVertexArray(shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadows.size() * sizeof(ShadowInstance)), shadows.data(),
                 GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadows.size()));
    glDisable(GL_POLYGON_OFFSET_FILL);
    ++stats.drawCalls;
  }

  // Transparent meshes, particles and labels, back to front; they test depth but do not
  // write it.
  void DrawTransparent(const FrameView& v, Color fog, const RenderSettings& settings, const Font& font,
                       RenderStats& stats) {
    if (transparent.empty()) return;
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const TransparentItem& a, const TransparentItem& b) { return a.depth > b.depth; });
    if (!text.empty()) {
      glBindBuffer(GL_ARRAY_BUFFER, textBuffer);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(text.size() * sizeof(TextVertex)), text.data(), GL_STREAM_DRAW);
      SyncAtlas(font);
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    GLuint current = 0;
    for (const TransparentItem& item : transparent) {
      if (item.kind == TransparentItem::Label) {
        if (current != textProg) {
          glUseProgram(textProg);
          glUniformMatrix4fv(textViewProj, 1, GL_FALSE, &v.viewProj[0][0]);
          glUniform1i(textAtlas, 0);
          glActiveTexture(GL_TEXTURE0);
          glBindTexture(GL_TEXTURE_2D, atlasTex);
          glDisable(GL_CULL_FACE);
          current = textProg;
        }
        glBindVertexArray(textVao);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(item.first), static_cast<GLsizei>(item.count));
      } else {
        if (current != meshProg) {
          SetMeshUniforms(v, fog, settings);
          glEnable(GL_CULL_FACE);
          current = meshProg;
        }
        glBindVertexArray(item.mesh->vao);
        BindInstances(item.first);
        stats.drawCalls += item.mesh->Draw(static_cast<GLsizei>(item.count)) - 1;
      }
      ++stats.drawCalls;
      ++stats.transparent;
    }
    glDepthMask(GL_TRUE);
  }

  // 2D shapes in view pixels over everything, no depth.
  void DrawUi(const Painter2D& painter, Vec2 viewSize, const Font& font, RenderStats& stats) {
    if (painter.shapes().empty()) return;
    ui.clear();
    ui.reserve(painter.shapes().size() * 6);
    // A shape wholly outside its clip is dropped here; one that crosses it is cut per pixel.
    auto outside = [](Vec2 lo, Vec2 hi, const Vec4& clip) {
      return hi.x <= clip.x || hi.y <= clip.y || lo.x >= clip.z || lo.y >= clip.w || clip.x >= clip.z ||
             clip.y >= clip.w;
    };
    for (const Painter2D::Shape& s : painter.shapes()) {
      if (s.kind == Painter2D::Shape::Polygon) {
        const Vec2 lo = glm::min(glm::min(s.corners[0], s.corners[1]), s.corners[2]);
        const Vec2 hi = glm::max(glm::max(s.corners[0], s.corners[1]), s.corners[2]);
        if (outside(lo, hi, s.clip)) continue;
        Vec4 shape{static_cast<float>(s.kind), 0, 0, 0};
        for (const Vec2& p : s.corners) ui.push_back({p, {0, 0}, {1, 1}, s.color.ToVec4(), shape, {0, 0}, s.clip});
        continue;
      }
      // Pad by a pixel so anti-aliased edges are not clipped by the quad.
      Vec2 h = s.half + Vec2(s.kind == Painter2D::Shape::Glyph ? 0.0f : 1.0f);
      float rad = glm::radians(s.rotation);
      Vec2 ax{std::cos(rad), std::sin(rad)}, ay{-ax.y, ax.x};
      const Vec2 reach = glm::abs(ax) * h.x + glm::abs(ay) * h.y;
      if (outside(s.centre - reach, s.centre + reach, s.clip)) continue;
      Vec4 shape{static_cast<float>(s.kind), s.radius, s.stroke, s.arc};
      Vec4 col = s.color.ToVec4();
      auto vert = [&](float sx, float sy) {
        Vec2 local{sx * h.x, sy * h.y};
        float u = sx < 0 ? s.uv.x : s.uv.z, w = sy < 0 ? s.uv.y : s.uv.w;
        return UiVertex{s.centre + ax * local.x + ay * local.y, local, s.half, col, shape, {u, w}, s.clip};
      };
      UiVertex a = vert(-1, -1), b = vert(1, -1), c = vert(1, 1), d = vert(-1, 1);
      ui.insert(ui.end(), {a, b, c, a, c, d});
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    SyncAtlas(font);
    glUseProgram(uiProg);
    glUniform2f(uiViewSize, viewSize.x, viewSize.y);
    glUniform1i(uiAtlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTex);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.size() * sizeof(UiVertex)), ui.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ui.size()));
    ++stats.drawCalls;
  }

  // Ends the frame: the window's scissor off, or the multisampled frame resolved into the
  // one that is read and presented.
  void Resolve(int width, int height, const WindowTarget* window) {
    glBindVertexArray(0);
    if (window) {
      glDisable(GL_SCISSOR_TEST);
    } else if (msFbo) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
      GLbitfield bits = GL_COLOR_BUFFER_BIT | (depthTex ? GL_DEPTH_BUFFER_BIT : 0);
      glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, bits, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
};

Renderer::Renderer(RenderSettings settings) : impl_(std::make_unique<Impl>()), settings_(settings) {
  impl_->Build();
  auto atlas = std::make_shared<GlyphAtlas>();
  font_.Load(Font::kDefaultPath, atlas);
  bold_.Load(Font::kBoldPath, atlas);
}

Renderer::~Renderer() {
  Impl& I = *impl_;
  if (!I.built) return;
  for (GpuMesh& m : I.builtin) m.Destroy();
  for (auto& [k, m] : I.rounded) m.Destroy();
  for (auto& [k, e] : I.ribbons) e.mesh.Destroy();
  I.DestroyFrame();
  GLuint bufs[] = {I.instanceBuffer, I.shadowCorners, I.shadowBuffer, I.textBuffer, I.uiBuffer};
  glDeleteBuffers(5, bufs);
  GLuint vaos[] = {I.shadowVao, I.textVao, I.uiVao};
  glDeleteVertexArrays(3, vaos);
  glDeleteTextures(1, &I.atlasTex);
  for (GLuint p : {I.meshProg, I.shadowProg, I.textProg, I.uiProg})
    if (p) glDeleteProgram(p);
}

bool Renderer::ok() const { return impl_->ok; }
unsigned Renderer::depthTexture() const {
  impl_->depthTextureRead = true;
  return impl_->depthTex;
}

int Renderer::samples() const {
  if (settings_.samples >= 0) return settings_.samples;
#if defined(__EMSCRIPTEN__)
  return 0;  // the canvas's back buffer is multisampled by the browser (window.cpp)
#endif
  return impl_->softwareRasteriser ? 0 : 4;
}

void Renderer::Render(Scene& scene, int width, int height) {
  impl_->drawables.Collect(scene);
  Draw(scene, width, height, nullptr);
}

void Renderer::RenderToWindow(Scene& scene, int fbWidth, int fbHeight, int x, int y, int w, int h) {
  Impl& I = *impl_;
  I.drawables.Collect(scene);
  Camera* camera = I.drawables.camera;
  // A depth texture costs an offscreen frame and a copy to the window: made only once
  // someone has asked for it.
  bool wantDepth = camera && camera->depthTextureMode == DepthTextureMode::Depth && I.depthTextureRead;
  if (samples() >= 2 || wantDepth) {
    Draw(scene, w, h, nullptr);
    Present(fbWidth, fbHeight, x, y, w, h);
    return;
  }
  // Straight into the window's back buffer: no offscreen copy to pay for.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, fbWidth, fbHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  WindowTarget target{x, y};
  Draw(scene, w, h, &target);
}

// One frame over what Collect found: target, gather (cull, batch, particles, labels,
// shadows), opaque, shadows, transparent, UI, resolve.
void Renderer::Draw(Scene& scene, int width, int height, const WindowTarget* window) {
  Impl& I = *impl_;
  stats_ = {};
  I.lastDirect = false;
  if (width <= 0 || height <= 0) return;

  Camera* camera = I.drawables.camera;
  const bool wantDepth = camera && camera->depthTextureMode == DepthTextureMode::Depth;
  const Color bg = camera ? camera->backgroundColor : settings_.noCameraColor;
  I.BeginTarget(width, height, window, samples(), wantDepth, bg);

  if (camera && I.ok) {
    const FrameView view = I.MakeView(*camera, static_cast<float>(width) / static_cast<float>(height));
    I.GatherMeshes(view, stats_);
    I.GatherParticles(view);
    I.GatherLabels(view, font_);
    I.GatherShadows(view);
    I.DrawOpaque(view, bg, settings_, stats_);
    I.DrawShadows(view, stats_);
    I.DrawTransparent(view, bg, settings_, font_, stats_);
  }

  Painter2D painter;
  const Vec2 viewSize{static_cast<float>(width), static_cast<float>(height)};
  PaintUi(scene, painter, font_, bold_, viewSize);
  for (const auto& s : overlay_.shapes()) painter.Add(s);
  if (onPaint2D) onPaint2D(painter, viewSize);
  if (I.ok) I.DrawUi(painter, viewSize, font_, stats_);

  I.Resolve(width, height, window);
  if (Time::frameCount() % 120 == 0) I.CollectGarbage();
}

void Renderer::Present(int fbWidth, int fbHeight, int x, int y, int w, int h) {
  Impl& I = *impl_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, fbWidth, fbHeight);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!I.fbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, I.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, I.fbW, I.fbH, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                    (w == I.fbW && h == I.fbH) ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  Impl& I = *impl_;
  if (!I.lastDirect && !I.fbo) return false;
  width = I.lastDirect ? I.lastW : I.fbW;
  height = I.lastDirect ? I.lastH : I.fbH;
  std::vector<uint8_t> raw(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (I.lastDirect) {
    // The frame is still in the back buffer until the swap.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(I.lastX, I.lastY, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  } else {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, I.fbo);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL rows run bottom-up; images top-down.
  rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(width) * 4;
  for (int yy = 0; yy < height; ++yy)
    std::memcpy(&rgba[static_cast<size_t>(yy) * row], &raw[static_cast<size_t>(height - 1 - yy) * row], row);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return true;
}

bool Renderer::SaveScreenshot(const std::string& path) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!ReadPixels(px, w, h)) {
    Log::Error("screenshot: nothing has been rendered yet; \"" + path + "\" not written");
    return false;
  }
  if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
    Log::Error("screenshot: cannot write \"" + path + "\"");
    return false;
  }
  Log::Info("screenshot: wrote " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
  return true;
}

}  // namespace engine::render
