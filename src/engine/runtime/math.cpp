#include "engine/runtime/math.h"

#include <cmath>
#include <cstdio>

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979323846f / 180.0f;
}

Quat AngleAxis(float degrees, Vec3 axis) { return glm::angleAxis(degrees * kDeg, glm::normalize(axis)); }

Quat EulerToQuat(Vec3 e) {
  // z first, then x, then y: q = qy * qx * qz.
  return AngleAxis(e.y, kUp) * AngleAxis(e.x, kRight) * AngleAxis(e.z, kForward);
}

float WrapAngle(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;
  // Values like -1e-8 would round to 360 after the addition above.
  return r >= 360.0f ? 0.0f : r;
}

namespace {
// sin of the Euler X angle: for R = Ry * Rx * Rz, m[1][2] = -sin(x) (row 1, column 2).
float SinEulerX(const glm::mat3& m) { return std::fmax(-1.0f, std::fmin(1.0f, -m[2][1])); }  // m[col][row]
}  // namespace

float QuatToEulerX(Quat q) { return WrapAngle(std::asin(SinEulerX(glm::mat3_cast(glm::normalize(q)))) / kDeg); }

Vec3 QuatToEuler(Quat q) {
  // For R = Ry * Rx * Rz: m[0][2] = sin(y)cos(x), m[2][2] = cos(y)cos(x),
  // m[1][0] = cos(x)sin(z), m[1][1] = cos(x)cos(z) (row, column).
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));  // m[col][row]
  auto at = [&](int row, int col) { return m[col][row]; };
  float sx = SinEulerX(m);
  float x = std::asin(sx);
  float y, z;
  if (std::fabs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Gimbal lock: fold the roll into the yaw.
    z = 0;
    y = std::atan2(-at(2, 0), at(0, 0));
  }
  return {WrapAngle(x / kDeg), WrapAngle(y / kDeg), WrapAngle(z / kDeg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  float len = glm::length(forward);
  if (len < 1e-6f) return Quat(1, 0, 0, 0);
  Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kRight, f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float DeltaAngle(float a, float b) {
  float d = WrapAngle(b - a);
  return d > 180.0f ? d - 360.0f : d;
}

Color Color::Lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::string Color::ToString() const {
  char buf[80];
  std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", r, g, b, a);
  return buf;
}

}  // namespace engine
