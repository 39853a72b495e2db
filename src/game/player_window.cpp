#include "game/player_window.h"

#include <optional>

#include "engine/runtime/connection.h"
#include "shell/player_options.h"
#include "shell/settings_access.h"

namespace topple {

namespace po = player_options;

namespace {
// The window's two events while the player's window is kept; ForgetPlayerWindow ends them.
struct WindowLinks {
  std::optional<engine::Connection> fullscreen, geometry;
};
WindowLinks& Links() {
  static WindowLinks links;
  return links;
}
}  // namespace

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
  Links().fullscreen.emplace(engine::render::Application::onFullscreenChange, [](bool on) { po::SetFullscreen(on); });
  Links().geometry.emplace(engine::render::Application::onWindowGeometry, [](const engine::render::WindowGeometry& g) {
    if (g.width <= 0 || g.height <= 0) return;
    shell::SetSettingsInt(po::kWindowX, g.x);
    shell::SetSettingsInt(po::kWindowY, g.y);
    shell::SetSettingsInt(po::kWindowWidth, g.width);
    shell::SetSettingsInt(po::kWindowHeight, g.height);
  });
}

void ForgetPlayerWindow() {
  Links().geometry.reset();
  Links().fullscreen.reset();
}

}  // namespace topple
