#pragma once
// The player's window: opened where it was left, at its last size, fullscreen when the
// player chose it; a move or resize is kept in the player's options once it settles.
#include "engine/render/app.h"

namespace topple {

// Fills `run.window` from the player's options and starts keeping its place. Capture runs
// (`capture`: a frame count or a screenshot) keep the default size so their pictures repeat.
void UsePlayerWindow(engine::render::RunOptions& run, bool capture);
// Stops keeping the window's place (after the window closed).
void ForgetPlayerWindow();

}  // namespace topple
