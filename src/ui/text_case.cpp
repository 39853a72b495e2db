/*
 * Changes case by a round trip: UTF-8 is decoded to code points, each is mapped on its own, and
 * the result is encoded again. The mapping tries single exceptions first, then the alternating
 * blocks, then the shifted ones, and leaves a code point that none of them claims as it is. One
 * code point always gives one code point, so ß stays ß in capitals.
 */
#include "ui/text_case.h"

#include <algorithm>
#include <cctype>

namespace text_case {

namespace {

bool DottedI(const std::string& code) { return code == "tr" || code == "az"; }

// A block where capital and small letters alternate: `upperEven` when the capitals sit at
// even code points.
struct Alternating {
  char32_t first, last;
  bool upperEven;
};
// The gaps between the runs hold letters that break the alternation, such as İ, ı and Ÿ. From
// 0x139 the capitals are odd, so 0x13A goes up to 0x139.
constexpr Alternating kAlternating[] = {
    {0x100, 0x12F, true}, {0x132, 0x137, true}, {0x139, 0x148, false}, {0x14A, 0x177, true}, {0x179, 0x17E, false}};

// Blocks of capitals whose small letters sit `offset` above them.
struct Shifted {
  char32_t first, last;  // the capitals
  char32_t offset;
};
// Neither the capital ranges nor the small ones overlap, so the row order is free. Έ 0x388 + 0x25
// is έ 0x3AD.
constexpr Shifted kShifted[] = {
    {0xC0, 0xDE, 0x20},    // Latin-1 (× excepted below)
    {0x391, 0x3A9, 0x20},  // Greek
    {0x388, 0x38A, 0x25},  // Έ Ή Ί
    {0x38E, 0x38F, 0x3F},  // Ύ Ώ
    {0x410, 0x42F, 0x20},  // Cyrillic
    {0x400, 0x40F, 0x50},  // Ѐ..Џ
};

char32_t UpperOf(char32_t c, bool dottedI) {
  if (c < 0x80) return dottedI && c == U'i' ? U'İ' : static_cast<char32_t>(std::toupper(static_cast<int>(c)));
  if (c == U'ı') return U'I';
  if (c == U'ÿ') return U'Ÿ';
  // Σ has two small forms; by the Greek offset ς would land on 0x3A2, which is no letter.
  if (c == U'ς') return U'Σ';
  if (c == U'ά') return U'Ά';
  if (c == U'ό') return U'Ό';
  // ÷ lies among the small Latin-1 letters and would turn into ×.
  if (c == U'÷') return c;
  for (const Alternating& a : kAlternating)
    if (c >= a.first && c <= a.last && ((c % 2 == 0) != a.upperEven)) return c - 1;
  for (const Shifted& s : kShifted)
    if (c >= s.first + s.offset && c <= s.last + s.offset) return c - s.offset;
  return c;
}

char32_t LowerOf(char32_t c, bool dottedI) {
  if (c < 0x80) return dottedI && c == U'I' ? U'ı' : static_cast<char32_t>(std::tolower(static_cast<int>(c)));
  if (c == U'İ') return U'i';
  if (c == U'Ÿ') return U'ÿ';
  if (c == U'Ά') return U'ά';
  if (c == U'Ό') return U'ό';
  if (c == U'×' || c == 0x3A2) return c;
  for (const Alternating& a : kAlternating)
    if (c >= a.first && c <= a.last && ((c % 2 == 0) == a.upperEven)) return c + 1;
  for (const Shifted& s : kShifted)
    if (c >= s.first && c <= s.last) return c + s.offset;
  return c;
}

}  // namespace

std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    // A stray continuation byte, or the lead of a sequence that the text's end cuts off, becomes
    // one code point of the byte's value.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    // The mask keeps the lead byte's payload: € is E2 82 AC, so 0x2 grows to 0x82, then to 0x20AC.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string Encode(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

std::string Upper(const std::string& text, const std::string& code) {
  std::u32string s = Decode(text);
  const bool dotted = DottedI(code);
  for (char32_t& c : s) c = UpperOf(c, dotted);
  return Encode(s);
}

std::string Lower(const std::string& text, const std::string& code) {
  std::u32string s = Decode(text);
  const bool dotted = DottedI(code);
  for (char32_t& c : s) c = LowerOf(c, dotted);
  return Encode(s);
}

// Tests whole blocks, not the case tables, so ß counts although it gets no capital here.
bool HasLetter(const std::string& text) {
  const std::u32string s = Decode(text);
  return std::any_of(s.begin(), s.end(), [](char32_t c) {
    return (c < 0x80 && std::isalpha(static_cast<int>(c))) || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||
           (c >= 0x370 && c <= 0x4FF);
  });
}

}  // namespace text_case
