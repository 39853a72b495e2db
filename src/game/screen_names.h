#pragma once
// Names what the window shows each frame ("menu", "play", "pause", ...) for the run's
// statistics and the frame loop: the main menu, whose only motion is the idle runner, is
// drawn at 30 frames a second.
#include <functional>

#include "engine/render/renderer.h"

struct ShellScene;

namespace topple {

// A hook for RunOptions::beforeFrame that sets Application::SetScreen from the game's state
// and the menu screens open over it.
std::function<void(engine::render::Renderer&)> NameScreens(const ShellScene& shell);

}  // namespace topple
