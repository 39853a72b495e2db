/*
 * Reads a folder of translation files into catalogues, English first. ReadCatalogues lists the
 * files and gives each to ReadOne, which loads the text and has ParseCatalogue split its keys into
 * source text and plural category and keep the forms that FormFits accepts. CheckAgainst then
 * compares a translation with English. Problems gather in one `errors` list, and a source text
 * noted in `rejected` is not reported a second time as missing.
 */
#include "ui/catalogue.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/io/data_file.h"

namespace localisation {

namespace {

using json = nlohmann::json;

constexpr size_t kMaxCatalogueBytes = size_t(1) << 20;
constexpr const char* kPluralSuffixes[] = {"zero", "one", "two", "few", "many", "other"};
constexpr const char* kEnglish = "en";

std::string Quoted(const std::string& s) { return engine::QuoteForMessage(s, 80); }

// "Level {n}_one" -> {"Level {n}", "one"}; a key without a plural suffix has category "".
std::pair<std::string, std::string> SplitPlural(const std::string& key) {
  // Only the last underscore counts, and only before an exact category: "a_b_few" gives "a_b" and
  // "few", while "save_game" stays whole.
  const size_t bar = key.rfind('_');
  if (bar != std::string::npos)
    for (const char* category : kPluralSuffixes)
      if (key.compare(bar + 1, std::string::npos, category) == 0) return {key.substr(0, bar), category};
  return {key, ""};
}

// 2 or 3 small letters: the file's name is the language's ISO 639 code.
bool IsLanguageCode(const std::string& code) {
  return (code.size() == 2 || code.size() == 3) &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// A form kept when it is a non-empty string with as many "{n}" as its English text.
bool FormFits(const std::string& file, const std::string& key, const json& value, int wanted,
              std::vector<std::string>& errors) {
  const std::string at = file + ": " + Quoted(key) + ": ";
  if (!value.is_string()) {
    errors.push_back(at + "must be a text, not " + std::string(value.type_name()) + "; shown in English");
    return false;
  }
  const std::string& text = value.get_ref<const std::string&>();
  const int found = Placeholders(text);
  // Tested first, because an empty text has 0 placeholders and would otherwise match a source that
  // has none.
  if (text.empty())
    errors.push_back(at + "is empty; shown in English");
  else if (found < 0)
    errors.push_back(at + "the text " + Quoted(text) + " has a broken placeholder (only {n} stands for a number); shown in English");
  else if (found != wanted)
    errors.push_back(at + "the text has " + std::to_string(found) + " {n} where the English has " + std::to_string(wanted) +
                     "; shown in English");
  // `wanted` is never negative here, as ParseCatalogue turns such keys away, so a broken text's -1
  // cannot match it.
  return !text.empty() && found == wanted;
}

// Reads `c.file` into `c` (named by `c.code`); false, leaving `c` as it is, when the file
// gives no texts at all.
bool ReadOne(Catalogue& c, std::vector<std::string>& errors) {
  std::string text, why;
  const engine::DataFileStatus status = engine::ReadDataFile(c.file, kMaxCatalogueBytes, text, why);
  if (status != engine::DataFileStatus::Ok) {
    // A missing file is not reported here; for English, ReadCatalogues does so itself.
    if (status != engine::DataFileStatus::Missing)
      errors.push_back(c.file + ": cannot be read (" + why + "); its texts are shown in English");
    return false;
  }
  // Parsed into a separate object because ParseCatalogue resets its output first, which would wipe
  // the caller's entry on failure.
  Catalogue read;
  if (!ParseCatalogue(text, c.code, c.file, read, errors)) return false;
  c = std::move(read);
  return true;
}

}  // namespace

std::string PluralCategory(const std::string& code, long long n) {
  // Codes not named here follow the English rule, so 0 in "tr" is "other".
  if (code == "fr" || code == "pt") return n == 0 || n == 1 ? "one" : "other";
  return n == 1 ? "one" : "other";
}

int Placeholders(const std::string& text) {
  int count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "{n}") == 0) {
      ++count;
      // With the loop's own step this passes the whole placeholder, so its closing brace is not
      // taken for a stray one: "{n} of {n}" gives 2, "{{n}}" gives -1 at its first brace.
      i += 2;
    } else if (text[i] == '{' || text[i] == '}') {
      return -1;
    }
  }
  return count;
}

bool ParseCatalogue(const std::string& text, const std::string& code, const std::string& file, Catalogue& out,
                    std::vector<std::string>& errors) {
  // The name starts as the code, and stays so unless a usable "@language" replaces it.
  out = Catalogue{code, code, file, {}, {}};
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    errors.push_back(file + ": not JSON (" + e.what() + "); its texts are shown in English");
    return false;
  }
  if (!root.is_object()) {
    errors.push_back(file + ": must be an object of texts, not " + std::string(root.type_name()) +
                     "; its texts are shown in English");
    return false;
  }
  for (const auto& [key, value] : root.items()) {
    // Handled before the split, so the language's name never counts as a text to be checked
    // against English.
    if (key == kLanguageNameKey) {
      if (value.is_string() && !value.get_ref<const std::string&>().empty())
        out.name = value.get<std::string>();
      else
        errors.push_back(file + ": " + Quoted(key) + ": must be the language's own name; it is listed as " + Quoted(code));
      continue;
    }
    auto [source, category] = SplitPlural(key);
    // Counted without the suffix, and each plural form must match it: "{n} left_one" needs one
    // "{n}", so "One left" is refused.
    const int wanted = Placeholders(source);
    if (wanted < 0) {
      errors.push_back(file + ": " + Quoted(key) + ": the key has a broken placeholder (only {n} stands for a number); not used");
      out.rejected.insert(source);
      continue;
    }
    // A refused form does not take its siblings along: with a bad "_one" and a good "_other" the
    // text is kept, and its source stands in both `texts` and `rejected`.
    if (FormFits(file, key, value, wanted, errors))
      out.texts[source][category] = value.get<std::string>();
    else
      out.rejected.insert(source);
  }
  // i18next's rule: a text with plural forms has its "_other".
  for (auto it = out.texts.begin(); it != out.texts.end();) {
    // Judged only after all keys are read, since a text's forms arrive one by one. A text with
    // just "one" is dropped; one with "" or "other" stays.
    const Forms& forms = it->second;
    if (!forms.count("") && !forms.count("other")) {
      errors.push_back(file + ": " + Quoted(it->first) + ": has plural forms but no " + Quoted(it->first + "_other") +
                       "; shown in English");
      out.rejected.insert(it->first);
      // erase gives the next entry, so only the other branch steps forward.
      it = out.texts.erase(it);
    } else {
      ++it;
    }
  }
  // Asks only whether the key is there; an unusable value was reported in the loop above.
  if (!root.contains(kLanguageNameKey))
    errors.push_back(file + ": " + Quoted(kLanguageNameKey) + ": missing (the language's own name); it is listed as " +
                     Quoted(code));
  return true;
}

void CheckAgainst(const Catalogue& english, const Catalogue& translation, std::vector<std::string>& errors) {
  // Compares source texts, not plural categories, so a translation without a "few" form is not
  // reported here.
  for (const auto& [source, forms] : english.texts)
    if (!translation.texts.count(source) && !translation.rejected.count(source))
      errors.push_back(translation.file + ": " + Quoted(source) + ": missing; shown in English");
  for (const auto& [source, forms] : translation.texts)
    if (!english.texts.count(source))
      errors.push_back(translation.file + ": " + Quoted(source) + ": not a text of " + english.file +
                       " (a text the game no longer has, or a misspelt key)");
}

std::vector<Catalogue> ReadCatalogues(const std::string& folder, std::vector<std::string>& errors) {
  namespace fs = std::filesystem;
  // Made before the folder is touched, so each return below has English at the front.
  std::vector<Catalogue> out(1, Catalogue{kEnglish, "English", (fs::path(folder) / "en.json").string(), {}, {}});
  std::vector<std::string> codes;
  std::error_code ec;
  // The error_code forms report a folder problem through `ec` instead of throwing. A failure
  // halfway also ends the loop, and the codes found so far are then dropped.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    const std::string code = it->path().stem().string();
    if (IsLanguageCode(code))
      codes.push_back(code);
    else
      errors.push_back(it->path().string() + ": not named by a language code (\"de.json\"); skipped");
  }
  if (ec) {
    errors.push_back(folder + ": cannot be read (" + ec.message() + "); the game speaks English only");
    return out;
  }
  // Directory order is unspecified; sorting gives the same list each time.
  std::sort(codes.begin(), codes.end());
  bool english = false;
  // Taken out of the codes so that it is not read twice, and read first because the others are
  // checked against it.
  if (std::erase(codes, std::string(kEnglish)) > 0) english = ReadOne(out.front(), errors);
  if (!english)
    errors.push_back(out.front().file + ": " + (std::filesystem::exists(out.front().file, ec) ? "unusable" : "missing") +
                     "; English is shown as the game writes it and no other language is checked against it");
  for (const std::string& code : codes) {
    Catalogue c{code, code, (fs::path(folder) / (code + ".json")).string(), {}, {}};
    // A file that cannot be read at all is left out of the list: it would offer English under another name.
    if (!ReadOne(c, errors)) continue;
    // Without English texts to compare with, each translated text would be reported as unknown.
    if (english) CheckAgainst(out.front(), c, errors);
    out.push_back(std::move(c));
  }
  return out;
}

}  // namespace localisation
