#pragma once
// A small scene that shows the presentation layer at work: a track ribbon, a line of
// dominoes, world labels, transparent gates, a particle burst, and a UI panel whose button
// topples the line with a sound.
#include <string>

#include "game/cli.h"

namespace engine {
class Scene;
}

namespace topple {

// Fills `scene` with the demo; `assetDir` holds sounds/ (no sound when it is missing).
void BuildWindowDemo(engine::Scene& scene, const std::string& assetDir);

// Runs the demo in a window until it is closed, or for `frames` (writing the
// `screenshotFile` of the last). Without a display it runs headless (and a requested
// screenshot fails). Returns an exit code.
int RunWindowDemo(const Options& options, const std::string& assetDir);

}  // namespace topple
