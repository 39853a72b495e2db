#pragma once
// Easing curves: Robert Penner's set, as functions of normalized time t in [0, 1].
// Every curve returns exactly 0 at t <= 0 and exactly 1 at t >= 1; Back and Elastic
// overshoot in between.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace engine::tween {

enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,          // overshoot 1.70158 (scaled by 1.525 for InOut)
  InElastic, OutElastic, InOutElastic,  // period 0.3 (0.45 for InOut), amplitude 1
  InBounce, OutBounce, InOutBounce,
};
inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The layer's default easing for tweens that name none: OutQuad, unless changed with
// SetDefaultEase (reset by ResetEngineStatics). Sequences run their own timeline Linear
// unless given an ease.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
Ease DefaultEase();
// Applies to tweens created afterwards.
void SetDefaultEase(Ease e);

// "OutQuad" and back; nullopt for an unknown name (level and scene data name eases).
const char* EaseName(Ease e);
std::optional<Ease> ParseEase(const std::string& name);

namespace detail {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kBack = 1.70158f;
inline constexpr float kBackInOut = 1.70158f * 1.525f;

inline float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Penner's elastic with amplitude 1 (so the phase shift is period / 4).
inline float InElastic(float t, float period) {
  const float s = period / 4;
  const float u = t - 1;
  return -std::exp2(10 * u) * std::sin((u - s) * (2 * kPi) / period);
}
inline float OutElastic(float t, float period) {
  const float s = period / 4;
  return std::exp2(-10 * t) * std::sin((t - s) * (2 * kPi) / period) + 1;
}

}  // namespace detail

// The eased value of `t` (normalized time). Inline: tweens call it once per update.
inline float Evaluate(Ease e, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  using namespace detail;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: { const float u = 1 - t; return 1 - u * u * u; }
    case Ease::InOutCubic: { const float u = 1 - t; return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u; }
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: { const float u = 1 - t; return 1 - u * u * u * u; }
    case Ease::InOutQuart: { const float u = 1 - t; return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u; }
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: { const float u = 1 - t; return 1 - u * u * u * u * u; }
    case Ease::InOutQuint: {
      const float u = 1 - t;
      return t < 0.5f ? 16 * t * t * t * t * t : 1 - 16 * u * u * u * u * u;
    }
    case Ease::InExpo: return std::exp2(10 * (t - 1));
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo: return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(10 - 20 * t)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: { const float u = t - 1; return std::sqrt(1 - u * u); }
    case Ease::InOutCirc: {
      if (t < 0.5f) return (1 - std::sqrt(1 - 4 * t * t)) / 2;
      const float u = 2 - 2 * t;
      return (std::sqrt(1 - u * u) + 1) / 2;
    }
    case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: { const float u = t - 1; return u * u * ((kBack + 1) * u + kBack) + 1; }
    case Ease::InOutBack: {
      const float u = 2 * t;
      if (u < 1) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
      const float v = u - 2;
      return (v * v * ((kBackInOut + 1) * v + kBackInOut) + 2) / 2;
    }
    case Ease::InElastic: return InElastic(t, 0.3f);
    case Ease::OutElastic: return OutElastic(t, 0.3f);
    case Ease::InOutElastic: {
      const float u = 2 * t;
      return u < 1 ? InElastic(u, 0.45f) / 2 : OutElastic(u - 1, 0.45f) / 2 + 0.5f;
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  return t;
}

}  // namespace engine::tween
