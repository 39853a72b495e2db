/*
 * Turns stored settings into the player's options and back without keeping a copy: a getter asks
 * the store each time and falls back to a default when the value is absent or not accepted.
 * Fullscreen and text size do more than store, as their setters also pass the change to the window
 * or the renderer.
 */
#include "shell/player_options.h"

#include "engine/render/app.h"
#include "engine/render/ui_draw.h"
#include "shell/settings_access.h"

namespace player_options {

namespace {
bool Switch(const char* key, bool absent) {
  // `absent` counts only for a missing key: a stored 2 reads as off, even for vibration, which is
  // on by default.
  return shell::HasSettingsKey(key) ? shell::GetSettingsInt(key) == 1 : absent;
}
void SetSwitch(const char* key, bool on) { shell::SetSettingsInt(key, on ? 1 : 0); }
}  // namespace

bool Fullscreen() { return Switch(kFullscreen, false); }
bool ReducedMotion() { return Switch(kReducedMotion, false); }
bool HoldFree() { return Switch(kHoldFree, false); }
bool ColourAssist() { return Switch(kColourAssist, false); }
bool Vibration() { return Switch(kVibration, true); }
bool Assist() { return Switch(kAssist, false); }
void SetFullscreen(bool on) {
  SetSwitch(kFullscreen, on);
  engine::render::Application::RequestFullscreen(on);
}
void SetReducedMotion(bool on) { SetSwitch(kReducedMotion, on); }
void SetHoldFree(bool on) { SetSwitch(kHoldFree, on); }
void SetColourAssist(bool on) { SetSwitch(kColourAssist, on); }
void SetVibration(bool on) { SetSwitch(kVibration, on); }
void SetAssist(bool on) { SetSwitch(kAssist, on); }

int TextSize() {
  const int v = shell::HasSettingsKey(kTextSize) ? shell::GetSettingsInt(kTextSize, 100) : 100;
  for (int size : kTextSizes)
    if (v == size) return v;
  return 100;
}
void SetTextSize(int percent) {
  shell::SetSettingsInt(kTextSize, percent);
  // Has to follow the store call, since the size is read back through TextSize: 110 would be
  // stored but applied as 100.
  ApplyTextSize();
}
// The renderer takes a factor, so 125 percent becomes 1.25.
void ApplyTextSize() { engine::render::SetUiTextScale(static_cast<float>(TextSize()) / 100.0f); }

int PanelFamily() {
  if (!shell::HasSettingsKey(kPanelFamily)) return -1;
  const int v = shell::GetSettingsInt(kPanelFamily, -1);
  return v >= 0 ? v : -1;
}
void SetPanelFamily(int family) { shell::SetSettingsInt(kPanelFamily, family); }

}  // namespace player_options
