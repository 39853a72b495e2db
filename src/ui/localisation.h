#pragma once
// The languages the game speaks and its texts in each. Texts are written in English where the
// screens are built; a catalogue a language (assets/locales/<code>.json, see ui/catalogue.h)
// gives each its translation, and the Localiser puts the player's language on every text on
// screen (a number inside a text, "Level 12", is kept). The languages are the files present:
// a new language is one new file. Texts the rules fix are not in the catalogues and stay as
// written: log lines, keys, tags and the gates' own labels ("Pınk").
#include <string>
#include <vector>

#include "ui/catalogue.h"

namespace localisation {

// A language by its place in Languages(). English is always the first, the others follow
// by code; the numbers hold while the same catalogues are loaded.
enum class Language : int { English = 0 };

// Reads the catalogues of `folder` (the assets' "locales"), unless that folder is the one
// read last; each problem in them is logged as an error naming the file and the text. Until
// a folder is read the game speaks English only.
void LoadCatalogues(const std::string& folder);
// The languages of `catalogues` (English first; what ReadCatalogues gives), for tests.
void UseCatalogues(std::vector<Catalogue> catalogues);

// Every language the catalogues give, English first.
const std::vector<Language>& Languages();
std::string Code(Language language);  // "en", "tr"
std::string Name(Language language);  // in the language itself: "English", "Türkçe"
// "en, tr": the codes, for messages.
std::string Codes();
// "tr", "tr_TR", "tr_TR.UTF-8", "en_GB@euro" (any case) naming a language the catalogues
// give; false for anything else.
bool ParseLocale(const std::string& locale, Language& out);
// The system's language from LC_ALL, then LC_MESSAGES, then LANG (the first one set decides);
// English when none names a language the game has.
Language SystemLanguage();

// The language in use: the player's stored choice ("language"), else the command line's
// (--lang), else the system's.
Language Current();
// --lang: used when the player stored no choice. Empty: none.
void SetCommandLineLanguage(const std::string& code);
// The player's choice on the settings screen, as a place in Languages(); -1 goes back to
// the system's language. Stored so that a language keeps its number whatever files come
// and go: 0 English and 1 Turkish (as the game has always stored them), any other its code's
// letters as a number (LanguageNumber).
void SetStoredLanguage(int language);
int StoredLanguage();  // -1 when none, or when the stored language has no catalogue now
int LanguageNumber(const std::string& code);

// `text` (English, or any language's translation) in `language`: numbers are carried over,
// capitals stay capitals, and the plural form follows the text's first number. Returns
// false when `language` has no translation of it: `out` is then the text's English, or
// `text` itself when no catalogue knows it. A language's own name stays as it is.
bool Translate(const std::string& text, Language language, std::string& out);
// Whether the Localiser can leave English texts as the game writes them: no English text
// of the catalogue reads otherwise than its key.
bool EnglishAsWritten();
// Whether `text` holds a letter (a word to translate); shapes, digits and signs do not.
bool HasWords(const std::string& text);
// Every English text of the catalogues (numbers written as "{n}").
std::vector<std::string> Sources();
// Upper case with the language's rules (Turkish: i -> İ, ı -> I).
std::string Upper(const std::string& text, Language language);

}  // namespace localisation
