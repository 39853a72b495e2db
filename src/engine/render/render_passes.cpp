// The view of a frame and its lit passes: opaque batches, then transparent items back to front.
#include "render_internal.h"

#include <algorithm>
#include <cmath>
#include "engine/runtime/transform.h"

namespace engine::render {

// Takes the planes from the matrix rows: a point is inside when -w <= x, y, z <= w in clip space,
// so r3 + r0 dotted with it must not be negative, and so on for the other five. Normals point
// inward. The near plane relies on GL's -1..1 depth range.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
  std::array<Vec4, 6> p;
  Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]}, r1{m[0][1], m[1][1], m[2][1], m[3][1]};
  Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]}, r3{m[0][3], m[1][3], m[2][3], m[3][3]};
  p = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  // Divides by the length of the normal, not of all four values, so that a dot product gives a
  // distance in world units that SphereVisible can compare with a radius.
  for (Vec4& v : p) v /= glm::length(Vec3(v));
  return p;
}

// False only when the sphere lies wholly behind one plane: at distance -2 a radius of 1.5 is
// rejected and 2.5 is kept. A sphere just outside a corner of the view may still pass, which costs
// a draw but never drops a visible object.
bool SphereVisible(const std::array<Vec4, 6>& planes, Vec3 c, float r) {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), c) + p.w < -r) return false;
  return true;
}

float MaxAxisScale(const Mat4& m) {
  // Compares squared column lengths, so a single square root is enough. The largest axis is used
  // so that a sphere scaled by it still encloses an unevenly scaled mesh.
  return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                             glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

Mat4 Scale(Vec3 s) {
  Mat4 m(1);
  m[0][0] = s.x;
  m[1][1] = s.y;
  m[2][2] = s.z;
  return m;
}
Mat4 Translate(Vec3 t) {
  Mat4 m(1);
  m[3] = Vec4(t, 1);
  return m;
}

Mat4 CameraViewProjection(const Camera& camera, float aspect) {
  const Transform& t = camera.transform();
  // Built from position and rotation alone, so a scale on the camera's object does not stretch the
  // view.
  Mat4 world = Translate(t.position()) * glm::mat4_cast(t.rotation());
  // Our world is left-handed (z forward); GL eye space looks down -z, so mirror z.
  Mat4 view = Scale({1, 1, -1}) * glm::inverse(world);
  // The limits keep the projection defined: near stays above zero, far beyond near, and the angle
  // short of 180 degrees. Near 0.3 with far 0.1 gives a far plane of 0.3003.
  float nearPlane = std::max(camera.nearClipPlane, 1e-4f);
  float farPlane = std::max(camera.farClipPlane, nearPlane * 1.001f);
  float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
  return glm::perspective(glm::radians(fov), aspect, nearPlane, farPlane) * view;
}

FrameView Renderer::Impl::MakeView(const Camera& camera, float aspect) const {
  FrameView v;
  v.viewProj = CameraViewProjection(camera, aspect);
  v.planes = FrustumPlanes(v.viewProj);
  v.camPos = camera.transform().position();
  v.camFwd = camera.transform().forward();
  v.camRot = camera.transform().rotation();
  // The direction used when the scene has no light; colour and ambient then keep FrameView's
  // defaults. `drawables` must be collected before this runs.
  v.lightDir = glm::normalize(EulerToQuat({50, -30, 0}) * kForward);
  if (DirectionalLight* l = drawables.light) {
    v.lightDir = glm::normalize(l->transform().forward());
    v.lightColor = Vec3(l->color.r, l->color.g, l->color.b) * l->intensity;
    v.ambient = {l->ambient.r, l->ambient.g, l->ambient.b};
  }
  return v;
}

void Renderer::Impl::SetMeshUniforms(const FrameView& v, Color fog, const RenderSettings& settings) {
  // The glUniform calls write to the program in use, so this has to come first.
  glUseProgram(meshProg);
  glUniformMatrix4fv(meshU.viewProj, 1, GL_FALSE, &v.viewProj[0][0]);
  glUniform3fv(meshU.lightDir, 1, &v.lightDir[0]);
  glUniform3fv(meshU.lightColor, 1, &v.lightColor[0]);
  glUniform3fv(meshU.ambient, 1, &v.ambient[0]);
  glUniform3fv(meshU.cameraPos, 1, &v.camPos[0]);
  glUniform3f(meshU.fogColor, fog.r, fog.g, fog.b);
  glUniform2f(meshU.fog, settings.fogStart, settings.fogEnd);
}

// Uploads every instance of the frame (transparent ones first, then the opaque batches) and
// draws the batches, one instanced call per mesh.
void Renderer::Impl::DrawOpaque(const FrameView& v, Color fog, const RenderSettings& settings, RenderStats& stats) {
  // Opaque instances start after the transparent ones. With 3 transparent and batches of 5 and 2,
  // the batches are drawn from 3 and 8, and the buffer holds 10.
  size_t cursor = instances.size();
  for (auto& b : batches) instances.insert(instances.end(), b.second.begin(), b.second.end());
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
  // DrawTransparent reads its instances from this same upload, so DrawOpaque has to run before it
  // even when there is nothing opaque to draw.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(),
               GL_STREAM_DRAW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);  // the z mirror of the view turns outward faces clockwise
  glDisable(GL_BLEND);
  SetMeshUniforms(v, fog, settings);
  for (auto& [mesh, list] : batches) {
    if (list.empty()) continue;
    glBindVertexArray(mesh->vao);
    if (settings.instancing) {
      BindInstances(cursor);
      stats.drawCalls += mesh->Draw(static_cast<GLsizei>(list.size()));
    } else {
      // Without instancing the buffer is the same, but each object gets its own draw with the
      // pointers moved on by one.
      for (size_t i = 0; i < list.size(); ++i) {
        BindInstances(cursor + i);
        stats.drawCalls += mesh->Draw(1);
      }
    }
    stats.instances += static_cast<int>(list.size());
    cursor += list.size();
  }
}

// Transparent meshes, particles and labels, back to front; they test depth but do not
// write it.
void Renderer::Impl::DrawTransparent(const FrameView& v, Color fog, const RenderSettings& settings, const Font& font, RenderStats& stats) {
  if (transparent.empty()) return;
  // Farthest first, since blending needs what lies behind to be there already. The stable sort
  // keeps items of equal depth in the order they were gathered.
  std::stable_sort(transparent.begin(), transparent.end(),
                   [](const TransparentItem& a, const TransparentItem& b) { return a.depth > b.depth; });
  if (!text.empty()) {
    glBindBuffer(GL_ARRAY_BUFFER, textBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(text.size() * sizeof(TextVertex)), text.data(), GL_STREAM_DRAW);
    SyncAtlas(font);
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that it accumulates as coverage: 0.5 drawn over an opaque 1 stays
  // 1, where the colour factors would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  // Zero matches neither program, so the first item sets its state; after that it is set again
  // only when the kind of item changes.
  GLuint current = 0;
  for (const TransparentItem& item : transparent) {
    if (item.kind == TransparentItem::Label) {
      if (current != textProg) {
        glUseProgram(textProg);
        glUniformMatrix4fv(textViewProj, 1, GL_FALSE, &v.viewProj[0][0]);
        glUniform1i(textAtlas, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlasTex);
        // Labels are drawn from both sides; the mesh branch turns culling back on.
        glDisable(GL_CULL_FACE);
        current = textProg;
      }
      glBindVertexArray(textVao);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(item.first), static_cast<GLsizei>(item.count));
    } else {
      if (current != meshProg) {
        SetMeshUniforms(v, fog, settings);
        glEnable(GL_CULL_FACE);
        current = meshProg;
      }
      glBindVertexArray(item.mesh->vao);
      BindInstances(item.first);
      // The shared count below adds one per item, so one is taken off here: a mesh drawn in 3 runs
      // adds 2 here and 1 there.
      stats.drawCalls += item.mesh->Draw(static_cast<GLsizei>(item.count)) - 1;
    }
    ++stats.drawCalls;
    ++stats.transparent;
  }
  // Clearing depth obeys this mask, so leaving it off would keep a later clear from touching the
  // depth buffer.
  glDepthMask(GL_TRUE);
}

}  // namespace engine::render
