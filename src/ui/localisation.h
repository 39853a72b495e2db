#pragma once
// The languages the game speaks and its texts in each. Texts are written in English where the
// screens are built; a table per language gives each its translation, and the Localiser puts
// the player's language on every text on screen (a number inside a text, "Level 12", is kept).
// Texts the rules fix are not in the tables and stay as written: log lines, keys, tags and
// the gates' own labels ("Pınk").
#include <string>
#include <vector>


namespace localisation {

enum class Language { English = 0, Turkish = 1 };
inline constexpr Language kLanguages[] = {Language::English, Language::Turkish};

const char* Code(Language language);  // "en", "tr"
const char* Name(Language language);  // in the language itself: "English", "Türkçe"
// "tr", "tr_TR", "tr_TR.UTF-8", "en_GB@euro" (any case); false for anything else.
bool ParseLocale(const std::string& locale, Language& out);
// The system's language from LC_ALL, then LC_MESSAGES, then LANG (the first one set decides);
// English when none names a language the game has.
Language SystemLanguage();

// The language in use: the player's stored choice ("language"), else the command line's
// (--lang), else the system's.
Language Current();
// --lang: used when the player stored no choice. Empty: none.
void SetCommandLineLanguage(const std::string& code);
// The player's choice on the settings screen; -1 goes back to the system's language.
void SetStoredLanguage(int language);
int StoredLanguage();  // -1 when none

// `text` (English, or any language's translation) in `language`: numbers are carried over,
// capitals stay capitals. Returns false, leaving `out` as `text`, when no table entry matches.
bool Translate(const std::string& text, Language language, std::string& out);
// Whether `text` holds a letter (a word to translate); shapes, digits and signs do not.
bool HasWords(const std::string& text);
// Every English text of the tables (numbers written as "{n}").
std::vector<std::string> Sources();
// Upper case with the language's rules (Turkish: i -> İ, ı -> I).
std::string Upper(const std::string& text, Language language);

}  // namespace localisation

