#pragma once
// The runner character's procedural body: a few boxes and capsules on pivots, and the
// animation controller whose clips pose them (idle, run, fail, push).
namespace engine {
class GameObject;
}

namespace gameplay::templates {

// How much the modelled body is scaled up: about 6.7 units tall, a little under a laid domino.
inline constexpr float kRunnerBodyScale = 1.3f;

// Adds the body parts under `root` and the animation controller on it.
void BuildRunnerBody(engine::GameObject& root);

}  // namespace gameplay::templates
