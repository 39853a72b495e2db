// Text and 2D: the glyph atlas texture, world labels, and the UI's shapes over the frame.
#include "render_internal.h"

#include <algorithm>
#include <cmath>
#include "engine/runtime/transform.h"

namespace engine::render {

// Glyphs are added while text is laid out, so refresh the texture after layout and
// before the first text draw of the frame: the whole atlas once, then the rows that
// changed (glyphs are baked as they are first shown, a few at a time).
void Renderer::Impl::SyncAtlas(const Font& font) {
  if (font.atlasVersion() == atlasVersion) return;
  GlyphAtlas& atlas = *font.sharedAtlas();
  int y0, y1;
  atlas.TakeDirtyRows(y0, y1);
  glBindTexture(GL_TEXTURE_2D, atlasTex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (!atlasAllocated || atlasShared != &atlas) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels.data());
    atlasAllocated = true;
    atlasShared = &atlas;
  } else if (y0 < y1) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y0, Font::kAtlasSize, y1 - y0, GL_RED, GL_UNSIGNED_BYTE,
                    &atlas.pixels[static_cast<size_t>(y0) * Font::kAtlasSize]);
  }
  atlasVersion = font.atlasVersion();
}

// World labels: glyph quads in world space, one back-to-front item per label.
void Renderer::Impl::GatherLabels(const FrameView& v, Font& font) {
  text.clear();
  if (!font.loaded()) return;
  for (TextLabel* label : drawables.labels) {
    if (label->text.empty() || label->color.a <= 0) continue;
    const Transform& t = label->transform();
    HAlign align = label->align == TextAlign::Left    ? HAlign::Left
                   : label->align == TextAlign::Right ? HAlign::Right
                                                      : HAlign::Center;
    TextLayout layout = font.Layout(label->text, align);
    if (layout.quads.empty()) continue;
    Vec3 pos = t.position();
    Vec3 scale = t.lossyScale();
    float em = label->size / font.lineHeight();
    Vec3 right, up;
    if (label->faceCamera) {
      right = v.camRot * kRight * (em * scale.x);
      up = v.camRot * kUp * (em * scale.y);
    } else {
      right = t.right() * (em * scale.x);
      up = t.up() * (em * scale.y);
    }
    float ax = align == HAlign::Left ? 0 : align == HAlign::Center ? layout.width * 0.5f : layout.width;
    float ay = layout.height * 0.5f;
    Vec4 col = label->color.ToVec4();
    size_t first = text.size();
    auto at = [&](float x, float y) { return pos + right * (x - ax) - up * (y - ay); };
    for (const GlyphQuad& q : layout.quads) {
      TextVertex a{at(q.x0, q.y0), {q.u0, q.v0}, col}, b{at(q.x1, q.y0), {q.u1, q.v0}, col};
      TextVertex c{at(q.x1, q.y1), {q.u1, q.v1}, col}, d{at(q.x0, q.y1), {q.u0, q.v1}, col};
      text.insert(text.end(), {a, b, c, a, c, d});
    }
    transparent.push_back({TransparentItem::Label, glm::dot(pos - v.camPos, v.camFwd), nullptr, first, text.size() - first});
  }
}

// 2D shapes in view pixels over everything, no depth.
void Renderer::Impl::BuildUi(const Painter2D& painter) {
  ui.clear();
  uiShapes = painter.shapes().size();
  ui.reserve(painter.shapes().size() * 6);
  // A shape wholly outside its clip is dropped here; one that crosses it is cut per pixel.
  auto outside = [](Vec2 lo, Vec2 hi, const Vec4& clip) {
    return hi.x <= clip.x || hi.y <= clip.y || lo.x >= clip.z || lo.y >= clip.w || clip.x >= clip.z ||
           clip.y >= clip.w;
  };
  for (const Painter2D::Shape& s : painter.shapes()) {
    if (s.kind == Painter2D::Shape::Polygon) {
      const Vec2 lo = glm::min(glm::min(s.corners[0], s.corners[1]), s.corners[2]);
      const Vec2 hi = glm::max(glm::max(s.corners[0], s.corners[1]), s.corners[2]);
      if (outside(lo, hi, s.clip)) continue;
      Vec4 shape{static_cast<float>(s.kind), 0, 0, 0};
      for (const Vec2& p : s.corners) ui.push_back({p, {0, 0}, {1, 1}, s.color.ToVec4(), shape, {0, 0}, s.clip});
      continue;
    }
    // Pad by a pixel so anti-aliased edges are not clipped by the quad.
    Vec2 h = s.half + Vec2(s.kind == Painter2D::Shape::Glyph ? 0.0f : 1.0f);
    float rad = glm::radians(s.rotation);
    Vec2 ax{std::cos(rad), std::sin(rad)}, ay{-ax.y, ax.x};
    const Vec2 reach = glm::abs(ax) * h.x + glm::abs(ay) * h.y;
    if (outside(s.centre - reach, s.centre + reach, s.clip)) continue;
    Vec4 shape{static_cast<float>(s.kind), s.radius, s.stroke, s.arc};
    Vec4 col = s.color.ToVec4();
    auto vert = [&](float sx, float sy) {
      Vec2 local{sx * h.x, sy * h.y};
      float u = sx < 0 ? s.uv.x : s.uv.z, w = sy < 0 ? s.uv.y : s.uv.w;
      return UiVertex{s.centre + ax * local.x + ay * local.y, local, s.half, col, shape, {u, w}, s.clip};
    };
    UiVertex a = vert(-1, -1), b = vert(1, -1), c = vert(1, 1), d = vert(-1, 1);
    ui.insert(ui.end(), {a, b, c, a, c, d});
  }
}

void Renderer::Impl::DrawUi(Vec2 viewSize, const Font& font, RenderStats& stats) {
  if (!uiShapes) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  SyncAtlas(font);
  glUseProgram(uiProg);
  glUniform2f(uiViewSize, viewSize.x, viewSize.y);
  glUniform1i(uiAtlas, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTex);
  glBindVertexArray(uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, uiBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui.size() * sizeof(UiVertex)), ui.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ui.size()));
  ++stats.drawCalls;
}

}  // namespace engine::render
