#pragma once
// Draws a scene into an offscreen frame: lit meshes (opaque ones instanced per mesh, so
// thousands of dominoes cost a handful of draw calls), blob shadows, transparent objects
// sorted back to front, world text labels, particles, then 2D overlays (the UI) on top.
// Needs a current OpenGL 3.3 context for its whole life.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/math.h"
#include "engine/render/font.h"
#include "engine/render/painter2d.h"

namespace engine {
class Scene;
class Camera;
}  // namespace engine

namespace engine::render {

struct RenderStats {
  int drawCalls = 0;       // every glDraw* of the frame, the final copy to the window excluded
  int instances = 0;       // opaque mesh instances drawn
  int culled = 0;          // renderers skipped by the view frustum
  int transparent = 0;     // transparent meshes, labels and particle systems drawn
};

struct RenderSettings {
  // Opaque meshes drawn one instance per object (one draw call each) when false; kept as
  // the baseline the instanced path is measured against.
  bool instancing = true;
  // MSAA samples (0 or 1: none). -1 picks 4 on a GPU and none on a software rasteriser,
  // where multisampling costs several times the frame; text and UI shapes are smoothed
  // by their shaders either way.
  int samples = -1;
  float fogStart = 80, fogEnd = 260;  // metres from the camera
  // Drawing into a window, the 3D scene is drawn at this fraction of the view's width and
  // height (kRenderScaleMin to 1) and stretched over it; the UI is always drawn at full size,
  // so text stays sharp. Below 1 it costs one copy of the view, and saves most of the
  // per-pixel work where the rasteriser is the limit (a software rasteriser, a phone).
  float renderScale = 1;
  // Colour behind everything when the scene has no camera.
  Color noCameraColor{0.12f, 0.12f, 0.14f, 1};
};

inline constexpr float kRenderScaleMin = 0.25f;

class Renderer {
 public:
  // Builds the GPU side (programs, built-in meshes, fonts) at once, or with `inSteps` not
  // yet: then BuildStep does it a piece a call.
  explicit Renderer(RenderSettings settings = {}, bool inSteps = false);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False when a shader failed to build (already logged); Render then only clears.
  bool ok() const;
  // One piece of a build made in steps: the programs sent to the driver, then (once the
  // driver has them ready, or a few calls later) checked, then the meshes and fonts, then
  // the printable ASCII glyphs baked a few at a time. True once everything is built;
  // nothing may be drawn before.
  bool BuildStep();

  // Draws the scene's first enabled camera into an offscreen frame of width x height
  // pixels, then the 2D overlays (UI canvases and `overlay`).
  void Render(Scene& scene, int width, int height);
  // Draws a frame into the window's back buffer at (x, y, w, h), the rest of the
  // fbWidth x fbHeight framebuffer black: directly when nothing needs an offscreen frame
  // (no multisampling, no depth texture), else through Render and Present.
  void RenderToWindow(Scene& scene, int fbWidth, int fbHeight, int x, int y, int w, int h);
  // The first half of a frame, without drawing anything: finds what the scene's camera sees
  // at width x height and lays out labels and the UI. Returns a signature of the frame
  // gathered: two frames with the same signature look the same, so a caller may leave a
  // still screen as it is.
  uint64_t Prepare(Scene& scene, int width, int height);
  // The second half: draws what the last Prepare gathered, as RenderToWindow does.
  void DrawPreparedToWindow(int fbWidth, int fbHeight, int x, int y, int w, int h);
  // Copies the last frame into the bound default framebuffer at (x, y, w, h), clearing the
  // rest of the fbWidth x fbHeight window to black (letterbox bars).
  void Present(int fbWidth, int fbHeight, int x, int y, int w, int h);
  // Reads the last frame as RGBA rows, top row first (before the window swaps, for a
  // frame drawn into it).
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  // Writes the last frame as a PNG; logs and returns false on failure.
  bool SaveScreenshot(const std::string& path);

  const RenderStats& stats() const { return stats_; }
  RenderSettings& settings() { return settings_; }
  // The multisampling in effect (settings().samples resolved).
  int samples() const;
  Font& font() { return font_; }
  Font& boldFont() { return bold_; }
  // Extra 2D shapes drawn after the UI each frame (cleared by the caller).
  Painter2D& overlay() { return overlay_; }
  // The camera depth texture when the camera asked for one (GL name, 0 otherwise).
  unsigned depthTexture() const;
  // Called while building the 2D list each frame, after the UI; hooks may add shapes.
  std::function<void(Painter2D&, Vec2 viewSize)> onPaint2D;

 private:
  struct WindowTarget {
    int x, y;
  };
  // Draws what Prepare gathered: target, opaque, shadows, transparent, UI, resolve.
  void Submit(const WindowTarget* window);
  static void ClearBars(int fbWidth, int fbHeight, int x, int y, int w, int h);
  // The 3D passes of the frame Prepare gathered, into the bound target.
  void DrawScene();
  // The 3D scene into the offscreen frame at a scaled size, stretched into the window's
  // view, and the UI over it at full size.
  void SubmitScaled(int fbWidth, int fbHeight, int x, int y, int w, int h, int sceneW, int sceneH);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  RenderStats stats_;
  RenderSettings settings_;
  bool inSteps_ = false;  // built by BuildStep (glyphs baked ahead too)
  Font font_, bold_;
  Painter2D overlay_;
  Painter2D painter_;  // this frame's 2D list, kept to reuse its storage
};

// Viewing matrices of a camera for an aspect ratio: the engine's left-handed world to GL clip space.
Mat4 CameraViewProjection(const Camera& camera, float aspect);

}  // namespace engine::render
