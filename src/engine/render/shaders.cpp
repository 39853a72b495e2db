// Built-in shaders. Kept to the common subset of GLSL 3.30 core and GLSL ES 3.00: explicit
// attribute and output locations, no texture2D, precision set by the ES prelude.
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#endif

#include "engine/runtime/log.h"
#include "engine/render/gl.h"

namespace engine::render::gl {

namespace {

// Lit meshes, one instance per object: a model matrix and a colour per instance. Lighting
// and fog are worked out per vertex: the software rasteriser we must run well on spends
// its time per pixel, and the meshes are fine enough (the ground is a grid) to carry it.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  // Inverse-transpose of rotation x scale without a matrix inverse.
  vec3 s2 = vec3(dot(iModel0.xyz, iModel0.xyz), dot(iModel1.xyz, iModel1.xyz), dot(iModel2.xyz, iModel2.xyz));
  vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-8))));
  vec3 toLight = -uLightDir;
  float diffuse = max(dot(n, toLight), 0.0);
  float hemi = 0.8 + 0.2 * n.y;
  vec3 toEye = uCameraPos - world.xyz;
  float dist = length(toEye);
  float specular = pow(max(dot(n, normalize(toLight + toEye / max(dist, 1e-4))), 0.0), 40.0) * 0.18;
  vec3 c = iColor.rgb * (uAmbient * hemi + uLightColor * diffuse) + uLightColor * specular;
  float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
  vColor = vec4(mix(c, uFogColor, fog * fog), iColor.a);
  gl_Position = uViewProj * world;
}
)";

// Passes the interpolated colour through untouched. The alpha is the instance's own, because the
// vertex stage mixes fog into rgb only.
const char* kMeshFs = R"(
in vec4 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Soft round shadows lying on the ground: per instance a centre, a radius and a strength.
const char* kShadowVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentreRadius;
layout(location = 2) in float iStrength;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vStrength;
void main() {
  vLocal = aCorner;
  vStrength = iStrength;
  vec3 p = iCentreRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCentreRadius.w;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// vLocal is the corner offset measured in radii, so its length is the distance from the centre
// whatever the shadow's size. Strength is full up to 0.35, half at 0.675 and zero from 1 outwards,
// which leaves the corners of a square quad fully transparent.
const char* kShadowFs = R"(
in vec2 vLocal;
in float vStrength;
layout(location = 0) out vec4 fragColor;
void main() {
  float d = length(vLocal);
  float a = (1.0 - smoothstep(0.35, 1.0, d)) * vStrength;
  fragColor = vec4(0.0, 0.0, 0.05, a);
}
)";

// Signed-distance text in the world: positions already in world space.
const char* kTextVs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// A sample of 0.5 is the glyph's edge and 0.30 the outer edge of its outline. w follows the
// screen-space change of d, so both fades stay about 1.5 pixels wide at any distance. With w =
// 0.05, d = 0.4 gives a = 0 and rim = 1, an opaque black outline; d = 0.5 gives 0.5 and 0.5, full
// coverage in half the text colour.
const char* kTextFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
void main() {
  float d = texture(uAtlas, vUv).r;
  float w = max(fwidth(d) * 0.75, 1e-4);
  float a = smoothstep(0.5 - w, 0.5 + w, d);
  // A solid dark outline: the text reads against it (4.5:1 and more for any light colour)
  // over whatever the scene shows behind, as light as the sky or as dark as a shadow.
  float rim = smoothstep(0.30 - w, 0.30 + w, d) * (1.0 - a);
  float coverage = a + rim;
  vec4 c = vec4(vColor.rgb * (a / max(coverage, 1e-4)), coverage * vColor.a);
  if (c.a < 0.004) discard;
  fragColor = c;
}
)";

// 2D shapes for the UI, in view pixels: rounded rectangles, ellipses, text glyphs,
// triangles and arcs, all anti-aliased from a signed distance in pixels.
const char* kUiVs = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aHalf;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aShape;
layout(location = 5) in vec2 aUv;
layout(location = 6) in vec4 aClip;
uniform vec2 uViewSize;
out vec2 vLocal;
out vec2 vHalf;
out vec4 vColor;
out vec4 vShape;
out vec2 vUv;
out vec2 vPixel;
flat out vec4 vClip;
void main() {
  vLocal = aLocal;
  vHalf = aHalf;
  vColor = aColor;
  vShape = aShape;
  vUv = aUv;
  vPixel = aPosition;
  vClip = aClip;
  gl_Position = vec4(aPosition / uViewSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// vShape.x picks the kind: 0 rounded rectangle (y = corner radius), 1 ellipse, 2 glyph, 3 triangle
// pointing to +x, 5 plain fill, anything else a ring of thickness z, cut to w radians either side
// of +x when w is above 0. Adding 0.5 before the int conversion guards against a value
// interpolated just under its integer. Distances are negative inside, and 0.5 - d makes a
// one-pixel ramp with half cover on the edge. For a stroke of 4, d = -1 stays -1 and is drawn,
// while d = -5 becomes 1 and is empty.
const char* kUiFs = R"(
in vec2 vLocal;
in vec2 vHalf;
in vec4 vColor;
in vec4 vShape;
in vec2 vUv;
in vec2 vPixel;
flat in vec4 vClip;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
float sdTriangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
  vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
  vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
  vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
  vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
  vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
  float s = sign(e0.x * e2.y - e0.y * e2.x);
  vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                   vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                   vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
  return -sqrt(d.x) * sign(d.y);
}
void main() {
  // Outside the clip rectangle of a mask (edges: bottom/left in, top/right out).
  if (any(lessThan(vPixel, vClip.xy)) || any(greaterThanEqual(vPixel, vClip.zw))) discard;
  int kind = int(vShape.x + 0.5);
  float alpha;
  if (kind == 5) {
    alpha = 1.0;
  } else if (kind == 2) {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    alpha = smoothstep(0.5 - w, 0.5 + w, d);
  } else {
    float d;
    if (kind == 0) {
      float r = min(vShape.y, min(vHalf.x, vHalf.y));
      vec2 q = abs(vLocal) - vHalf + r;
      d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    } else if (kind == 1) {
      float m = min(vHalf.x, vHalf.y);
      d = (length(vLocal / vHalf) - 1.0) * m;
    } else if (kind == 3) {
      d = sdTriangle(vLocal, vec2(-vHalf.x, -vHalf.y), vec2(vHalf.x, 0.0), vec2(-vHalf.x, vHalf.y));
    } else {
      float radius = min(vHalf.x, vHalf.y);
      float t = vShape.z;
      d = abs(length(vLocal) - radius + t * 0.5) - t * 0.5;
      float ang = abs(atan(vLocal.y, vLocal.x));
      if (vShape.w > 0.0) d = max(d, (ang - vShape.w) * length(vLocal));
    }
    // Hollow outlines for rectangles and circles: vShape.z is the stroke width.
    if (kind <= 1 && vShape.z > 0.0) d = abs(d + vShape.z * 0.5) - vShape.z * 0.5;
    alpha = clamp(0.5 - d, 0.0, 1.0);
  }
  float a = alpha * vColor.a;
  if (a < 0.002) discard;
  fragColor = vec4(vColor.rgb, a);
}
)";

// The offscreen frame drawn over the window's view, where a blit may not go (a browser's
// multisampled back buffer): one triangle covering the whole view.
const char* kCopyVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
  vUv = p * 0.5;
  gl_Position = vec4(p - 1.0, 0.0, 1.0);
}
)";

// Writes alpha 1 whatever the offscreen frame holds in its alpha channel, so the copy is opaque.
const char* kCopyFs = R"(
in vec2 vUv;
uniform sampler2D uFrame;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(texture(uFrame, vUv).rgb, 1.0); }
)";

// The sources carry no #version line: WithVersion adds the one for the dialect. BuiltinShaders
// takes its count from this array's size, so a new row needs no other change here.
const ShaderSource kShaders[] = {
    {"mesh", kMeshVs, kMeshFs},   {"shadow", kShadowVs, kShadowFs}, {"text", kTextVs, kTextFs},
    {"ui", kUiVs, kUiFs},         {"copy", kCopyVs, kCopyFs},
};

// Starts a compile and deliberately does not ask how it went. A status query makes the driver
// finish the work first, so that is left to Compiled, called from FinishProgram.
GLuint Send(GLenum type, const std::string& src) {
  GLuint s = glCreateShader(type);
  const char* p = src.c_str();
  // GL copies the source during this call, so src need not outlive it. The null length array means
  // the string is read up to its terminator.
  glShaderSource(s, 1, &p, nullptr);
  glCompileShader(s);
  return s;
}

// True when the shader compiled; else logs the driver's message.
bool Compiled(GLuint s, GLenum type, const char* name) {
  // Starts as failure, so a query that writes nothing is not taken for success.
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return true;
  GLint len = 0;
  glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
  // Holds at least one zeroed char, so data() is a valid empty string even when the driver has no
  // message.
  std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
  glGetShaderInfoLog(s, len, nullptr, log.data());
  Log::Error(std::string("render: shader \"") + name + "\" (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
             ") failed to compile: " + log.data());
  return false;
}

// GL_COMPLETION_STATUS_KHR (KHR_parallel_shader_compile).
constexpr GLenum kCompletionStatus = 0x91B1;

// Tells whether completion can be polled without blocking. In the browser the extension is enabled
// on the first call, for the context current at that moment, and the answer is kept for later
// calls; so a context must be current before anything here is called.
bool ParallelCompile() {
#if defined(__EMSCRIPTEN__)
  // WebGL offers the extension only once asked for it.
  static const bool on = emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(),
                                                            "KHR_parallel_shader_compile") != 0;
  return on;
#else
  return epoxy_has_gl_extension("GL_KHR_parallel_shader_compile");
#endif
}

}  // namespace

// GLSL wants #version ahead of everything but blanks and comments, so it is joined on here and a
// body must not bring its own. ES fragment shaders have no default float precision, hence the
// extra lines for that dialect.
std::string WithVersion(const std::string& body, Dialect dialect) {
  if (dialect == Dialect::Es300) return "#version 300 es\nprecision highp float;\nprecision highp int;\n" + body;
  return "#version 330 core\n" + body;
}

// Queues both compiles and the link without a single status query, so several programs can be sent
// before the first is waited for. The result owns its GL objects until it is given to
// FinishProgram. Only the pointer to the name is kept, so the string must live that long too.
PendingProgram SendProgram(const char* name, const std::string& vertex, const std::string& fragment, Dialect dialect) {
  ParallelCompile();  // before the compiles it is to cover
  PendingProgram p;
  p.name = name;
  p.vertex = Send(GL_VERTEX_SHADER, WithVersion(vertex, dialect));
  p.fragment = Send(GL_FRAGMENT_SHADER, WithVersion(fragment, dialect));
  p.program = glCreateProgram();
  glAttachShader(p.program, p.vertex);
  glAttachShader(p.program, p.fragment);
  // Linked before the compile results are known. If a stage failed the link fails as well, and
  // FinishProgram reports the compile error instead.
  glLinkProgram(p.program);
  return p;
}

// True means FinishProgram may be called, not that the program is good. Without the extension
// there is nothing to poll, so the answer is true at once and FinishProgram may block.
bool ProgramReady(const PendingProgram& pending) {
  if (!pending.program || !ParallelCompile()) return true;
  // Starts as done, so a query that writes nothing cannot keep a caller polling for ever.
  GLint done = GL_TRUE;
  glGetProgramiv(pending.program, kCompletionStatus, &done);
  return done != GL_FALSE;
}

// Waits for the results, then returns a linked program that the caller owns, or 0 after logging
// the reason. The && stops at a failed vertex shader, so the fragment shader's errors show only
// once the vertex shader compiles.
GLuint FinishProgram(PendingProgram& pending) {
  GLuint prog = pending.program;
  const bool shaders = Compiled(pending.vertex, GL_VERTEX_SHADER, pending.name) &&
                       Compiled(pending.fragment, GL_FRAGMENT_SHADER, pending.name);
  // The shaders are still attached, so GL only marks them here and frees them when the program is
  // deleted.
  glDeleteShader(pending.vertex);
  glDeleteShader(pending.fragment);
  // Drops the handles just given up but keeps the name, which the link error below still needs.
  pending = PendingProgram{pending.name};
  if (!shaders) {
    glDeleteProgram(prog);
    return 0;
  }
  GLint ok = 0;
  glGetProgramiv(prog, GL_LINK_STATUS, &ok);
  if (!ok) {
    // Longer link messages are cut to 2047 characters; the zero fill keeps an empty one printable.
    char log[2048] = {0};
    glGetProgramInfoLog(prog, sizeof log, nullptr, log);
    Log::Error(std::string("render: shader \"") + pending.name + "\" failed to link: " + log);
    glDeleteProgram(prog);
    return 0;
  }
  return prog;
}

// The blocking form: nothing runs between sending and finishing, so the caller waits for the whole
// compile and link.
GLuint CompileProgram(const char* name, const std::string& vertex, const std::string& fragment, Dialect dialect) {
  PendingProgram p = SendProgram(name, vertex, fragment, dialect);
  return FinishProgram(p);
}

// Hands out the static table itself, which the caller must not free. `count` is written
// unconditionally and must not be null.
const ShaderSource* BuiltinShaders(int* count) {
  *count = static_cast<int>(sizeof kShaders / sizeof kShaders[0]);
  return kShaders;
}

}  // namespace engine::render::gl
