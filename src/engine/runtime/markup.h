#pragma once
// The log's rich-text markup: <b>..</b>, <i>..</i> and <color=#rrggbb[aa]>..</color>.
#include <string>

namespace engine::markup {

// Removes every tag, keeping the text.
std::string Strip(const std::string& s);
// Bold and 24-bit colour ANSI escapes in place of the tags.
std::string ToAnsi(const std::string& s);

}  // namespace engine::markup
