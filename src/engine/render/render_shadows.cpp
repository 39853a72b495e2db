// Blob shadows: found on the highest ground under each caster, drawn as soft discs.
#include "render_internal.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::render {

// Blob shadows land on the highest plane or track under the caster, or at its feet. A
// caster whose shadow cannot reach the view (it lies between the caster's feet and the
// lowest ground) is dropped before any ground is searched.
void Renderer::Impl::GatherShadows(const FrameView& v) {
  shadows.clear();
  float floorY = std::numeric_limits<float>::infinity();
  for (const Ground& g : grounds) floorY = std::min(floorY, g.ribbon ? g.ribbon->lowest() : g.y);
  for (const Caster& c : casters) {
    const float bottom = c.centre.y - c.half.y;
    const float base = std::max(c.half.x, c.half.z) * 1.35f;
    const float drop = std::max(0.0f, bottom - floorY);
    if (!SphereVisible(v.planes, {c.centre.x, bottom - drop * 0.5f, c.centre.z}, drop * 0.5f + base * (1.0f + drop * 0.08f) + 0.1f))
      continue;
    float groundY = bottom;
    bool found = false;
    for (const Ground& g : grounds) {
      float y;
      if (!g.ribbon) {
        Vec4 local = g.toLocal * Vec4(c.centre, 1);
        if (std::abs(local.x) > 0.5f || std::abs(local.z) > 0.5f) continue;
        y = g.y;
      } else if (!g.ribbon->HeightAt(c.centre.x, c.centre.z, y)) {
        continue;
      }
      if (y > bottom + 0.05f) continue;
      if (!found || y > groundY) groundY = y;
      found = true;
    }
    const float height = std::max(0.0f, bottom - groundY);
    const float strength = 0.45f * std::clamp(1.0f - height / 6.0f, 0.25f, 1.0f);
    const float radius = base * (1.0f + height * 0.08f);
    const Vec3 at{c.centre.x, groundY + 0.015f, c.centre.z};
    if (SphereVisible(v.planes, at, radius)) shadows.push_back({Vec4(at, radius), strength});
  }
}

void Renderer::Impl::DrawShadows(const FrameView& v, RenderStats& stats) {
  if (shadows.empty()) return;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -1);
  glUseProgram(shadowProg);
  glUniformMatrix4fv(shadowViewProj, 1, GL_FALSE, &v.viewProj[0][0]);
  glBindVertexArray(shadowVao);
  glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadows.size() * sizeof(ShadowInstance)), shadows.data(),
               GL_STREAM_DRAW);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(shadows.size()));
  glDisable(GL_POLYGON_OFFSET_FILL);
  ++stats.drawCalls;
}

}  // namespace engine::render
