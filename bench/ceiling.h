#pragma once
// What this machine's GL can do at a size, measured in the window a benchmark draws in, so
// that its frame rates read as ratios another machine can compare: a clear-only frame (clear,
// present, wait for the driver) and a full-screen fill (the same with one opaque triangle
// covering the view, the cheapest shader there is). A frame that costs k fills has fps about
// fill_fps / k. Leaves the context as it found it (nothing bound).
#include <epoxy/gl.h>

#include <chrono>
#include <functional>

namespace bench_gl {

struct Ceilings {
  double clearFps = 0, fillFps = 0;
};

inline GLuint Compile(GLenum kind, const char* source) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  return s;
}

// `present` swaps the window's buffers.
inline Ceilings MeasureCeilings(int width, int height, const std::function<void()>& present, int frames = 120) {
  const char* vs =
      "#version 330 core\n"
      "void main() { vec2 p = vec2((gl_VertexID & 1) * 4 - 1, (gl_VertexID >> 1) * 4 - 1);"
      " gl_Position = vec4(p, 0.5, 1); }\n";
  const char* fs = "#version 330 core\nout vec4 c; void main() { c = vec4(0.3, 0.5, 0.7, 1); }\n";
  GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
  GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glLinkProgram(program);
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.1f, 0.1f, 0.1f, 1);
  auto fps = [&](bool fill) {
    for (int warm = 0; warm < 10; ++warm) present();
    glFinish();
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      if (fill) {
        glUseProgram(program);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
      }
      present();
      glFinish();
    }
    return frames / std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  };
  Ceilings c;
  c.clearFps = fps(false);
  c.fillFps = fps(true);
  glBindVertexArray(0);
  glUseProgram(0);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
  glDeleteShader(v);
  glDeleteShader(f);
  return c;
}

}  // namespace bench_gl
