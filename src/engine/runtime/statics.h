#pragma once
// Every static the engine or the game keeps registers a reset here, so a scene can be torn
// down and built again in the same process (tests, restarts).
#include <functional>

namespace engine {

// Registers a reset; returns true so it can initialise a static (`static bool r = OnReset(...)`).
bool OnResetStatics(std::function<void()> reset);
// Resets time, random, layers, template samples, the input state and every registered static.
void ResetEngineStatics();

}  // namespace engine
