#pragma once
// Space conventions, in one place: left-handed, x right, y up, z forward.
// Angles are degrees at the API. Euler (x, y, z) applies z first, then x, then y
// (yaw outermost); Euler angles read back in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // glm::quat(w, x, y, z)
using Mat4 = glm::mat4;

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

// Rotation of `degrees` about `axis` (positive is clockwise looking along +axis, as in a
// left-handed frame: a yaw of +90 turns forward into right).
Quat AngleAxis(float degrees, Vec3 axis);
// Euler angles in degrees (z, then x, then y) to a rotation.
Quat EulerToQuat(Vec3 eulerDegrees);
// A rotation back to Euler degrees, each in [0, 360).
Vec3 QuatToEuler(Quat q);
// QuatToEuler(q).x alone, to the same bits, without the other two angles' work.
float QuatToEulerX(Quat q);
// Wraps an angle into [0, 360).
float WrapAngle(float degrees);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = kUp);
// Signed smallest difference b - a in degrees, in (-180, 180].
float DeltaAngle(float a, float b);

// An RGBA colour with float channels in [0, 1].
struct Color {
  float r = 0, g = 0, b = 0, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  Vec4 ToVec4() const { return {r, g, b, a}; }
  static Color Lerp(Color a, Color b, float t);
  // "RGBA(1.000, 0.000, 0.000, 1.000)"
  std::string ToString() const;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace engine
