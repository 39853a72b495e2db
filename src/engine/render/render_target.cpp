// The frame's target: the window's view rectangle or an offscreen frame (multisampled, or with
// a depth texture), bound, cleared and resolved.
#include "render_internal.h"

#include "engine/runtime/log.h"

namespace engine::render {

// Up to two framebuffers make the offscreen frame: fbo, whose colour texture holds the finished
// picture, and msFbo, which exists only while multisampling and is drawn into instead. BeginTarget
// chooses window or offscreen and has EnsureFrame reuse or rebuild the objects; after the passes,
// Resolve copies msFbo into fbo and needs the same size and window pointer. DrawFrame reads fbo's
// colour, so it comes after Resolve. A GL name of 0 means absent, so DestroyFrame zeroes each name
// it deletes, and deleting a 0 does nothing.
void Renderer::Impl::DestroyFrame() {
  GLuint fbos[] = {msFbo, fbo};
  glDeleteFramebuffers(2, fbos);
  GLuint rbs[] = {msColor, msDepth, depthRb};
  glDeleteRenderbuffers(3, rbs);
  GLuint texs[] = {colorTex, depthTex};
  glDeleteTextures(2, texs);
  msFbo = msColor = msDepth = fbo = colorTex = depthRb = depthTex = 0;
}

// A rebuild leaves framebuffer 0 bound and an early return leaves the binding alone, so the caller
// binds its target afterwards.
void Renderer::Impl::EnsureFrame(int w, int h, int samples, bool wantDepthTex) {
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
  // The default minifying filter expects mipmaps; with only level 0 the texture would be
  // incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex, 0);
  // A depth texture goes on fbo even when multisampling, as the resolve's destination. Without
  // one, fbo needs its own depth only if it is drawn into directly.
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
    // Same format as depthTex: a depth blit between different formats is an error.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("render: multisampling unavailable; drawing without it");
      glDeleteFramebuffers(1, &msFbo);
      glDeleteRenderbuffers(1, &msColor);
      glDeleteRenderbuffers(1, &msDepth);
      msFbo = msColor = msDepth = 0;
      fbSamples = 0;
      // The passes now draw into fbo, which was given no depth buffer above because samples was
      // still non-zero.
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

// Binds the frame's target (the window's view rectangle, or the offscreen frame) and
// clears it to the background.
void Renderer::Impl::BeginTarget(int width, int height, const WindowTarget* window, int samples, bool wantDepth, Color bg) {
  if (window) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(window->x, window->y, width, height);
    // glClear ignores the viewport but obeys the scissor, so this keeps the clear off the
    // letterbox bars.
    glEnable(GL_SCISSOR_TEST);
    glScissor(window->x, window->y, width, height);
    // ReadPixels uses this rectangle to read the picture from the back buffer instead of fbo.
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
  // glClear obeys the depth mask; if a pass left it off, the last frame's depth would survive.
  glDepthMask(GL_TRUE);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Ends the frame: the window's scissor off, or the multisampled frame resolved into the
// one that is read and presented.
void Renderer::Impl::Resolve(int width, int height, const WindowTarget* window) {
  glBindVertexArray(0);
  if (window) {
    glDisable(GL_SCISSOR_TEST);
  } else if (msFbo) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    // Without depthTex, a multisampled frame's fbo has no depth attachment to copy into.
    GLbitfield bits = GL_COLOR_BUFFER_BIT | (depthTex ? GL_DEPTH_BUFFER_BIT : 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, bits, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Asked of the driver once: a negative windowSampleBuffers means not yet known. The query
// describes the bound framebuffer, so the window is bound for it and the old binding put back.
bool Renderer::Impl::WindowMultisampled() {
  if (windowSampleBuffers < 0) {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint buffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
    windowSampleBuffers = buffers;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  }
  return windowSampleBuffers > 0;
}

// Present's way to copy when the window is multisampled, where a blit could not stretch the frame.
void Renderer::Impl::DrawFrame(int x, int y, int w, int h) {
  if (!copyProg) return;
  // A core profile draws nothing without a vertex array bound, even an empty one like this.
  if (!copyVao) glGenVertexArrays(1, &copyVao);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(x, y, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // DrawUi leaves blending on; the copy must replace the window's pixels whatever the frame's
  // alpha.
  glDisable(GL_BLEND);
  glUseProgram(copyProg);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, colorTex);
  glUniform1i(copyFrame, 0);
  glBindVertexArray(copyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
}

}  // namespace engine::render
