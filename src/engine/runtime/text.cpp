/*
 * Turns numbers, raw strings and type names into text. Floating-point values go through
 * std::to_chars or, where the library lacks it, the portable routines, chosen at compile time.
 * Printable walks its input byte by byte and lets Utf8Length decide which multi-byte sequences are
 * kept whole. ShortName cuts down what QualifiedName returns, so it relies on '.' being the
 * separator.
 */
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
  // to_chars writes no terminator, so the end of the text comes from r.ptr.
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

namespace {
// The length of the well-formed UTF-8 sequence at s[i] (shortest form, no surrogates, at
// most U+10FFFF), or 0.
size_t Utf8Length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned c = b(i);
  size_t n = 0;
  // Narrowed for some lead bytes: after E0 it starts at A0 to shut out overlong forms, after ED it
  // ends at 9F to shut out surrogates, after F4 it ends at 8F to stay within U+10FFFF.
  unsigned lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
  else if (c >= 0xF0 && c <= 0xF4) n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  // The size test comes first, so a sequence cut off by the end of the view returns 0 before b
  // reads past it.
  if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}
}  // namespace

std::string Printable(std::string_view s, bool keepLines) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c >= 0x20 && c < 0x7F) || (keepLines && c == '\n')) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case 0x1B: out += "\\e"; break;
        default: out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
      }
      ++i;
      continue;
    }
    const size_t n = Utf8Length(s, i);
    // Escapes just this byte and resumes at the next, so a valid character after it survives: the
    // bytes C3 41 give \xc3A.
    if (n == 0) {
      out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
      ++i;
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
      const unsigned char d = static_cast<unsigned char>(s[i + 1]);  // U+0080..U+009F
      out += {'\\', 'u', '0', '0', kHex[d >> 4], kHex[d & 15]};
      i += 2;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string QualifiedName(const std::type_info& t) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; when it fails, the
  // raw type name is used instead.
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
  // For A.B<C.D> the second dot is at depth 1, so cut stays 2 and the result is B<C.D>; with no
  // dot the whole name is returned.
  size_t cut = 0;
  for (size_t i = 0; i < q.size(); ++i) {
    if (q[i] == '<') ++depth;
    else if (q[i] == '>') --depth;
    else if (q[i] == '.' && depth == 0) cut = i + 1;
  }
  return q.substr(cut);
}

}  // namespace engine::text
