/*
 * Turns on-screen text from whichever loaded language it is in into the wanted one, and works out
 * which language that is. Build makes a reverse index from every known wording to its English key;
 * Translate looks a text up there, then takes the target's form for that key. All lookups share
 * one Loaded object, which loading replaces whole. The language in use is worked out afresh on
 * each call to Current, from the settings, the command line and the environment.
 */
#include "ui/localisation.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

#include "engine/runtime/log.h"
#include "engine/runtime/statics.h"
#include "shell/player_options.h"
#include "shell/settings_access.h"
#include "ui/text_case.h"

namespace localisation {

namespace {

// The catalogues in use and what Translate looks texts up by.
struct Loaded {
  // Empty after UseCatalogues, so a later LoadCatalogues with a real folder reads it.
  std::string folder;
  std::vector<Catalogue> catalogues{Catalogue{"en", "English", "", {}, {}}};
  // Runs parallel to catalogues and index: a Language's number is its position in all three.
  std::vector<Language> languages{Language::English};
  // A language's forms, lower-cased with its own rules and numbers as "{n}", to the English text.
  std::vector<std::map<std::string, std::string>> index;
  std::set<std::string> names;
  bool englishAsWritten = true;
};

// An empty list leaves the built-in English entry in place, so there is always a catalogue at
// position 0 to fall back on.
std::unique_ptr<Loaded> Build(std::vector<Catalogue> catalogues) {
  auto l = std::make_unique<Loaded>();
  if (!catalogues.empty()) l->catalogues = std::move(catalogues);
  l->languages.clear();
  l->index.resize(l->catalogues.size());
  for (size_t i = 0; i < l->catalogues.size(); ++i) {
    const Catalogue& c = l->catalogues[i];
    l->languages.push_back(static_cast<Language>(i));
    l->names.insert(c.name);
    for (const auto& [source, forms] : c.texts)
      for (const auto& [category, text] : forms) {
        // emplace keeps the first entry, so when two keys share a wording in one language, the one
        // met first wins.
        l->index[i].emplace(text_case::Lower(text, c.code), source);
        // A plural category counts as a difference even if its wording equals the key, since the
        // form then depends on the number.
        if (i == 0 && (!category.empty() || text != source)) l->englishAsWritten = false;
      }
  }
  // The keys are English as the game writes it, whether or not English has a file.
  for (const Catalogue& c : l->catalogues)
    for (const auto& [source, forms] : c.texts) l->index[0].emplace(text_case::Lower(source, "en"), source);
  return l;
}

// The catalogues are the files' contents, not the game's state: a reset of the engine's
// statics keeps them (the next scene reads the same files). English only until one is read.
std::unique_ptr<Loaded>& State() {
  static std::unique_ptr<Loaded> loaded = Build({});
  return loaded;
}

std::string& CommandLine() {
  static std::string code;
  return code;
}
const bool kReset = engine::OnResetStatics([] { CommandLine().clear(); });

// Digit runs taken out as "{n}".
std::string Pattern(const std::string& text, std::vector<std::string>& numbers) {
  // "Level 12" becomes "Level {n}" with "12" set aside. Numbers stay strings, so leading zeros
  // survive, and "1.5" gives two of them.
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      size_t j = i;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      numbers.push_back(text.substr(i, j - i));
      out += "{n}";
      i = j;
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

// The form for the text's first number (a text with one form: that form).
const std::string& Pick(const Forms& forms, const std::string& code, const std::vector<std::string>& numbers) {
  if (auto one = forms.find(""); one != forms.end() && forms.size() == 1) return one->second;
  // Only the first number chooses the form; a text without one is treated as 0.
  const long long n = numbers.empty() ? 0 : std::strtoll(numbers.front().c_str(), nullptr, 10);
  if (auto it = forms.find(PluralCategory(code, n)); it != forms.end()) return it->second;
  if (auto it = forms.find("other"); it != forms.end()) return it->second;
  // Needs at least one form in the map; with neither the category nor "other" present, the first
  // by key order is used.
  return forms.begin()->second;
}

std::string Fill(const std::string& form, const std::vector<std::string>& numbers) {
  std::string result;
  size_t n = 0;
  for (size_t i = 0; i < form.size();) {
    if (form.compare(i, 3, "{n}") == 0) {
      // Numbers go back in the order they were found. A form with more places than numbers gets
      // nothing there, and surplus numbers are dropped.
      result += n < numbers.size() ? numbers[n++] : "";
      i += 3;
    } else {
      result.push_back(form[i++]);
    }
  }
  return result;
}

bool Known(int index) { return index >= 0 && index < static_cast<int>(State()->catalogues.size()); }

}  // namespace

void LoadCatalogues(const std::string& folder) {
  // An empty folder name is never taken as already read.
  if (State()->folder == folder && !folder.empty()) return;
  std::vector<std::string> errors;
  std::vector<Catalogue> read = ReadCatalogues(folder, errors);
  for (const std::string& e : errors) engine::Log::Error("Translations: " + e);
  State() = Build(std::move(read));
  // Set after the swap, because Build returns a fresh object with no folder. It is recorded even
  // when reading gave errors, so the same folder is not read again.
  State()->folder = folder;
}

void UseCatalogues(std::vector<Catalogue> catalogues) { State() = Build(std::move(catalogues)); }

// The reference points into the current state and dangles once LoadCatalogues or UseCatalogues
// replaces it.
const std::vector<Language>& Languages() { return State()->languages; }

std::string Code(Language l) {
  const int i = static_cast<int>(l);
  return Known(i) ? State()->catalogues[static_cast<size_t>(i)].code : "en";
}

std::string Name(Language l) {
  const int i = static_cast<int>(l);
  return Known(i) ? State()->catalogues[static_cast<size_t>(i)].name : "English";
}

std::string Codes() {
  std::string out;
  for (const Catalogue& c : State()->catalogues) out += (out.empty() ? "" : ", ") + c.code;
  return out;
}

bool ParseLocale(const std::string& locale, Language& out) {
  std::string lang;
  for (char c : locale) {
    // Only the part before the first separator counts: "tr_TR.UTF-8" is compared as "tr".
    if (c == '_' || c == '.' || c == '@' || c == '-') break;
    lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  for (Language l : Languages())
    if (lang == Code(l)) {
      out = l;
      return true;
    }
  return false;
}

Language SystemLanguage() {
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (!v || !*v) continue;
    Language l = Language::English;
    // The first variable set ends the search even when its language is unknown; the later ones are
    // not tried.
    return ParseLocale(v, l) ? l : Language::English;
  }
  return Language::English;
}

void SetCommandLineLanguage(const std::string& code) {
  (void)kReset;
  CommandLine() = code;
}

int LanguageNumber(const std::string& code) {
  if (code == "en") return 0;
  if (code == "tr") return 1;
  if (code.size() < 2 || code.size() > 3) return -1;
  int n = 0;
  for (char c : code) {
    if (c < 'a' || c > 'z') return -1;
    // Letters count 1 to 26 in base 27, so codes of different lengths cannot collide: "de" is 4 *
    // 27 + 5 = 113. The smallest, "aa", is 28, clear of the fixed 0 and 1.
    n = n * 27 + (c - 'a' + 1);
  }
  return n;
}

int StoredLanguage() {
  if (!shell::HasSettingsKey(player_options::kLanguage)) return -1;
  const int stored = shell::GetSettingsInt(player_options::kLanguage, -1);
  // Must come before the search: LanguageNumber also gives -1 for a code it cannot number, which
  // would otherwise match a stored "no choice".
  if (stored < 0) return -1;
  const std::vector<Catalogue>& catalogues = State()->catalogues;
  for (size_t i = 0; i < catalogues.size(); ++i)
    if (LanguageNumber(catalogues[i].code) == stored) return static_cast<int>(i);
  return -1;
}

void SetStoredLanguage(int language) {
  shell::SetSettingsInt(player_options::kLanguage,
                        Known(language) ? LanguageNumber(Code(static_cast<Language>(language))) : -1);
}

Language Current() {
  if (const int stored = StoredLanguage(); stored >= 0) return static_cast<Language>(stored);
  Language l = Language::English;
  // A command-line code that no catalogue has falls through to the system's language.
  if (!CommandLine().empty() && ParseLocale(CommandLine(), l)) return l;
  return SystemLanguage();
}

std::string Upper(const std::string& text, Language l) { return text_case::Upper(text, Code(l)); }

bool Translate(const std::string& text, Language language, std::string& out) {
  out = text;
  const Loaded& state = *State();
  std::vector<std::string> numbers;
  const std::string pattern = Pattern(text, numbers);
  if (!text_case::HasLetter(pattern)) return false;
  // Compared exactly, capitals included, and reported as translated with `out` left as the text.
  if (state.names.count(text)) return true;
  const int to = Known(static_cast<int>(language)) ? static_cast<int>(language) : 0;
  // The text may already be in any loaded language, so each index is tried in turn, English first;
  // a wording shared by two languages is read as the earlier one's.
  for (size_t from = 0; from < state.catalogues.size(); ++from) {
    const std::string& fromCode = state.catalogues[from].code;
    const auto it = state.index[from].find(text_case::Lower(pattern, fromCode));
    if (it == state.index[from].end()) continue;
    const std::string& source = it->second;
    // The language's own wording, else English's, else the key as the game writes it.
    const Catalogue* in = &state.catalogues[static_cast<size_t>(to)];
    auto forms = in->texts.find(source);
    const bool translated = forms != in->texts.end() || to == 0;
    // `in` moves to English along with the lookup, so the end() test below and the plural rule
    // both belong to the catalogue the forms came from.
    if (forms == in->texts.end()) forms = (in = &state.catalogues.front())->texts.find(source);
    const std::string result = Fill(forms == in->texts.end() ? source : Pick(forms->second, in->code, numbers), numbers);
    // A text written in capitals stays in capitals.
    const bool capitals = text_case::Upper(text, fromCode) == text && text_case::Lower(text, fromCode) != text;
    // The second half of the test keeps text without upper and lower case from counting as
    // capitals.
    out = capitals ? text_case::Upper(result, state.catalogues[static_cast<size_t>(to)].code) : result;
    return translated;
  }
  return false;
}

bool EnglishAsWritten() { return State()->englishAsWritten; }

bool HasWords(const std::string& text) { return text_case::HasLetter(text); }

// The set merges keys that several catalogues share and returns them sorted.
std::vector<std::string> Sources() {
  std::set<std::string> out;
  for (const Catalogue& c : State()->catalogues)
    for (const auto& [source, forms] : c.texts) out.insert(source);
  return {out.begin(), out.end()};
}

}  // namespace localisation
