#include "game/player_window.h"

#include "shell/player_options.h"
#include "shell/settings_access.h"

namespace topple {

namespace po = player_options;

void UsePlayerWindow(engine::render::RunOptions& run, bool capture) {
  if (capture) return;
  engine::render::WindowOptions& w = run.window;
  w.fullscreen = po::Fullscreen();
  const int width = shell::GetSettingsInt(po::kWindowWidth, 0), height = shell::GetSettingsInt(po::kWindowHeight, 0);
  // A size from a damaged store is not trusted; the window system clamps what remains.
  if (width >= 90 && height >= 160 && width <= 16384 && height <= 16384) {
    w.width = width;
    w.height = height;
  }
  if (shell::HasSettingsKey(po::kWindowX) && shell::HasSettingsKey(po::kWindowY)) {
    w.x = shell::GetSettingsInt(po::kWindowX);
    w.y = shell::GetSettingsInt(po::kWindowY);
  }
  // Fullscreen left by the player's Esc (or refused): the switch shows what the screen does.
  engine::render::Application::onFullscreenChange = [](bool on) { po::SetFullscreen(on); };
  engine::render::Application::onWindowGeometry = [](const engine::render::WindowGeometry& g) {
    if (g.width <= 0 || g.height <= 0) return;
    shell::SetSettingsInt(po::kWindowX, g.x);
    shell::SetSettingsInt(po::kWindowY, g.y);
    shell::SetSettingsInt(po::kWindowWidth, g.width);
    shell::SetSettingsInt(po::kWindowHeight, g.height);
  };
}

void ForgetPlayerWindow() {
  engine::render::Application::onWindowGeometry = nullptr;
  engine::render::Application::onFullscreenChange = nullptr;
}

}  // namespace topple
