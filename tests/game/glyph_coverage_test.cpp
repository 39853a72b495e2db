// The browser build's fonts keep only the characters of web/glyphs.txt from the first frame
// and gain those of web/glyphs_late.txt with the later download: every English text (the
// first language), the language names, the signs and every family's and level's own texts
// must be made of the first, every text of every language of the two, in capitals too.
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <filesystem>

#include "engine/scene/renderers.h"
#include "engine/ui/graphic.h"
#include "game/option_effects.h"
#include "game_test_support.h"
#include "ui/localisation.h"

namespace l10n = localisation;

namespace {

using Ranges = std::vector<std::pair<char32_t, char32_t>>;

// "U+0020-007E  # comment" lines, as pyftsubset's --unicodes-file reads them.
Ranges ReadGlyphSet(const std::string& path) {
  std::ifstream in(path);
  EXPECT_TRUE(in) << path;
  Ranges out;
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
      EXPECT_EQ(word.rfind("U+", 0), 0u) << path << ": " << word;
      const size_t dash = word.find('-');
      const auto first = static_cast<char32_t>(std::stoul(word.substr(2, dash - 2), nullptr, 16));
      const auto last = dash == std::string::npos ? first : static_cast<char32_t>(std::stoul(word.substr(dash + 1), nullptr, 16));
      out.push_back({first, last});
    }
  }
  return out;
}

// UTF-8 to code points (the texts are the game's own, well formed).
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < text.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

bool Covered(const Ranges& set, char32_t c) {
  for (const auto& [a, b] : set)
    if (c >= a && c <= b) return true;
  return false;
}

// Every text the scene holds, shown or not: panels, HUD, world labels and gate labels.
void SceneTexts(engine::Scene& scene, std::set<std::string>& out) {
  for (auto* t : scene.FindObjectsOfType<engine::ui::Text>(true)) out.insert(t->text);
  for (auto* t : scene.FindObjectsOfType<engine::TextLabel>(true)) out.insert(t->text);
}

// Each character of `texts` missing from `set`, with one text that uses it.
std::map<char32_t, std::string> Missing(const std::set<std::string>& texts, const Ranges& set) {
  std::map<char32_t, std::string> missing;
  for (const std::string& text : texts)
    for (char32_t c : CodePoints(text))
      if (!Covered(set, c) && !missing.count(c)) missing[c] = text;
  return missing;
}

}  // namespace

TEST(GlyphCoverage, EveryTextTheGameDrawsIsInTheWebFontsCharacterSet) {
  const std::string src = std::getenv("TOPPLE_SOURCE_DIR");
  const Ranges first = ReadGlyphSet(src + "/web/glyphs.txt");
  Ranges all = first;
  for (const auto& range : ReadGlyphSet(src + "/web/glyphs_late.txt")) all.push_back(range);
  ASSERT_FALSE(first.empty());
  ASSERT_GT(all.size(), first.size());

  ASSERT_GT(ShippedLanguages().size(), 1u);
  std::set<std::string> firstTexts, laterTexts;  // before the later download, and after it
  for (const std::string& source : l10n::Sources()) {
    std::string text = source;
    for (size_t at; (at = text.find("{n}")) != std::string::npos;) text.replace(at, 3, "0123456789");
    for (l10n::Language language : ShippedLanguages()) {
      std::string out;
      l10n::Translate(text, language, out);
      auto& texts = language == l10n::Language::English ? firstTexts : laterTexts;
      texts.insert(out);
      texts.insert(l10n::Upper(out, language));
    }
  }
  for (l10n::Language language : ShippedLanguages()) firstTexts.insert(l10n::Name(language));
  for (int type = 0; type < 16; ++type) {
    const OptionEffects::Assist assist = OptionEffects::AssistFor(type);
    firstTexts.insert(std::string(assist.shape) + assist.name);
  }
  // Each family's own decorations, and every level's gates and labels.
  for (const PanelFamily& registered : PanelFamilies()) {
    const UI_TYPE family = registered.type;
    GameWorld w(family, 1);
    SceneTexts(*w.scene, firstTexts);
  }
  int levels = 0;
  for (const auto& entry : std::filesystem::directory_iterator(src + "/levels"))
    levels += entry.path().extension() == ".json";
  ASSERT_GT(levels, 1);
  for (int level = 2; level <= levels; ++level) {
    GameWorld w(UI_TYPE::Runner, level);
    SceneTexts(*w.scene, firstTexts);
  }

  for (const auto& [c, text] : Missing(firstTexts, first))
    ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c) << " (in \"" << text
                  << "\") is not in web/glyphs.txt: the browser build would draw '?' there until its later download";
  for (const auto& [c, text] : Missing(laterTexts, all))
    ADD_FAILURE() << "U+" << std::hex << static_cast<uint32_t>(c) << " (in \"" << text
                  << "\") is in neither web/glyphs.txt nor web/glyphs_late.txt: the browser build would draw '?' there";
  EXPECT_GT(firstTexts.size() + laterTexts.size(), 60u) << "the walk reached the texts";
}
