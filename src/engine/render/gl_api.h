#pragma once
// The OpenGL API as this platform provides it: epoxy's loader for desktop OpenGL 3.3, the
// GLES 3 headers over WebGL 2 in the browser. Every GL file includes this, never a loader
// directly, so the rest of the renderer is the same source on both.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>

// The few desktop spellings the renderer uses, in their GLES 3 form.
inline void glClearDepth(double depth) { glClearDepthf(static_cast<GLfloat>(depth)); }

// WebGL names every device "WebKit WebGL"; the real one (which tells a software
// rasteriser such as SwiftShader from a GPU) comes from WEBGL_debug_renderer_info where
// the browser offers it.
const GLubyte* WebGlString(GLenum name);
#define glGetString(name) WebGlString(name)
#define TOPPLE_GL_ES 1
#else
#include <epoxy/gl.h>
#define TOPPLE_GL_ES 0
#endif
