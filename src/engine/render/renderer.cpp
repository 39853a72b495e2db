#include "engine/render/renderer.h"


#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/runtime/log.h"
#include "engine/runtime/frame_trace.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/time.h"
#include "engine/render/png.h"
#include "render_internal.h"
#include "engine/render/ui_draw.h"

namespace engine::render {

Renderer::Renderer(RenderSettings settings, bool inSteps)
    : impl_(std::make_unique<Impl>()), settings_(settings), inSteps_(inSteps) {
  if (inSteps) return;
  while (!BuildStep()) {
  }
}

bool Renderer::BuildStep() {
  // A driver that says when a program is ready is given this many calls before Finish
  // waits for it anyway.
  constexpr int kMostWaits = 30;
  // A build in steps also bakes the printable ASCII glyphs of both fonts ahead, this many a
  // call, so the first frame's text does not bake them all in one go. (A build at once
  // leaves them to the first layout: most runs show a fraction of them.)
  constexpr char32_t kFirstBaked = 32, kLastBaked = 127, kBakedPerCall = 12;
  constexpr int kFontsLoaded = 4;
  constexpr int kDone = kFontsLoaded + 2 * static_cast<int>((kLastBaked - kFirstBaked + kBakedPerCall - 1) / kBakedPerCall);
  Impl& I = *impl_;
  if (I.buildStage >= kDone) return true;
  if (I.buildStage == 0) {
    I.SendPrograms();
  } else if (I.buildStage == 1) {
    if (I.waited < kMostWaits &&
        !std::all_of(I.pending.begin(), I.pending.end(), [](const gl::PendingProgram& p) { return gl::ProgramReady(p); })) {
      ++I.waited;
      return false;
    }
    I.FinishPrograms();
  } else if (I.buildStage == 2) {
    I.BuildMeshes();
  } else if (I.buildStage == 3) {
    auto atlas = std::make_shared<GlyphAtlas>();
    font_.Load(Font::kDefaultPath, atlas);
    bold_.Load(Font::kBoldPath, atlas);
  } else if (I.buildStage < kDone) {
    const int k = I.buildStage - kFontsLoaded;
    const char32_t first = kFirstBaked + static_cast<char32_t>(k / 2) * kBakedPerCall;
    (k % 2 ? bold_ : font_).Bake(first, std::min<char32_t>(first + kBakedPerCall, kLastBaked));
  }
  ++I.buildStage;
  if (!inSteps_ && I.buildStage == kFontsLoaded) I.buildStage = kDone;
  return I.buildStage >= kDone;
}

Renderer::~Renderer() {
  Impl& I = *impl_;
  // A build in steps cut short: what was sent but never checked.
  for (gl::PendingProgram& p : I.pending)
    if (p.program) {
      glDeleteShader(p.vertex);
      glDeleteShader(p.fragment);
      glDeleteProgram(p.program);
    }
  for (GLuint p : {I.meshProg, I.shadowProg, I.textProg, I.uiProg, I.copyProg})
    if (p) glDeleteProgram(p);
  if (I.copyVao) glDeleteVertexArrays(1, &I.copyVao);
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
}

bool Renderer::ok() const { return impl_->ok; }
// Asking is what makes RenderToWindow produce the texture, so the first call may return 0 and a
// later frame supplies it. The name can change when the frame is rebuilt, so it should be fetched
// anew and not stored.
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
  Prepare(scene, width, height);
  Submit(nullptr);
}

void Renderer::RenderToWindow(Scene& scene, int fbWidth, int fbHeight, int x, int y, int w, int h) {
  Prepare(scene, w, h);
  DrawPreparedToWindow(fbWidth, fbHeight, x, y, w, h);
}

void Renderer::DrawPreparedToWindow(int fbWidth, int fbHeight, int x, int y, int w, int h) {
  Impl& I = *impl_;
  Camera* camera = I.camera;
  // A depth texture costs an offscreen frame and a copy to the window: made only once
  // someone has asked for it.
  bool wantDepth = camera && camera->depthTextureMode == DepthTextureMode::Depth && I.depthTextureRead;
  const float scale = std::clamp(settings_.renderScale, kRenderScaleMin, 1.0f);
  const int sceneW = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
  const int sceneH = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  if (camera && I.ok && (sceneW < w || sceneH < h)) {
    SubmitScaled(fbWidth, fbHeight, x, y, w, h, sceneW, sceneH);
    return;
  }
  if (samples() >= 2 || wantDepth) {
    Submit(nullptr);
    Present(fbWidth, fbHeight, x, y, w, h);
    return;
  }
  // Straight into the window's back buffer: no offscreen copy to pay for.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ClearBars(fbWidth, fbHeight, x, y, w, h);
  WindowTarget target{x, y};
  Submit(&target);
}

// The CPU half of a frame: what Collect found culled and batched, particles, labels and
// shadows gathered, the UI laid out. Nothing here draws.
uint64_t Renderer::Prepare(Scene& scene, int width, int height) {
  Impl& I = *impl_;
  stats_ = {};
  I.drawables.Collect(scene);
  I.width = width;
  I.height = height;
  I.camera = I.drawables.camera;
  I.background = I.camera ? I.camera->backgroundColor : settings_.noCameraColor;
  if (width <= 0 || height <= 0) return 0;
  if (I.camera && I.ok) {
    FrameTrace::Scope timed(FrameTrace::kGather);
    I.view = I.MakeView(*I.camera, static_cast<float>(width) / static_cast<float>(height));
    I.GatherMeshes(I.view, stats_);
    I.GatherParticles(I.view);
    I.GatherLabels(I.view, font_);
    I.GatherShadows(I.view);
  }
  FrameTrace::Scope timed(FrameTrace::kUi);
  painter_.Clear();
  const Vec2 viewSize{static_cast<float>(width), static_cast<float>(height)};
  PaintUi(scene, painter_, font_, bold_, viewSize);
  for (const auto& s : overlay_.shapes()) painter_.Add(s);
  if (onPaint2D) onPaint2D(painter_, viewSize);
  if (I.ok) I.BuildUi(painter_);
  return I.Signature(settings_);
}

// The GL half: target, opaque, shadows, transparent, UI, resolve.
void Renderer::Submit(const WindowTarget* window) {
  Impl& I = *impl_;
  I.lastDirect = false;
  const int width = I.width, height = I.height;
  if (width <= 0 || height <= 0) return;
  Camera* camera = I.camera;
  const bool wantDepth = camera && camera->depthTextureMode == DepthTextureMode::Depth;
  I.BeginTarget(width, height, window, samples(), wantDepth, I.background);
  if (camera && I.ok) DrawScene();
  const Vec2 viewSize{static_cast<float>(width), static_cast<float>(height)};
  FrameTrace::Scope timed(FrameTrace::kDrawUi);
  if (I.ok) I.DrawUi(viewSize, font_, stats_);
  I.Resolve(width, height, window);
  if (Time::frameCount() % 120 == 0) I.CollectGarbage();
}

// The window black where the view does not cover it (letterbox bars). A view that fills
// the window is drawn over whole, so it is not cleared first: at phone sizes on a software
// rasteriser a clear of the window costs as much as drawing a quarter of the scene.
void Renderer::ClearBars(int fbWidth, int fbHeight, int x, int y, int w, int h) {
  glDisable(GL_SCISSOR_TEST);
  if (x <= 0 && y <= 0 && x + w >= fbWidth && y + h >= fbHeight) return;
  glViewport(0, 0, fbWidth, fbHeight);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

void Renderer::DrawScene() {
  Impl& I = *impl_;
  {
    FrameTrace::Scope timed(FrameTrace::kOpaque);
    I.DrawOpaque(I.view, I.background, settings_, stats_);
  }
  {
    FrameTrace::Scope timed(FrameTrace::kShadows);
    I.DrawShadows(I.view, stats_);
  }
  FrameTrace::Scope timed(FrameTrace::kTransparent);
  I.DrawTransparent(I.view, I.background, settings_, font_, stats_);
}

void Renderer::SubmitScaled(int fbWidth, int fbHeight, int x, int y, int w, int h, int sceneW, int sceneH) {
  Impl& I = *impl_;
  Camera* camera = I.camera;
  const bool wantDepth = camera && camera->depthTextureMode == DepthTextureMode::Depth;
  I.BeginTarget(sceneW, sceneH, nullptr, samples(), wantDepth, I.background);
  DrawScene();
  I.Resolve(sceneW, sceneH, nullptr);
  Present(fbWidth, fbHeight, x, y, w, h);
  {
    FrameTrace::Scope timed(FrameTrace::kDrawUi);
    glViewport(x, y, w, h);
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    I.DrawUi(Vec2{static_cast<float>(w), static_cast<float>(h)}, font_, stats_);
    glBindVertexArray(0);
    glDisable(GL_SCISSOR_TEST);
  }
  // The picture a screenshot reads is the window's.
  I.lastDirect = true;
  I.lastX = x;
  I.lastY = y;
  I.lastW = w;
  I.lastH = h;
  if (Time::frameCount() % 120 == 0) I.CollectGarbage();
}

void Renderer::Present(int fbWidth, int fbHeight, int x, int y, int w, int h) {
  Impl& I = *impl_;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!I.fbo) x = y = w = h = 0;  // nothing to copy: all of it black
  ClearBars(fbWidth, fbHeight, x, y, w, h);
  if (!I.fbo) return;
  if (I.WindowMultisampled()) {
    I.DrawFrame(x, y, w, h);
    return;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, I.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, I.fbW, I.fbH, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                    (w == I.fbW && h == I.fbH) ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Fetches the last frame as tightly packed RGBA rows from top to bottom. It returns false and
// leaves the arguments untouched when there is no frame to read.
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
  // In a picture three rows high, output row 0 comes from raw row 2.
  for (int yy = 0; yy < height; ++yy)
    std::memcpy(&rgba[static_cast<size_t>(yy) * row], &raw[static_cast<size_t>(height - 1 - yy) * row], row);
  // Blending leaves varying alpha in the frame, which would make the saved image partly
  // see-through.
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
  std::string error;
  if (WritePng(path, "screenshot", w, h, 4, px.data(), w * 4, error) != OutputOpen::Ok) {
    Log::Error(error);
    return false;
  }
  Log::Info("screenshot: wrote " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
  return true;
}

}  // namespace engine::render
