#pragma once
// Private to the render folder: the renderer's GPU-side state and the per-frame lists its
// passes share. Each pass lives in its own file (render_target, render_meshes, render_passes,
// render_shadows, render_text); renderer.cpp runs them in order.
#include <array>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/runtime/ref.h"
#include "drawables.h"
#include "engine/render/gl.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/ribbon_ground.h"
#include "engine/scene/renderers.h"

namespace engine::render {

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

  void Upload(const MeshData& m);
  void Destroy();
};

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

bool SphereVisible(const std::array<Vec4, 6>& planes, Vec3 c, float r);
std::array<Vec4, 6> FrustumPlanes(const Mat4& m);
float MaxAxisScale(const Mat4& m);
Mat4 Scale(Vec3 s);
Mat4 Translate(Vec3 t);

struct Renderer::Impl {
  Drawables drawables;
  GLuint meshProg = 0, shadowProg = 0, textProg = 0, uiProg = 0, copyProg = 0;
  GLint copyFrame = -1;
  GLuint copyVao = 0;
  int windowSampleBuffers = -1;  // of the window's framebuffer; -1 until asked
  // Whether the window's framebuffer is multisampled (a blit into it is not allowed then).
  bool WindowMultisampled();
  // Draws the offscreen frame's colour over the window's (x, y, w, h), stretched.
  void DrawFrame(int x, int y, int w, int h);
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
  // What Prepare gathered for Submit.
  FrameView view;
  Camera* camera = nullptr;
  Color background{0, 0, 0, 1};
  int width = 0, height = 0;
  size_t uiShapes = 0;
  bool built = false;
  bool ok = false;
  bool softwareRasteriser = false;
  bool lastDirect = false;  // the last frame went straight to the window
  mutable bool depthTextureRead = false;  // someone asked for the depth texture
  int lastX = 0, lastY = 0, lastW = 0, lastH = 0;


  // The build in order: SendPrograms, FinishPrograms, BuildMeshes (Build runs all three).
  void Build();
  void SendPrograms();
  void FinishPrograms();
  void BuildMeshes();
  void BuildLayouts();
  std::array<gl::PendingProgram, 5> pending{};
  int buildStage = 0;  // steps of a build in steps done
  int waited = 0;      // calls spent waiting for the driver
  void DestroyFrame();
  void EnsureFrame(int w, int h, int samples, bool wantDepthTex);
  RibbonEntry& RibbonFor(const MeshRenderer& r);
  GpuMesh* MeshFor(const MeshRenderer& r);
  void SyncAtlas(const Font& font);
  void CollectGarbage();
  void BindInstances(size_t first);
  void BeginTarget(int width, int height, const WindowTarget* window, int samples, bool wantDepth, Color bg);
  FrameView MakeView(const Camera& camera, float aspect) const;
  void GatherMeshes(const FrameView& v, RenderStats& stats);
  void GatherParticles(const FrameView& v);
  void GatherLabels(const FrameView& v, Font& font);
  void GatherShadows(const FrameView& v);
  void SetMeshUniforms(const FrameView& v, Color fog, const RenderSettings& settings);
  void DrawOpaque(const FrameView& v, Color fog, const RenderSettings& settings, RenderStats& stats);
  void DrawShadows(const FrameView& v, RenderStats& stats);
  void DrawTransparent(const FrameView& v, Color fog, const RenderSettings& settings, const Font& font, RenderStats& stats);
  // The UI's shapes as triangles in view pixels (those wholly outside their clip dropped).
  void BuildUi(const Painter2D& painter);
  void DrawUi(Vec2 viewSize, const Font& font, RenderStats& stats);
  void Resolve(int width, int height, const WindowTarget* window);
  // A hash of everything gathered this frame.
  uint64_t Signature(const RenderSettings& settings) const;
};

}  // namespace engine::render
