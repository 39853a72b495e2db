#pragma once
// OpenGL (through the platform's GL API), and the small helpers every GL file of the
// renderer shares.
#include "engine/render/gl_api.h"

#include <string>

namespace engine::render::gl {

// Which GLSL dialect a shader source is compiled as. Sources are written once, without a
// version line; the right one is prepended so the same code runs on desktop GL 3.3 and on
// GLES 3.0 / WebGL 2.
enum class Dialect { Desktop330, Es300 };
// The dialect of the context this platform opens.
constexpr Dialect kNativeDialect = TOPPLE_GL_ES ? Dialect::Es300 : Dialect::Desktop330;
std::string WithVersion(const std::string& body, Dialect dialect);

// Compiles and links a program; on failure logs the driver's message (with `name`) and
// returns 0.
GLuint CompileProgram(const char* name, const std::string& vertex, const std::string& fragment,
                      Dialect dialect = kNativeDialect);

// The same in two halves, so the driver can build while the caller does other work: Send
// hands both shaders and the link to the driver without asking how they went (a question
// would wait for the answer); Finish asks, logs a failure as CompileProgram does and returns
// the program or 0. Ready says whether Finish would not wait (where the driver can tell:
// KHR_parallel_shader_compile; elsewhere always true).
struct PendingProgram {
  const char* name = "";
  GLuint program = 0, vertex = 0, fragment = 0;
};
PendingProgram SendProgram(const char* name, const std::string& vertex, const std::string& fragment,
                           Dialect dialect = kNativeDialect);
bool ProgramReady(const PendingProgram& pending);
GLuint FinishProgram(PendingProgram& pending);

// The renderer's built-in shader sources (without version lines), for tests that check
// both dialects compile.
struct ShaderSource {
  const char* name;
  const char* vertex;
  const char* fragment;
};
const ShaderSource* BuiltinShaders(int* count);

}  // namespace engine::render::gl
