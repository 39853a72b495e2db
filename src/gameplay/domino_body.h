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
// The finish completes a level 0.1 s of game time per laid domino after the tap, so the wave
// is tuned to run at about 10 dominoes (50 units) a game second on any line from 10 to a few
// thousand long, straight or curved. The knobs, and what each does to the wave:
// - gravity sets the pace of every fall: the wave's speed grows with sqrt(g * h);
// - the friction between two dominoes brakes a leaning one sliding down its neighbour, and
//   slows the wave (0.3 runs it a fifth faster than 0.55);
// - the mass only weighs against the finish's push (a torque of Domino::pushForce for one
//   fixed step): at 3 the pushed domino starts at about 14 rad/s and reaches its neighbour
//   at once, so a short line loses little to the start. Below about 2 it is kicked off its
//   feet and lands short of the next one.
inline constexpr float kDominoGravity = 350.0f;
inline constexpr float kDominoMass = 3.0f;
inline constexpr float kDominoFriction = 0.55f;
inline constexpr float kDominoBounciness = 0.0f;
// Surfaces multiply their friction: against a domino the floor grips at 0.9, so a pushed
// domino pivots on its edge instead of sliding out from under itself.
inline constexpr float kGroundFriction = 0.9f / kDominoFriction;
// Bullet steps per fixed step: a domino falls onto the next in about five fixed steps, and
// one Bullet step each lets the contact lag the fall.
inline constexpr int kDominoSubsteps = 2;
// The engine's default spin cap (7 rad/s) would hold back the push and the falls.
inline constexpr float kDominoMaxSpin = 30.0f;

// World settings the chain was tuned with (the gravity and substeps above).
engine::PhysicsSettings DominoWorldSettings();

// Adds the domino's box collider and its rigid body, kinematic and without gravity (laid
// and stacked dominoes stay put until the finish switches them to dynamic with gravity).
engine::Rigidbody& AddDominoBody(engine::GameObject& go);

}  // namespace gameplay
