// The portable shortest-float text must be the text std::to_chars gives, so the browser
// build (whose libc++ has no floating-point to_chars) logs exactly what the desktop logs.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/runtime/shortest_float.h"

namespace {

template <class T, class... Format>
std::string Reference(T v, Format... format) {
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, v, format...);
  return std::string(buf, r.ptr);
}

template <class T, class Bits>
T FromBits(Bits b) {
  T v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Values where shortest printing goes wrong: both ends of every binade (the lower gap at
// a power of two is half the upper one), the integers where fixed and scientific trade
// places, subnormals, the limits, and decimal fractions.
template <class T>
std::vector<T> Edges() {
  using L = std::numeric_limits<T>;
  std::vector<T> v = {0,          -T(0),      1,          -1,         T(0.1),    T(0.2),       T(0.3),
                      T(1) / 3,   T(2) / 3,   T(0.5),     T(1.5),     T(100),    T(1e5),       T(123456),
                      T(1e7),     T(9.5e6),   T(16777216), T(1e21),    T(1e22),   T(1e23),     L::min(),
                      L::max(),   L::lowest(), L::denorm_min(), L::epsilon(), T(1e-30),
                      T(299792458), T(3.14159265358979), T(2.5e-5), T(0.001), T(1234.5678)};
  for (int e = L::min_exponent - L::digits - 1; e <= L::max_exponent; ++e) {
    const T p = std::ldexp(T(1), e);
    if (p == 0 || std::isinf(p)) continue;
    for (T x : {p, std::nextafter(p, T(0)), std::nextafter(p, L::infinity())}) v.push_back(x);
  }
  for (int e = -45; e <= 38; ++e) {
    const T p = static_cast<T>(std::pow(10.0, e));
    if (p == 0 || std::isinf(p)) continue;
    for (T x : {p, std::nextafter(p, T(0)), std::nextafter(p, L::infinity())}) v.push_back(x);
  }
  for (int i = 0; i < 3000; ++i) v.push_back(static_cast<T>(i) / 100);
  return v;
}

template <class T, class Bits>
void ExpectSameTextAsToChars(int randomCount) {
  std::vector<T> values = Edges<T>();
  std::mt19937_64 rng(12345);
  for (int i = 0; i < randomCount; ++i) {
    // Uniform bit patterns cover every exponent, subnormals included; every eighth one is
    // a small subnormal on purpose.
    Bits b = static_cast<Bits>(rng());
    if (i % 8 == 0) b &= (Bits(1) << (sizeof(Bits) * 8 - 1)) | ((Bits(1) << 20) - 1);
    const T v = FromBits<T>(b);
    if (!std::isnan(v)) values.push_back(v);
  }
  const size_t count = values.size();
  for (size_t i = 0; i < count; ++i)
    if (!std::signbit(values[i])) values.push_back(-values[i]);
  int mismatches = 0;
  auto compare = [&](const std::string& want, const std::string& got, const char* form) {
    if (got != want && ++mismatches <= 20)
      ADD_FAILURE() << form << ": to_chars \"" << want << "\", portable \"" << got << "\"";
  };
  for (T v : values) {
    compare(Reference(v), engine::text::ShortestFloatPortable(v), "shortest");
    compare(Reference(v, std::chars_format::fixed), engine::text::ShortestFixedPortable(v), "fixed");
  }
  EXPECT_EQ(mismatches, 0) << "of " << values.size() << " values";
}

}  // namespace

TEST(ShortestFloatPortable, FloatsMatchToChars) { ExpectSameTextAsToChars<float, uint32_t>(150000); }

TEST(ShortestFloatPortable, DoublesMatchToChars) { ExpectSameTextAsToChars<double, uint64_t>(60000); }

TEST(ShortestFloatPortable, SpecialValues) {
  using engine::text::ShortestFloatPortable;
  EXPECT_EQ(ShortestFloatPortable(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(ShortestFloatPortable(-std::numeric_limits<double>::infinity()), "-inf");
  EXPECT_EQ(ShortestFloatPortable(std::numeric_limits<double>::quiet_NaN()), Reference(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_EQ(ShortestFloatPortable(-0.0f), "-0");
  EXPECT_EQ(ShortestFloatPortable(1e5), "1e+05");
  EXPECT_EQ(ShortestFloatPortable(0.1f), "0.1");
  EXPECT_EQ(engine::text::ShortestFixedPortable(1e5f), "100000");
  EXPECT_EQ(engine::text::ShortestFixedPortable(2.5e-5f), "0.000025");
}
