// A frame's signature: a hash of everything the passes would draw, so a screen where
// nothing moved can be left as it is.
#include "render_internal.h"

#include <cstring>

namespace engine::render {

namespace {

// Eight bytes a step; collisions only cost a frame not redrawn, and a change that matters
// is never this small.
uint64_t Mix(uint64_t h, const void* data, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  auto step = [&h](uint64_t k) {
    h ^= k * 0x9e3779b97f4a7c15ull;
    h = (h << 27 | h >> 37) * 0xff51afd7ed558ccdull;
  };
  for (; bytes >= 8; bytes -= 8, p += 8) {
    uint64_t k;
    std::memcpy(&k, p, 8);
    step(k);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, p, bytes);
  step(tail ^ (static_cast<uint64_t>(bytes) << 56));
  return h;
}

template <class T>
uint64_t MixValue(uint64_t h, const T& v) {
  return Mix(h, &v, sizeof v);
}

template <class T>
uint64_t MixAll(uint64_t h, const std::vector<T>& v) {
  h = MixValue(h, v.size());
  return v.empty() ? h : Mix(h, v.data(), v.size() * sizeof(T));
}

}  // namespace

uint64_t Renderer::Impl::Signature(const RenderSettings& settings) const {
  uint64_t h = 0x243f6a8885a308d3ull;
  h = MixValue(h, width);
  h = MixValue(h, height);
  h = MixValue(h, background);
  h = MixValue(h, settings.fogStart);
  h = MixValue(h, settings.fogEnd);
  h = MixValue(h, settings.renderScale);
  h = MixValue(h, camera != nullptr);
  if (camera) {
    h = MixValue(h, view.viewProj);
    h = MixValue(h, view.lightDir);
    h = MixValue(h, view.lightColor);
    h = MixValue(h, view.ambient);
    for (const auto& [mesh, list] : batches) {
      h = MixValue(h, mesh);
      h = MixAll(h, list);
      for (const auto& [count, offset] : mesh->ranges) {  // (a pair's padding is not hashed)
        h = MixValue(h, count);
        h = MixValue(h, offset);
      }
    }
    for (const TransparentItem& t : transparent) {
      h = MixValue(h, t.kind);
      h = MixValue(h, t.mesh);
      h = MixValue(h, t.first);
      h = MixValue(h, t.count);
    }
    h = MixAll(h, instances);
    h = MixAll(h, shadows);
    h = MixAll(h, text);
  }
  h = MixValue(h, uiShapes);
  return MixAll(h, ui);
}

}  // namespace engine::render
