#pragma once
// Letters and case in UTF-8 text, for the languages the game may speak: Latin (with its
// accented and extended letters), Greek and Cyrillic. A language's own rule is keyed by its
// code: Turkish and Azerbaijani pair the dotted and the dotless i ("i" -> "İ", "ı" -> "I").
#include <string>

namespace text_case {

// UTF-8 to code points and back; malformed bytes pass through as they are.
std::u32string Decode(const std::string& text);
std::string Encode(const std::u32string& text);

// Upper and lower case with the rules of the language `code` ("en", "tr", ...).
std::string Upper(const std::string& text, const std::string& code);
std::string Lower(const std::string& text, const std::string& code);

// Whether `text` holds a letter; shapes, digits and signs are not letters.
bool HasLetter(const std::string& text);

}  // namespace text_case
