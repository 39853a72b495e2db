// The renderer's programs, built-in meshes and vertex layouts, made once with the context.
#include "render_internal.h"

#include <string>

namespace engine::render {

void Renderer::Impl::Build() {
  SendPrograms();
  FinishPrograms();
  BuildMeshes();
}

// Sends all the programs before FinishPrograms asks for the first, so a driver that compiles in
// the background can work on them together.
void Renderer::Impl::SendPrograms() {
  int n = 0;
  const gl::ShaderSource* src = gl::BuiltinShaders(&n);
  // Bounded by both the array and the shader table, so neither is read past its end.
  for (size_t i = 0; i < pending.size() && static_cast<int>(i) < n; ++i)
    pending[i] = gl::SendProgram(src[i].name, src[i].vertex, src[i].fragment);
}

void Renderer::Impl::FinishPrograms() {
  // The index is the program's place in the BuiltinShaders table: mesh, shadow, text, UI, copy.
  // Reordering that table means reordering these lines.
  meshProg = gl::FinishProgram(pending[0]);
  shadowProg = gl::FinishProgram(pending[1]);
  textProg = gl::FinishProgram(pending[2]);
  uiProg = gl::FinishProgram(pending[3]);
  copyProg = gl::FinishProgram(pending[4]);
  // One failed program is enough to make `ok` false. The locations below are still looked up for
  // those that linked; GL reports a name it does not find as -1 and ignores writes to it.
  ok = meshProg && shadowProg && textProg && uiProg && copyProg;
  if (copyProg) copyFrame = glGetUniformLocation(copyProg, "uFrame");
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
}

void Renderer::Impl::BuildMeshes() {
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString can return null, and a std::string must not be built from that. The search below
  // is case-sensitive.
  std::string renderer = name ? name : "";
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "SwiftShader", "Software"})
    if (renderer.find(soft) != std::string::npos) softwareRasteriser = true;
  builtin[static_cast<int>(MeshKind::Box)].Upload(MakeBox());
  builtin[static_cast<int>(MeshKind::Cylinder)].Upload(MakeCylinder());
  builtin[static_cast<int>(MeshKind::Capsule)].Upload(MakeCapsule());
  builtin[static_cast<int>(MeshKind::Sphere)].Upload(MakeSphere());
  builtin[static_cast<int>(MeshKind::Plane)].Upload(MakePlane());
  // Makes GatherMeshes move the plane's batch behind those of the objects standing on it.
  builtin[static_cast<int>(MeshKind::Plane)].ground = true;
  // Only the name is made here; DrawOpaque gives the buffer its storage in each frame.
  glGenBuffers(1, &instanceBuffer);
  BuildLayouts();
  built = true;
}

// Vertex layouts of the shadow discs, the world text and the 2D shapes, and the atlas texture.
void Renderer::Impl::BuildLayouts() {
  // Two triangles forming a square from -1 to 1, six corners that all the discs share; DrawShadows
  // draws them once per shadow.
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
  // Slots 1 and 2 advance once per disc, not per corner: centre and radius first, then the
  // strength, which follows the Vec4 at byte 16.
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), nullptr);
  glVertexAttribDivisor(1, 1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), reinterpret_cast<void*>(sizeof(Vec4)));
  glVertexAttribDivisor(2, 1);

  glGenVertexArrays(1, &textVao);
  glGenBuffers(1, &textBuffer);
  glBindVertexArray(textVao);
  // glVertexAttribPointer records the buffer bound at the time of the call, so each buffer is
  // bound before its layout is described. Refilling it later with glBufferData keeps the layout
  // valid.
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
  // Component count and offset for each attribute, the position in the table being its slot. A new
  // UiVertex field that the shader reads needs an entry here and a higher loop bound.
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
  // The default minifying filter expects mipmaps; this texture has a single level and would count
  // as incomplete without the change.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // One empty texel makes the texture complete before any glyphs exist. `atlasAllocated` stays
  // false, as this is not the atlas's full size.
  uint8_t zero = 0;
  // Rows of one-byte texels need not be multiples of four bytes long, which the default alignment
  // assumes. The setting is context state and stays in force after this call.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &zero);
}

}  // namespace engine::render
