/*
 * In the browser build, answers GL_RENDERER with the unmasked device name when WebGL gives one,
 * and leaves other queries to the real glGetString.
 */
#include "engine/render/gl_api.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstdlib>
#include <string>

#undef glGetString

// clang-format off
EM_JS(char*, UnmaskedRenderer, (), {
  var ctx = GLctx;
  var ext = ctx && ctx.getExtension("WEBGL_debug_renderer_info");
  var name = ext ? ctx.getParameter(ext.UNMASKED_RENDERER_WEBGL) : "";
  if (!name) return 0;
  var size = lengthBytesUTF8(name) + 1;
  var out = _malloc(size);
  stringToUTF8(name, out, size);
  return out;
});
// clang-format on

const GLubyte* WebGlString(GLenum name) {
  if (name == GL_RENDERER) {
    static std::string renderer;  // kept for the life of the page, as glGetString's are
    if (char* real = UnmaskedRenderer()) {
      renderer = real;
      // The JavaScript side allocated this copy with _malloc, so it is released once the static
      // string holds the text.
      std::free(real);
      return reinterpret_cast<const GLubyte*>(renderer.c_str());
    }
  }
  return glGetString(name);
}
#endif
