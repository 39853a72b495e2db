#pragma once
// An invisible window of a given size and a renderer, for tests that draw the game's frames.
#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/window.h"

struct OffscreenFrame {
  // False when no window could open (no display): the caller skips.
  bool Open(int width, int height) {
    engine::render::WindowOptions options;
    options.visible = false;
    options.width = width;
    options.height = height;
    window = engine::render::Window::Open(options);
    if (!window) return false;
    renderer = std::make_unique<engine::render::Renderer>();
    return true;
  }
  std::unique_ptr<engine::render::Window> window;
  std::unique_ptr<engine::render::Renderer> renderer;
};
