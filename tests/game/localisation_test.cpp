// Every text a player reads has an entry in every language's catalogue (the test walks every
// panel of every family, shown or not, through a won and a lost level); the language comes
// from the system locale, --lang or the player's choice; the rules' own texts stay.
#include <cstdlib>
#include <set>

#include "engine/scene/renderers.h"
#include "engine/ui/graphic.h"
#include "game/localiser.h"
#include "game_test_support.h"
#include "gameplay/doors.h"
#include "gameplay/finish_brain.h"
#include "shell/game_progress.h"
#include "shell/game_states.h"
#include "ui/game_options_panel.h"
#include "ui/level_select.h"

namespace l10n = localisation;

namespace {

// What the player can read right now or after a tap: every UI text and world label (the
// gates' own labels and texts without a letter aside), shown or hidden.
std::set<std::string> Readable(engine::Scene& scene) {
  std::set<std::string> gates, out;
  for (DoorBase* d : scene.FindObjectsOfType<DoorBase>(true))
    if (d->text) gates.insert(d->text->text);
  for (auto* t : scene.FindObjectsOfType<engine::ui::Text>(true)) out.insert(t->text);
  for (auto* t : scene.FindObjectsOfType<engine::TextLabel>(true))
    if (!gates.count(t->text)) out.insert(t->text);
  std::set<std::string> words;
  for (const std::string& t : out)
    if (l10n::HasWords(t)) words.insert(t);
  return words;
}

// Plays the level to its end: holding to the finish and tapping (a win), or letting go.
void PlayOut(GameWorld& w, bool win, std::set<std::string>& seen) {
  auto look = [&] {
    const auto now = Readable(*w.scene);
    seen.insert(now.begin(), now.end());
  };
  EXPECT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  w.Down();
  look();
  if (win) {
    w.scene->RunUntil([] { return FinishBrain::Instance() && FinishBrain::Instance()->waitingForTap(); }, 60 * 60);
    w.Up();
    w.scene->RunFrames(1);
    w.Down();
    w.scene->RunFrames(1);
    w.Up();
  } else {
    w.shell.levelManager->Fail();
  }
  for (int i = 0; i < 12; ++i) {
    w.scene->RunFrames(60);
    look();
  }
}

}  // namespace

TEST(Localisation, EveryTextOfEveryPanelHasAnEntryInEveryLanguage) {
  std::set<std::string> seen;
  for (const PanelFamily& registered : PanelFamilies()) {
    const UI_TYPE family = registered.type;
    for (bool win : {true, true, false}) {  // a first result, then a best or a repeat, then a loss
      GameWorld w(family, 1, [](topple::GameSettings& s) { s.adminPanel = true; });
      const auto menu = Readable(*w.scene);
      seen.insert(menu.begin(), menu.end());
      PlayOut(w, win, seen);
      // The same store next time: the second win is not a first result.
      if (win) engine::Settings::Current().SetInt(game_progress::BestScoreKey(1), 1);
    }
  }
  ASSERT_GT(seen.size(), 40u) << "the walk reached the panels";
  for (const std::string& text : seen)
    for (l10n::Language language : ShippedLanguages()) {
      std::string out;
      EXPECT_TRUE(l10n::Translate(text, language, out)) << "\"" << text << "\" has no " << l10n::Code(language)
                                                         << " entry";
    }
  // The results' other wordings, which one run cannot all show.
  for (const char* text : {"New best!", "First result for this level!", "Best 120", "Stack bonus +5   Score 80"})
    for (l10n::Language language : ShippedLanguages()) {
      std::string out;
      EXPECT_TRUE(l10n::Translate(text, language, out)) << text;
    }
}

TEST(Localisation, TranslatesKeepingNumbersAndCapitalsBothWays) {
  struct Case {
    const char* in;
    l10n::Language to;
    const char* out;
  };
  const l10n::Language tr = ShippedLanguage("tr");
  const Case cases[] = {
      {"Level 12", tr, "Seviye 12"},
      {"LEVEL 3", tr, "SEVİYE 3"},
      {"TOPPLED 7 / 40", tr, "DEVRİLEN 7 / 40"},
      {"FINISH!", tr, "BİTİŞ!"},
      {"Seviye 4", l10n::Language::English, "Level 4"},
      {"SEVİYE 4", l10n::Language::English, "LEVEL 4"},
      {"Kapalı", l10n::Language::English, "Off"},
      {"KAPALI", l10n::Language::English, "OFF"},
      {"Hold to run", l10n::Language::English, "Hold to run"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_TRUE(l10n::Translate(c.in, c.to, out)) << c.in;
    EXPECT_EQ(out, c.out) << c.in;
  }
  std::string out;
  EXPECT_FALSE(l10n::Translate("Pınk", tr, out)) << "a gate's label is not in the catalogues";
  EXPECT_EQ(out, "Pınk");
  EXPECT_FALSE(l10n::Translate("0:12.5", tr, out));
}

TEST(Localisation, TheLanguageComesFromTheLocaleTheCommandLineOrThePlayersChoice) {
  engine::ResetEngineStatics();
  const l10n::Language tr = ShippedLanguage("tr");
  for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) unsetenv(v);
  EXPECT_EQ(l10n::SystemLanguage(), l10n::Language::English);
  setenv("LANG", "tr_TR.UTF-8", 1);
  EXPECT_EQ(l10n::SystemLanguage(), tr);
  setenv("LC_ALL", "en_GB.UTF-8", 1);
  EXPECT_EQ(l10n::SystemLanguage(), l10n::Language::English) << "LC_ALL decides over LANG";
  setenv("LC_ALL", "de_DE", 1);
  EXPECT_EQ(l10n::SystemLanguage(), l10n::Language::English) << "a language the game lacks: English";
  unsetenv("LC_ALL");
  EXPECT_EQ(l10n::Current(), tr);
  l10n::SetCommandLineLanguage("en");
  EXPECT_EQ(l10n::Current(), l10n::Language::English) << "--lang over the system";
  l10n::SetStoredLanguage(static_cast<int>(tr));
  EXPECT_EQ(l10n::Current(), tr) << "the player's choice over both";
  engine::Settings::Current().SetInt("language", 7);
  EXPECT_EQ(l10n::Current(), l10n::Language::English) << "a damaged choice is not one";
  l10n::SetCommandLineLanguage("");
  unsetenv("LANG");
}

TEST(Localisation, TheScreensSpeakThePlayersLanguageAndTheRulesTextsStay) {
  GameWorld w(UI_TYPE::Runner, 2);
  const l10n::Language tr = ShippedLanguage("tr");
  l10n::SetStoredLanguage(static_cast<int>(tr));
  w.scene->RunFrames(1);
  auto text = [&](const char* name) {
    engine::GameObject* go = w.scene->Find(name);
    return go ? go->GetComponent<engine::ui::Text>()->text : std::string("(none)");
  };
  EXPECT_EQ(text("LevelText"), "SEVİYE 2");
  engine::GameObject* play = w.scene->Find(shell_buttons::kPlay);
  ASSERT_TRUE(play);
  EXPECT_EQ(play->transform().Find("Caption")->gameObject().GetComponent<engine::ui::Text>()->text, "OYNA");
  for (DoorBase* d : w.scene->FindObjectsOfType<DoorBase>(true))
    EXPECT_EQ(d->text->text, DoorBase::LabelFor(d->doorsType, d->count)) << "the gates' labels stay";
  // Back to English: every text says what it said.
  l10n::SetStoredLanguage(static_cast<int>(l10n::Language::English));
  w.scene->RunFrames(1);
  EXPECT_EQ(text("LevelText"), "LEVEL 2");
  // The log lines stay as the rules write them.
  w.log->Clear();
  l10n::SetStoredLanguage(static_cast<int>(tr));
  ASSERT_TRUE(w.shell.Tap(shell_buttons::kPlay));
  w.shell.levelManager->Fail();
  bool failedLine = false;
  for (const auto& e : w.log->entries) failedLine |= e.text == "TESSARO Level failed :2";
  EXPECT_TRUE(failedLine);
}
