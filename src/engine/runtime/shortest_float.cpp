#include "engine/runtime/shortest_float.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine::text {

namespace {

double ReadBack(const char* s, double) { return std::strtod(s, nullptr); }
float ReadBack(const char* s, float) { return std::strtof(s, nullptr); }

// Decimal digits d (no sign, no point) with d[0] at 10^exp.
struct Decimal {
  std::string digits;
  int exp = 0;
};

// "d.ddde+XX" parsed into digits and exponent.
Decimal FromScientific(const char* s) {
  Decimal d;
  const char* p = s;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits += *p;
  if (*p == 'e') d.exp = std::atoi(p + 1);
  return d;
}

std::string ToScientific(const Decimal& d) {
  std::string s(1, d.digits[0]);
  if (d.digits.size() > 1) s += "." + d.digits.substr(1);
  char e[16];
  std::snprintf(e, sizeof e, "e%c%02d", d.exp < 0 ? '-' : '+', std::abs(d.exp));
  return s + e;
}

// Adds `delta` (+1 or -1) to the last digit; false when that changes the digit count.
bool Step(Decimal& d, int delta) {
  std::string& s = d.digits;
  int i = static_cast<int>(s.size()) - 1;
  if (delta > 0) {
    while (i >= 0 && s[i] == '9') s[i--] = '0';
    if (i < 0) return false;
    ++s[i];
  } else {
    while (i >= 0 && s[i] == '0') s[i--] = '9';
    if (i < 0 || (i == 0 && s[0] == '1' && s.size() > 1)) return false;
    --s[i];
  }
  return true;
}

template <class T>
bool RoundTrips(const Decimal& d, T v) {
  return ReadBack(ToScientific(d).c_str(), v) == v;
}

template <class T>
std::string Shortest(T v, bool fixedOnly) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  const std::string sign = std::signbit(v) ? "-" : "";
  if (v == 0) return sign + "0";
  const T a = std::fabs(v);
  constexpr int kMaxDigits = sizeof(T) == 4 ? 9 : 17;  // always enough to round-trip
  Decimal best;
  for (int n = 1; n <= kMaxDigits; ++n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", n - 1, static_cast<double>(a));
    Decimal d = FromScientific(buf);
    if (RoundTrips(d, a)) {
      best = d;
      break;
    }
    // The nearest n digits can miss where the gap below a power of two is half the gap
    // above it; a neighbour on the wide side may still read back.
    bool found = false;
    for (int delta : {1, -1}) {
      Decimal e = d;
      if (Step(e, delta) && RoundTrips(e, a)) {
        best = e;
        found = true;
        break;
      }
    }
    if (found) break;
  }
  // Drop the trailing zeros a neighbour step can leave.
  while (best.digits.size() > 1 && best.digits.back() == '0') best.digits.pop_back();

  const std::string sci = ToScientific(best);
  const int n = static_cast<int>(best.digits.size());
  std::string fixed;
  if (best.exp >= n - 1) {
    // An integer: every digit is printed exactly (as long as the shortest form, and closer).
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(a));
    fixed = buf;
  } else if (best.exp >= 0) {
    fixed = best.digits.substr(0, best.exp + 1) + "." + best.digits.substr(best.exp + 1);
  } else {
    fixed = "0." + std::string(-best.exp - 1, '0') + best.digits;
  }
  return sign + (fixedOnly || fixed.size() <= sci.size() ? fixed : sci);
}

}  // namespace

std::string ShortestFloatPortable(double v) { return Shortest(v, false); }
std::string ShortestFloatPortable(float v) { return Shortest(v, false); }
std::string ShortestFixedPortable(double v) { return Shortest(v, true); }
std::string ShortestFixedPortable(float v) { return Shortest(v, true); }

}  // namespace engine::text
