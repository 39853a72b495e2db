/*
 * Scans log text once from left to right, either dropping recognised tags or replacing them with
 * terminal escapes. Both paths share one tag parser, and whatever it rejects is copied through as
 * plain text.
 */
#include "engine/runtime/markup.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace engine::markup {

namespace {
struct Tag {
  bool closing = false;
  std::string name;   // "b", "i", "color", ...
  std::string value;  // after '='
  size_t length = 0;  // characters consumed
};

// Fills `tag` from the text at `at`; its fields count only when this returns true.
// "<color=#ff0000>" gives name "color", value "#ff0000", length 15, while "<T>" is refused and
// stays visible.
bool ParseTag(const std::string& s, size_t at, Tag& tag) {
  if (s[at] != '<') return false;
  size_t end = s.find('>', at);
  if (end == std::string::npos) return false;
  std::string inner = s.substr(at + 1, end - at - 1);
  if (inner.empty()) return false;
  tag.closing = inner[0] == '/';
  if (tag.closing) inner.erase(0, 1);
  size_t eq = inner.find('=');
  tag.name = inner.substr(0, eq);
  tag.value = eq == std::string::npos ? "" : inner.substr(eq + 1);
  tag.length = end - at + 1;
  for (const char* known : {"b", "i", "color", "size"})
    if (tag.name == known) return true;
  return false;
}

std::string ColorEscape(const std::string& v) {
  if (v.size() < 7 || v[0] != '#') return "";
  unsigned r = 0, g = 0, b = 0;
  // Reads two hex digits per channel and ignores any alpha: "#ff8000" becomes 255;128;0.
  if (std::sscanf(v.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3) return "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "\033[38;2;%u;%u;%um", r, g, b);
  return buf;
}
}  // namespace

std::string Strip(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    Tag t;
    if (ParseTag(s, i, t)) {
      i += t.length;
      continue;
    }
    out += s[i++];
  }
  return out;
}

std::string ToAnsi(const std::string& s) {
  std::string out;
  int bold = 0;
  std::vector<std::string> colors;
  auto restyle = [&] {
    // ANSI styles add up, so reset first and rebuild from what is still open.
    out += "\033[0m";
    if (bold > 0) out += "\033[1m";
    if (!colors.empty()) out += colors.back();
  };
  for (size_t i = 0; i < s.size();) {
    Tag t;
    if (ParseTag(s, i, t)) {
      i += t.length;
      if (t.name == "b") bold += t.closing ? (bold > 0 ? -1 : 0) : 1;
      if (t.name == "color") {
        if (t.closing) {
          if (!colors.empty()) colors.pop_back();
        } else {
          // An unreadable colour is pushed as an empty string, so its closing tag pops that and
          // not the enclosing colour.
          colors.push_back(ColorEscape(t.value));
        }
      }
      restyle();
      continue;
    }
    out += s[i++];
  }
  // Keeps an unclosed tag from styling later output.
  if (bold > 0 || !colors.empty()) out += "\033[0m";
  return out;
}

}  // namespace engine::markup
