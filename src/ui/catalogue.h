#pragma once
// A language's texts as translators keep them: one JSON file a language, named by its code
// (`tr.json`), in i18next's flat form. A key is the English text as the game writes it, with
// "{n}" for each number ("Level {n}"); its value is the translation. A text whose wording
// follows a number has a key a plural form ("{n} left_one", "{n} left_other", i18next's
// suffixes); "@language" holds the language's own name ("Türkçe").
//
// Nothing bad in a file stops the game: each problem is reported naming the file and the
// key, the bad text is left out (the player reads it in English) and the rest is kept.
#include <map>
#include <set>
#include <string>
#include <vector>

namespace localisation {

inline constexpr const char* kLanguageNameKey = "@language";

// A text in one language, by plural category: "" when it has one form, else "one",
// "other", ... as its keys' suffixes say.
using Forms = std::map<std::string, std::string>;

struct Catalogue {
  std::string code;  // the file's name: "tr" for tr.json
  std::string name;  // its own name, "Türkçe" ("@language"); the code when the file has none
  std::string file;  // where it was read, for messages
  std::map<std::string, Forms> texts;  // by English text ("Level {n}")
  std::set<std::string> rejected;      // texts left out, already reported
};

// CLDR's plural category of the whole number `n` in the language `code`: "one" or "other"
// for the languages whose numbers take those two (English, Turkish and most of Western
// Europe's); French and Portuguese count 0 as "one". A language with more categories needs
// its rule here.
std::string PluralCategory(const std::string& code, long long n);

// "{n}" placeholders of `text`: their number, or -1 when a brace stands outside one ("{x}",
// "{n", "{{count}}").
int Placeholders(const std::string& text);

// One catalogue from the JSON text of `file`. Problems go to `errors`. False, with `out`
// holding no texts, when the file is not a JSON object of texts.
bool ParseCatalogue(const std::string& json, const std::string& code, const std::string& file, Catalogue& out,
                    std::vector<std::string>& errors);

// A translation against English: every English text translated (else reported: the player
// reads it in English) and no text English lacks (reported and kept).
void CheckAgainst(const Catalogue& english, const Catalogue& translation, std::vector<std::string>& errors);

// Every language of `folder`: English first, then the other `*.json` files by code, each
// checked against English. English is always there: with no texts when its file is missing
// or unreadable, since the game's texts are written in English where the screens are built.
std::vector<Catalogue> ReadCatalogues(const std::string& folder, std::vector<std::string>& errors);

}  // namespace localisation
