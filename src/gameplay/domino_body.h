#pragma once
// The domino's physical make-up, shared by the game's domino template, the chain tests and
// the benchmarks, so that what is tuned here is what the game topples.
#include "engine/runtime/game_object.h"
#include "engine/runtime/math.h"
#include "engine/physics/physics_world.h"

namespace engine {
class Rigidbody;
}  // namespace engine

namespace gameplay {

using engine::Vec3;

// Box of the domino template before the laid scale (2, 1.5, 2): a laid domino is 3 wide,
// 7.5 tall and 1.5 thick, its local z (forward) being the thin side it falls over.
inline constexpr Vec3 kDominoSize{1.5f, 5.0f, 0.75f};
inline constexpr Vec3 kDominoLaidScale{2.0f, 1.5f, 2.0f};
// The box sits on the object's origin, so a domino placed at ground height stands on it.
inline constexpr Vec3 kDominoCenter{0.0f, kDominoSize.y * 0.5f, 0.0f};
// Distance between laid dominoes along the path.
inline constexpr float kDominoSpacing = 5.0f;
// With this mass the finish's push (Domino::pushForce, a torque of 10000 for one 0.02 s step,
// about the domino's centre) starts the last domino at about 4 rad/s. Lighter dominoes are kicked off their feet
// and land short of their neighbour; heavier ones start the wave too slowly.
inline constexpr float kDominoMass = 10.0f;
// Slippery faces let a leaning domino slide down its neighbour instead of holding it up.
inline constexpr float kDominoFriction = 0.3f;
inline constexpr float kDominoBounciness = 0.0f;
// The floor under the dominoes grips (surfaces multiply their friction: 0.9 against a
// domino), so a pushed domino pivots on its edge instead of sliding out from under itself.
inline constexpr float kGroundFriction = 3.0f;
// Gravity for the level scene. A Domino is frozen 1 s after it tips; under 9.81 a
// 7.5 unit domino takes about that long to fall, and the wave dies after a few dominoes.
// Under 40 a domino falls in about a third of a second and the wave runs at about 4.2
// dominoes (21 units) per second.
inline constexpr float kDominoGravity = 40.0f;

// World settings the chain was tuned with (gravity above, one Bullet step per fixed step).
engine::PhysicsSettings DominoWorldSettings();

// Adds the domino's box collider and its rigid body, kinematic and without gravity (laid
// and stacked dominoes stay put until the finish switches them to dynamic with gravity).
engine::Rigidbody& AddDominoBody(engine::GameObject& go);

}  // namespace gameplay
