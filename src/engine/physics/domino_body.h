#pragma once
// The domino's physical make-up, shared by the game's domino template, the chain tests and
// the benchmarks, so that what is tuned here is what the game topples.
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Rigidbody;
class BoxCollider;
}  // namespace engine

namespace engine::physics {

// Box of the domino template before the laid scale (2, 1.5, 2): a laid domino is 3 wide,
// 7.5 tall and 1.5 thick, its local z (forward) being the thin side it falls over.
inline constexpr Vec3 kDominoSize{1.5f, 5.0f, 0.75f};
inline constexpr Vec3 kDominoLaidScale{2.0f, 1.5f, 2.0f};
// The box sits on the object's origin, so a domino placed at ground height stands on it.
inline constexpr Vec3 kDominoCenter{0.0f, kDominoSize.y * 0.5f, 0.0f};
// Distance between laid dominoes along the path.
inline constexpr float kDominoSpacing = 5.0f;
// With this mass the game's push (a torque of 10000 for one 0.02 s step) starts the last
// domino at about 4 rad/s, a firm shove that does not fling it.
inline constexpr float kDominoMass = 10.0f;
inline constexpr float kDominoFriction = 0.5f;
inline constexpr float kDominoBounciness = 0.0f;
// Friction for the ground the dominoes stand on (surfaces multiply theirs).
inline constexpr float kGroundFriction = 0.8f;

// Adds the domino's box collider and its rigid body, kinematic and without gravity (laid
// and stacked dominoes stay put until the finish switches them to dynamic with gravity).
Rigidbody& AddDominoBody(GameObject& go);

}  // namespace engine::physics
