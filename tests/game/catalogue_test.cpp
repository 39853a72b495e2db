// The translators' files: every shipped catalogue is complete against English; a bad file
// is reported naming the file and the text and costs only that text (the player reads it in
// English); a new language is one new file, with its plural forms and its stored choice.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/io/temp_dir.h"
#include "engine/runtime/log.h"
#include "game/cli.h"
#include "game_test_support.h"
#include "shell/player_options.h"
#include "ui/catalogue.h"

namespace l10n = localisation;
namespace fs = std::filesystem;

namespace {

// A folder of catalogue files for one case, removed afterwards; the shipped catalogues are
// put back for the tests that follow.
struct Folder {
  fs::path path = fs::temp_directory_path() / ("topple_catalogues_" + std::to_string(::getpid()));
  Folder() {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(path, ec);
    ShippedLanguages();
  }
  void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
  std::string File(const std::string& name) const { return (path / name).string(); }
};

const char* kEnglish = R"({"@language": "English", "Play": "Play", "Level {n}": "Level {n}", "Close": "Close"})";

std::string Joined(const std::vector<std::string>& errors) {
  std::string out;
  for (const std::string& e : errors) out += e + "\n";
  return out;
}

// Reads `folder` again, even when it is the folder read last.
void Reload(const Folder& folder) {
  std::vector<std::string> errors;
  l10n::UseCatalogues(l10n::ReadCatalogues(folder.path.string(), errors));
}

l10n::Language Find(const std::string& code) {
  for (l10n::Language l : l10n::Languages())
    if (l10n::Code(l) == code) return l;
  return l10n::Language::English;
}

}  // namespace

TEST(Catalogues, EveryShippedLanguageTranslatesEveryEnglishTextAndNothingElse) {
  const std::string folder = std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/assets/locales";
  std::vector<std::string> errors;
  const std::vector<l10n::Catalogue> catalogues = l10n::ReadCatalogues(folder, errors);
  EXPECT_EQ(Joined(errors), "");
  ASSERT_GE(catalogues.size(), 2u) << "English and Turkish at least";
  const l10n::Catalogue& english = catalogues.front();
  EXPECT_EQ(english.code, "en");
  EXPECT_GT(english.texts.size(), 60u);
  for (const l10n::Catalogue& c : catalogues) {
    EXPECT_NE(c.name, c.code) << c.file << " names its language";
    EXPECT_EQ(c.texts.size(), english.texts.size()) << c.file;
  }
}

// One bad file at a time beside a good English: what is reported, and what the player reads.
TEST(Catalogues, ABadTextIsReportedByFileAndKeyAndShownInEnglish) {
  struct Case {
    const char* what;
    const char* tr;        // tr.json
    const char* reported;  // in the error naming tr.json
    const char* level;     // "Level 4" in Turkish, as the player reads it
    bool listed;           // Turkish still offered
  };
  const Case cases[] = {
      {"a text missing", R"({"@language": "Türkçe", "Play": "Oyna", "Close": "Kapat"})",
       R"("Level {n}": missing; shown in English)", "Level 4", true},
      {"an extra text", R"({"@language": "Türkçe", "Play": "Oyna", "Level {n}": "Seviye {n}", "Close": "Kapat", "Plya": "X"})",
       R"("Plya": not a text of)", "Seviye 4", true},
      {"a broken placeholder", R"({"@language": "Türkçe", "Play": "Oyna", "Level {n}": "Seviye {x}", "Close": "Kapat"})",
       "broken placeholder", "Level 4", true},
      {"a placeholder dropped", R"({"@language": "Türkçe", "Play": "Oyna", "Level {n}": "Seviye", "Close": "Kapat"})",
       R"("Level {n}": the text has 0 {n} where the English has 1)", "Level 4", true},
      {"a doubled brace", R"({"@language": "Türkçe", "Play": "Oyna", "Level {n}": "Seviye {{n}}", "Close": "Kapat"})",
       "broken placeholder", "Level 4", true},
      {"a number for a text", R"({"@language": "Türkçe", "Play": "Oyna", "Level {n}": 4, "Close": "Kapat"})",
       R"("Level {n}": must be a text, not number)", "Level 4", true},
      {"an empty text", R"({"@language": "Türkçe", "Play": "Oyna", "Level {n}": "", "Close": "Kapat"})",
       R"("Level {n}": is empty)", "Level 4", true},
      {"a plural without other", R"({"@language": "Türkçe", "Play": "Oyna", "Level {n}_one": "Seviye {n}", "Close": "Kapat"})",
       R"(no "Level {n}_other")", "Level 4", true},
      {"malformed JSON", R"({"@language": "Türkçe", "Play": "Oyna",)", "not JSON", "Level 4", false},
      {"not an object", R"(["Oyna"])", "must be an object of texts, not array", "Level 4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    folder.Write("en.json", kEnglish);
    folder.Write("tr.json", c.tr);
    std::vector<std::string> errors;
    l10n::UseCatalogues(l10n::ReadCatalogues(folder.path.string(), errors));
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_EQ(errors[0].rfind(folder.File("tr.json") + ": ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.reported), std::string::npos) << errors[0];
    const l10n::Language tr = Find("tr");
    EXPECT_EQ(tr != l10n::Language::English, c.listed);
    std::string out;
    l10n::Translate("Level 4", tr, out);
    EXPECT_EQ(out, c.level);
    l10n::Translate("PLAY", tr, out);
    EXPECT_EQ(out, c.listed ? "OYNA" : "PLAY") << "the good texts are kept";
  }
}

TEST(Catalogues, WithoutItsFileEnglishIsAsWrittenAndTheOthersStillSpeak) {
  Folder folder;
  folder.Write("tr.json", R"({"@language": "Türkçe", "Play": "Oyna"})");
  folder.Write("turkish.json", "{}");
  {
    engine::ScopedLogCapture log;
    l10n::LoadCatalogues(folder.path.string());
    std::string said;
    for (const auto& e : log->entries) said += e.text + "\n";
    EXPECT_NE(said.find("Translations: " + folder.File("en.json") + ": missing"), std::string::npos) << said;
    EXPECT_NE(said.find(folder.File("turkish.json") + ": not named by a language code"), std::string::npos) << said;
  }
  ASSERT_EQ(l10n::Languages().size(), 2u);
  EXPECT_EQ(l10n::Name(l10n::Language::English), "English");
  std::string out;
  EXPECT_TRUE(l10n::Translate("Play", Find("tr"), out));
  EXPECT_EQ(out, "Oyna");
  EXPECT_TRUE(l10n::Translate("Oyna", l10n::Language::English, out));
  EXPECT_EQ(out, "Play");
  // None given (as before a scene reads any): English only, texts as the game writes them.
  l10n::UseCatalogues({});
  ASSERT_EQ(l10n::Languages().size(), 1u);
  EXPECT_FALSE(l10n::Translate("Oyna", l10n::Language::English, out));
  EXPECT_EQ(out, "Oyna");
  // No folder at all: English only, said once.
  engine::ScopedLogCapture log;
  l10n::LoadCatalogues(folder.File("none"));
  EXPECT_EQ(l10n::Languages().size(), 1u);
  ASSERT_EQ(log->entries.size(), 1u);
  EXPECT_NE(log->entries[0].text.find(folder.File("none") + ": cannot be read"), std::string::npos);
}

// A third language is one file: it is listed by its own name, found from the locale, keeps
// its stored choice when another file comes, and its plurals follow the number.
TEST(Catalogues, ANewLanguageIsOneFileWithItsPluralForms) {
  Folder folder;
  folder.Write("en.json", R"({"@language": "English", "Play": "Play",
      "{n} dominoes left_one": "{n} domino left", "{n} dominoes left_other": "{n} dominoes left"})");
  folder.Write("de.json", R"({"@language": "Deutsch", "Play": "Spielen",
      "{n} dominoes left_one": "{n} Dominostein übrig", "{n} dominoes left_other": "{n} Dominosteine übrig"})");
  l10n::LoadCatalogues(folder.path.string());
  const l10n::Language de = Find("de");
  ASSERT_NE(de, l10n::Language::English);
  EXPECT_EQ(l10n::Name(de), "Deutsch");
  l10n::Language parsed = l10n::Language::English;
  EXPECT_TRUE(l10n::ParseLocale("de_AT.UTF-8", parsed));
  EXPECT_EQ(parsed, de);
  EXPECT_FALSE(l10n::EnglishAsWritten()) << "English's plural forms reword the game's texts";
  struct Case {
    const char* in;
    l10n::Language to;
    const char* out;
  } cases[] = {
      {"1 dominoes left", l10n::Language::English, "1 domino left"},
      {"3 dominoes left", de, "3 Dominosteine übrig"},
      {"1 DOMINOES LEFT", de, "1 DOMINOSTEIN ÜBRIG"},
      {"0 Dominosteine übrig", l10n::Language::English, "0 dominoes left"},
      {"1 Dominostein übrig", l10n::Language::English, "1 domino left"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_TRUE(l10n::Translate(c.in, c.to, out)) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
  // The stored choice names the language, not its place in the list.
  engine::Settings::SetCurrent(std::make_shared<engine::MemorySettingsStore>());
  l10n::SetStoredLanguage(static_cast<int>(Find("de")));
  folder.Write("cs.json", R"({"@language": "Čeština", "Play": "Hrát"})");
  Reload(folder);
  ASSERT_EQ(l10n::Languages().size(), 3u);
  EXPECT_EQ(l10n::Code(l10n::Current()), "de") << "cs.json comes before de.json";
  EXPECT_EQ(l10n::Upper("čeština", Find("cs")), "ČEŠTINA");
  // What a player stored before there were files keeps its meaning: 1 is Turkish.
  engine::Settings::Current().SetInt(player_options::kLanguage, 1);
  folder.Write("tr.json", R"({"@language": "Türkçe", "Play": "Oyna"})");
  Reload(folder);
  EXPECT_EQ(l10n::Code(l10n::Current()), "tr");
}

// --lang takes the languages the files give: one that has no file is a usage error naming them.
TEST(Catalogues, TheCommandLineOffersTheLanguagesOfTheFiles) {
  const std::string assets = std::string(std::getenv("TOPPLE_SOURCE_DIR")) + "/assets";
  TempDir dir;
  topple::Options o;
  o.dataDir = dir / "data";
  o.lang = "de";
  l10n::UseCatalogues({});  // as a fresh start: the run reads the files itself
  std::string error;
  EXPECT_EQ(topple::PrepareRun(o, error, nullptr, "", assets), topple::kExitUsage);
  EXPECT_NE(error.find("--lang needs en, tr (the languages in " + assets + "/locales), got 'de'"), std::string::npos)
      << error;
  o.lang = "tr_TR.UTF-8";
  error.clear();
  EXPECT_EQ(topple::PrepareRun(o, error, nullptr, "", assets), topple::kExitOk) << error;
  engine::Settings::Current().Flush();
  EXPECT_EQ(l10n::Code(l10n::Current()), "tr");
  l10n::SetCommandLineLanguage("");
  engine::Settings::SetCurrent(std::make_shared<engine::MemorySettingsStore>());
}
