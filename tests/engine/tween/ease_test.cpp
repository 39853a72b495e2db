// Easing curves against Penner's published formulas, evaluated in double precision in their
// original (t, b, c, d) form, with tweeny as a second, independent oracle where it is right.
#include <gtest/gtest.h>
#include <tweeny/tweeny.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/tween/ease.h"

using engine::tween::Ease;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Penner's equations, transcribed from the (t, b, c, d) originals with b = 0, c = 1, d = 1.
double PennerBounceOut(double t, double b, double c, double d) {
  // The division by d is stored back in t, so the tests below work on normalised time. 7.5625 is
  // 2.75 squared, so this first arc reaches exactly c at t = 1/2.75.
  if ((t /= d) < (1 / 2.75)) return c * (7.5625 * t * t) + b;
  // Each later arc is the same parabola moved to its own centre and raised so that it meets its
  // neighbours at c. For t = 0.5 the shifted time is about -0.04545, and the result is 0.015625 +
  // 0.75 = 0.765625.
  if (t < (2 / 2.75)) { t -= (1.5 / 2.75); return c * (7.5625 * t * t + .75) + b; }
  if (t < (2.5 / 2.75)) { t -= (2.25 / 2.75); return c * (7.5625 * t * t + .9375) + b; }
  // The last arc is centred on 2.625/2.75 and ends at t = 1, where 0.015625 + 0.984375 gives
  // exactly 1.
  t -= (2.625 / 2.75);
  return c * (7.5625 * t * t + .984375) + b;
}
// The out curve turned around in time and value. The inner call gets a start of 0 and b is added
// once at the end; at t = 0.5 this gives 1 - 0.765625 = 0.234375.
double PennerBounceIn(double t, double b, double c, double d) { return c - PennerBounceOut(d - t, 0, c, d) + b; }

// Reference value of curve e at time t in 0..1. Many cases overwrite t while testing it, so the
// order of the statements in a case matters.
double Penner(Ease e, double t) {
  const double b = 0, c = 1, d = 1;
  // s is the overshoot of the Back curves, and the Elastic cases overwrite it with a phase shift.
  // p is set in those cases before it is used as a divisor.
  double s = 1.70158, p = 0, a = c;
  switch (e) {
    case Ease::Linear: return c * t / d + b;
    case Ease::InSine: return -c * std::cos(t / d * (kPi / 2)) + c + b;
    case Ease::OutSine: return c * std::sin(t / d * (kPi / 2)) + b;
    case Ease::InOutSine: return -c / 2 * (std::cos(kPi * t / d) - 1) + b;
    case Ease::InQuad: t /= d; return c * t * t + b;
    case Ease::OutQuad: t /= d; return -c * t * (t - 2) + b;
    case Ease::InOutQuad:
      // Dividing by half the duration stretches t to 0..2, with the two halves meeting at 1. For t
      // = 0.75 it becomes 1.5, then 0.5 after the decrement, and the result is 0.875.
      if ((t /= d / 2) < 1) return c / 2 * t * t + b;
      --t;
      return -c / 2 * (t * (t - 2) - 1) + b;
    case Ease::InCubic: t /= d; return c * t * t * t + b;
    case Ease::OutCubic: t = t / d - 1; return c * (t * t * t + 1) + b;
    case Ease::InOutCubic:
      if ((t /= d / 2) < 1) return c / 2 * t * t * t + b;
      // Moves the second half to -1..0 so that it ends at rest: t = 0.75 becomes 1.5, then -0.5,
      // which gives (-0.125 + 2) / 2 = 0.9375.
      t -= 2;
      return c / 2 * (t * t * t + 2) + b;
    case Ease::InQuart: t /= d; return c * t * t * t * t + b;
    // An even power loses the sign of the shifted time, so the quartic is negated where the cubic
    // and quintic are not.
    case Ease::OutQuart: t = t / d - 1; return -c * (t * t * t * t - 1) + b;
    case Ease::InOutQuart:
      if ((t /= d / 2) < 1) return c / 2 * t * t * t * t + b;
      t -= 2;
      return -c / 2 * (t * t * t * t - 2) + b;
    case Ease::InQuint: t /= d; return c * t * t * t * t * t + b;
    case Ease::OutQuint: t = t / d - 1; return c * (t * t * t * t * t + 1) + b;
    case Ease::InOutQuint:
      if ((t /= d / 2) < 1) return c / 2 * t * t * t * t * t + b;
      t -= 2;
      return c / 2 * (t * t * t * t * t + 2) + b;
    // The power is still 2^-10, about 0.001, at t = 0, so the start has to be returned separately.
    // OutExpo has the same gap at its end.
    case Ease::InExpo: return (t == 0) ? b : c * std::pow(2, 10 * (t / d - 1)) + b;
    case Ease::OutExpo: return (t == d) ? b + c : c * (-std::pow(2, -10 * t / d) + 1) + b;
    case Ease::InOutExpo:
      if (t == 0) return b;
      if (t == d) return b + c;
      if ((t /= d / 2) < 1) return c / 2 * std::pow(2, 10 * (t - 1)) + b;
      return c / 2 * (-std::pow(2, -10 * --t) + 2) + b;
    case Ease::InCirc: t /= d; return -c * (std::sqrt(1 - t * t) - 1) + b;
    case Ease::OutCirc: t = t / d - 1; return c * std::sqrt(1 - t * t) + b;
    case Ease::InOutCirc:
      if ((t /= d / 2) < 1) return -c / 2 * (std::sqrt(1 - t * t) - 1) + b;
      t -= 2;
      return c / 2 * (std::sqrt(1 - t * t) + 1) + b;
    case Ease::InBack: t /= d; return c * t * t * ((s + 1) * t - s) + b;
    case Ease::OutBack: t = t / d - 1; return c * (t * t * ((s + 1) * t + s) + 1) + b;
    case Ease::InOutBack:
      // Scaled once ahead of the branch, because both halves must use the same overshoot to mirror
      // each other.
      s *= 1.525;
      if ((t /= d / 2) < 1) return c / 2 * (t * t * ((s + 1) * t - s)) + b;
      t -= 2;
      return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b;
    case Ease::InElastic:
      if (t == 0) return b;
      // The test also normalises t for the lines after it.
      if ((t /= d) == 1) return b + c;
      p = d * .3;
      // A quarter period puts the sine at -1 when the shifted time is 0, so the negated product
      // arrives at exactly 1.
      s = p / 4;  // a == c
      t -= 1;
      return -(a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
    case Ease::OutElastic:
      if (t == 0) return b;
      if ((t /= d) == 1) return b + c;
      p = d * .3;
      s = p / 4;
      return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) + c + b;
    case Ease::InOutElastic:
      if (t == 0) return b;
      // Time runs to 2 here, so the end is compared with 2 and not with 1.
      if ((t /= d / 2) == 2) return b + c;
      p = d * (.3 * 1.5);
      s = p / 4;
      if (t < 1) {
        t -= 1;
        return -.5 * (a * std::pow(2, 10 * t) * std::sin((t * d - s) * (2 * kPi) / p)) + b;
      }
      // Both halves shift by 1, so the exponent is 0 at the join: the growing half arrives at 0.5
      // and the decaying half leaves from -0.5 + 1 = 0.5.
      t -= 1;
      return a * std::pow(2, -10 * t) * std::sin((t * d - s) * (2 * kPi) / p) * .5 + c + b;
    case Ease::InBounce: return PennerBounceIn(t, b, c, d);
    case Ease::OutBounce: return PennerBounceOut(t, b, c, d);
    case Ease::InOutBounce:
      // Each half plays a full bounce at double speed and half height: t = 0.25 gives 0.234375 /
      // 2, and t = 0.75 gives 0.765625 / 2 + 0.5.
      if (t < d / 2) return PennerBounceIn(t * 2, 0, c, d) * .5 + b;
      return PennerBounceOut(t * 2 - d, 0, c, d) * .5 + c * .5 + b;
  }
  // Reached by a value without a case. A curve added to the enum but not here fails at t = 1,
  // where the engine cannot match this 0 and also return the required 1.
  return 0;
}

// Holds both exact ends, the join at 0.5 with points on either side of it, and at least two points
// inside each of the four bounce arcs.
const double kTimes[] = {0, 0.05, 0.1, 0.2, 0.25, 0.3, 1.0 / 3, 0.4, 0.45, 0.5, 0.55, 0.6, 0.7, 0.75, 0.8, 0.9, 0.95, 0.99, 1};

// The parameter is an int because testing::Range counts with it; the test casts it back to Ease.
class EaseCurve : public testing::TestWithParam<int> {};

TEST_P(EaseCurve, MatchesPennerInDoublePrecisionAndIsExactAtBothEnds) {
  const Ease e = static_cast<Ease>(GetParam());
  SCOPED_TRACE(engine::tween::EaseName(e));
  for (double t : kTimes) {
    // The reference takes the double and the engine the nearest float, so that rounding of the
    // input counts against the tolerance too.
    const double want = Penner(e, t);
    const float got = engine::tween::Evaluate(e, static_cast<float>(t));
    // Float evaluation of the same curve: a few ulps of the curve's magnitude (elastic and
    // expo go through exp2/sin of arguments up to ~40).
    EXPECT_NEAR(got, want, 4e-6) << "t = " << t;
  }
  // Exact equality, since a tween must land on its end value without residue. Times outside 0..1
  // are clamped, even for curves that overshoot inside the range.
  EXPECT_EQ(engine::tween::Evaluate(e, 0.0f), 0.0f);
  EXPECT_EQ(engine::tween::Evaluate(e, 1.0f), 1.0f);
  EXPECT_EQ(engine::tween::Evaluate(e, -0.5f), 0.0f);
  EXPECT_EQ(engine::tween::Evaluate(e, 1.5f), 1.0f);
  // Names round-trip (level data names eases).
  EXPECT_EQ(engine::tween::ParseEase(engine::tween::EaseName(e)), e);
}

// The range excludes its upper bound, so the enum values must run from 0 to kEaseCount - 1 without
// gaps.
INSTANTIATE_TEST_SUITE_P(AllCurves, EaseCurve, testing::Range(0, engine::tween::kEaseCount),
                         [](const testing::TestParamInfo<int>& i) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs unique names, which binds what EaseName may return.
                           return std::string(engine::tween::EaseName(static_cast<Ease>(i.param)));
                         });

// tweeny agrees in the interior wherever it implements the same curve (its Expo end points
// and its Bounce with a non-zero start are known to be wrong, so they are left out).
TEST(EaseCurve, AgreesWithTweenyInTheInterior) {
  using F = std::function<float(float)>;
  struct Case {
    Ease ease;
    F tweeny;
  };
  using te = tweeny::easing;
  // Every call runs from 0 to 1, so tweeny's result is the eased fraction itself. The Expo curves,
  // InBounce and InOutBounce are absent and rest on the Penner comparison alone.
  const std::vector<Case> cases = {
      {Ease::Linear, [](float p) { return te::linear.run(p, 0.0f, 1.0f); }},
      {Ease::InQuad, [](float p) { return te::quadraticIn.run(p, 0.0f, 1.0f); }},
      {Ease::OutQuad, [](float p) { return te::quadraticOut.run(p, 0.0f, 1.0f); }},
      {Ease::InOutQuad, [](float p) { return te::quadraticInOut.run(p, 0.0f, 1.0f); }},
      {Ease::InCubic, [](float p) { return te::cubicIn.run(p, 0.0f, 1.0f); }},
      {Ease::OutCubic, [](float p) { return te::cubicOut.run(p, 0.0f, 1.0f); }},
      {Ease::InOutCubic, [](float p) { return te::cubicInOut.run(p, 0.0f, 1.0f); }},
      {Ease::InQuart, [](float p) { return te::quarticIn.run(p, 0.0f, 1.0f); }},
      {Ease::OutQuart, [](float p) { return te::quarticOut.run(p, 0.0f, 1.0f); }},
      {Ease::InOutQuart, [](float p) { return te::quarticInOut.run(p, 0.0f, 1.0f); }},
      {Ease::InQuint, [](float p) { return te::quinticIn.run(p, 0.0f, 1.0f); }},
      {Ease::OutQuint, [](float p) { return te::quinticOut.run(p, 0.0f, 1.0f); }},
      {Ease::InOutQuint, [](float p) { return te::quinticInOut.run(p, 0.0f, 1.0f); }},
      {Ease::InSine, [](float p) { return te::sinusoidalIn.run(p, 0.0f, 1.0f); }},
      {Ease::OutSine, [](float p) { return te::sinusoidalOut.run(p, 0.0f, 1.0f); }},
      {Ease::InOutSine, [](float p) { return te::sinusoidalInOut.run(p, 0.0f, 1.0f); }},
      {Ease::InCirc, [](float p) { return te::circularIn.run(p, 0.0f, 1.0f); }},
      {Ease::OutCirc, [](float p) { return te::circularOut.run(p, 0.0f, 1.0f); }},
      {Ease::InOutCirc, [](float p) { return te::circularInOut.run(p, 0.0f, 1.0f); }},
      {Ease::InBack, [](float p) { return te::backIn.run(p, 0.0f, 1.0f); }},
      {Ease::OutBack, [](float p) { return te::backOut.run(p, 0.0f, 1.0f); }},
      {Ease::InOutBack, [](float p) { return te::backInOut.run(p, 0.0f, 1.0f); }},
      {Ease::OutBounce, [](float p) { return te::bounceOut.run(p, 0.0f, 1.0f); }},
      {Ease::InElastic, [](float p) { return te::elasticIn.run(p, 0.0f, 1.0f); }},
      {Ease::OutElastic, [](float p) { return te::elasticOut.run(p, 0.0f, 1.0f); }},
      {Ease::InOutElastic, [](float p) { return te::elasticInOut.run(p, 0.0f, 1.0f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(engine::tween::EaseName(c.ease));
    for (double t : kTimes) {
      // The ends are already checked exactly for all curves in the parameterised test.
      if (t == 0 || t == 1) continue;
      const float p = static_cast<float>(t);
      EXPECT_NEAR(engine::tween::Evaluate(c.ease, p), c.tweeny(p), 1e-4) << "t = " << t;
    }
  }
}

TEST(EaseCurve, UnknownNameIsRejected) {
  // Matching is case-sensitive: a lower-case spelling gives no value, so a typo in the data can be
  // noticed instead of turning into the default.
  EXPECT_FALSE(engine::tween::ParseEase("outquad").has_value());
  EXPECT_FALSE(engine::tween::ParseEase("").has_value());
  EXPECT_EQ(engine::tween::kDefaultEase, Ease::OutQuad);
}

}  // namespace
