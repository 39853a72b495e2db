// What a screen reader is given of the screen in front: every control a tap can reach, by a
// name in the player's language (icon buttons by their words, switches with their state), and
// a press from the page that clicks the control it names while a tap could still reach it.
#include <algorithm>
#include <string>
#include <vector>

#include "game/spoken_controls.h"
#include <gmock/gmock.h>

#include "game_test_support.h"
#include "platform/screen_reader.h"
#include "shell/game_states.h"
#include "ui/localisation.h"

namespace {

using platform::SpokenControl;
using Switch = SpokenControl::Switch;

struct Spoken {
  GameWorld w;
  explicit Spoken(UI_TYPE family, localisation::Language language)
      : w(family, 1, [language](topple::GameSettings&) { localisation::SetStoredLanguage(static_cast<int>(language)); }) {
    engine::Screen::SetSize(720, 1280);
    w.scene->RunFrames(30);
  }
  const std::vector<SpokenControl>& controls() { return w.scene->FindObjectOfType<SpokenControls>()->controls(); }
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const SpokenControl& c : controls()) out.push_back(c.name);
    return out;
  }
  int index(const std::string& name) {
    const auto& c = controls();
    const auto it = std::find_if(c.begin(), c.end(), [&](const SpokenControl& s) { return s.name == name; });
    return it == c.end() ? -1 : static_cast<int>(it - c.begin());
  }
  const SpokenControl* find(const std::string& name) {
    const int i = index(name);
    return i < 0 ? nullptr : &controls()[static_cast<size_t>(i)];
  }
  // A press on the page, then the frames for the screen it opens to settle and be read.
  void press(const std::string& name, int frames = 40) {
    ASSERT_GE(index(name), 0) << name << " is not on the screen";
    platform::PressControl(index(name));
    w.scene->RunFrames(frames);
  }
  State* state() { return w.shell.gameManager->stateMachine().currentState(); }
};

testing::Matcher<std::vector<std::string>> Holds(std::vector<std::string> names) {
  std::vector<testing::Matcher<std::string>> each;
  for (auto& n : names) each.push_back(testing::StrEq(n));
  return testing::IsSupersetOf(each);
}

}  // namespace

// The soft family draws its menu, its settings switches and its modal buttons as icons.
TEST(SpokenControls, NameEveryControlOfTheScreenInFrontAndPressThemFromThePage) {
  Spoken s(UI_TYPE::Casual, ShippedLanguage("tr"));
  EXPECT_THAT(s.names(), Holds({"Oyna", "Seviyeler", "Ayarlar"}));
  s.press("Ayarlar");
  // The settings card over the menu: its own controls only, the switches with their state.
  EXPECT_THAT(s.names(), Holds({"Ses", "Müzik", "Diğer ayarlar", "Kapat"}));
  EXPECT_EQ(s.index("Oyna"), -1) << "the menu below the card is out of reach";
  ASSERT_TRUE(s.find("Ses"));
  EXPECT_EQ(s.find("Ses")->state, Switch::On);
  s.press("Ses", 12);
  ASSERT_TRUE(s.find("Ses"));
  EXPECT_EQ(s.find("Ses")->state, Switch::Off);
  EXPECT_EQ(s.find("Müzik")->state, Switch::On);
  s.press("Diğer ayarlar");
  // An options row says what it sets and its value.
  EXPECT_THAT(s.names(), testing::Contains(testing::HasSubstr("Az hareket: ")));
  // So do a sound level and a key row.
  EXPECT_THAT(s.names(), testing::Contains(testing::StartsWith("Efektler: ")));
  EXPECT_THAT(s.names(), testing::Contains(testing::StartsWith("Koşma tuşu: ")));
  s.press("Kapat");
  s.press("Kapat");
  s.press("Oyna", 20);
  EXPECT_EQ(s.state(), GamePlayState::Instance);
  EXPECT_THAT(s.names(), Holds({"Duraklat"}));
  s.press("Duraklat");
  EXPECT_THAT(s.names(), Holds({"Devam", "Tekrar", "Ana sayfa"}));
}

// A press that comes after the screen changed, or names no control, clicks nothing.
TEST(SpokenControls, AStalePressClicksNothing) {
  Spoken s(UI_TYPE::Runner, localisation::Language::English);
  auto& spoken = *s.w.scene->FindObjectOfType<SpokenControls>();
  spoken.Refresh();
  const int play = s.index("PLAY");
  ASSERT_GE(play, 0);
  // The settings card opens over the menu; the page still shows the list read before.
  ASSERT_TRUE(s.w.shell.Tap(shell_buttons::kSettings));
  platform::PressControl(play);
  s.w.scene->RunFrames(1);
  platform::PressControl(99);
  s.w.scene->RunFrames(40);
  EXPECT_EQ(s.state(), MainMenuState::Instance) << "the covered play button was pressed";
  EXPECT_GE(s.index("SOUND"), 0);
}
