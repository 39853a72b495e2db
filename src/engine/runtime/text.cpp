#include "engine/runtime/text.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <memory>

#include "engine/runtime/shortest_float.h"

namespace engine::text {

// Floating-point to_chars where the standard library has it; the portable path gives the
// same text elsewhere.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
namespace {
template <class T, class... Format>
std::string ToChars(T v, Format... format) {
  char buf[400];  // the longest fixed form of a double (DBL_MAX) has 309 digits
  auto r = std::to_chars(buf, buf + sizeof buf, v, format...);
  return std::string(buf, r.ptr);
}
}  // namespace
std::string Float(double v) { return ToChars(v); }
std::string Float(float v) { return ToChars(v); }
std::string FixedFloat(double v) { return ToChars(v, std::chars_format::fixed); }
std::string FixedFloat(float v) { return ToChars(v, std::chars_format::fixed); }
#else
std::string Float(double v) { return ShortestFloatPortable(v); }
std::string Float(float v) { return ShortestFloatPortable(v); }
std::string FixedFloat(double v) { return ShortestFixedPortable(v); }
std::string FixedFloat(float v) { return ShortestFixedPortable(v); }
#endif

std::string Int(long long v) { return std::to_string(v); }

std::string QualifiedName(const std::type_info& t) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  std::string s = status == 0 && d ? d.get() : t.name();
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == ':' && i + 1 < s.size() && s[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string ShortName(const std::type_info& t) {
  std::string q = QualifiedName(t);
  // The last dotted segment outside template brackets.
  int depth = 0;
  size_t cut = 0;
  for (size_t i = 0; i < q.size(); ++i) {
    if (q[i] == '<') ++depth;
    else if (q[i] == '>') --depth;
    else if (q[i] == '.' && depth == 0) cut = i + 1;
  }
  return q.substr(cut);
}

}  // namespace engine::text
