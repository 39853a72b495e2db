#pragma once
// The shortest round-trip text of a float without std::to_chars, for standard libraries
// that lack its floating-point overloads (emscripten's libc++). Gives exactly the text of
// std::to_chars(first, last, value): the fewest significant digits that read back as the
// same value (the nearest such digits when several do), in fixed notation unless
// scientific ("1e+05") is shorter; "inf", "-inf", "nan", "-nan", "-0". The Fixed forms
// give std::to_chars(first, last, value, std::chars_format::fixed): the same digits, never
// an exponent.
#include <string>

namespace engine::text {

std::string ShortestFloatPortable(double v);
std::string ShortestFloatPortable(float v);
std::string ShortestFixedPortable(double v);
std::string ShortestFixedPortable(float v);

}  // namespace engine::text
