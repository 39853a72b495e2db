// The family registry: one descriptor per family, in UI_TYPE order, found by type and by key,
// and each one builds panels of its own base that the UI manager and the game's screens find.
#include "ui/panel_family.h"

#include <cctype>
#include <set>

#include "shell_test_support.h"
#include "ui/family_style.h"
#include "ui/shell_scene_builder.h"
#include "ui/vortan_ui_manager.h"

namespace {

// The argument is taken by value, so the caller's string is untouched. The cast to unsigned char
// matters because toupper is undefined for negative char values other than EOF.
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TEST(PanelFamilyRegistry, EachTypeHasOneFamilyFoundByTypeAndByKey) {
  const std::vector<PanelFamily>& all = PanelFamilies();
  ASSERT_FALSE(all.empty());
  std::set<std::string> names, keys;
  for (size_t i = 0; i < all.size(); ++i) {
    const PanelFamily& f = all[i];
    SCOPED_TRACE(f.name);
    EXPECT_EQ(static_cast<size_t>(f.type), i) << "families are listed in UI_TYPE order";
    // The second part of insert's result is false for a duplicate, so two descriptors sharing a
    // name or a key fail here at the later one.
    EXPECT_TRUE(names.insert(f.name).second);
    EXPECT_TRUE(keys.insert(f.key).second);
    // Addresses are compared, not contents, so a lookup that handed back an equal copy instead of
    // the registry's own element would fail.
    EXPECT_EQ(FindPanelFamily(f.type), &f);
    EXPECT_EQ(FindPanelFamily(std::string(f.key)), &f);
    EXPECT_EQ(FindPanelFamily(std::string(f.name)), &f) << "keys match in any case";
    EXPECT_EQ(FindPanelFamily(Upper(f.key)), &f);
    EXPECT_NE(f.look, nullptr);
  }
  EXPECT_EQ(FindPanelFamily(std::string("mono")), nullptr);
  EXPECT_EQ(FindPanelFamily(std::string("")), nullptr);
  // Every type the enum names has its family, and no family has a type the enum lacks.
  for (int v = -1; v < static_cast<int>(all.size()) + 4; ++v) {
    // The cast deliberately makes values outside the list. With three families v runs from -1 to
    // 6, so one value below the range and four above it must give false on one side and null on
    // the other.
    const auto type = static_cast<UI_TYPE>(v);
    EXPECT_EQ(HasFamilyType(type), FindPanelFamily(type) != nullptr) << "UI_TYPE " << v;
  }
}

TEST(PanelFamilyRegistry, EachFamilysTemplatesHoldItsOwnPanelsInScreenOrder) {
  engine::Scene scene;
  auto& input = scene.CreateGameObject("Input").AddComponent<UIInputManager>();
  const char* screens[] = {"MainMenu", "GamePlay", "Pause", "Retry", "LevelCompleted", "LevelFailed"};
  for (const PanelFamily& f : PanelFamilies()) {
    SCOPED_TRACE(f.name);
    const std::vector<engine::Template> templates = f.defaultPanels(engine::Ref<UIInputManager>(&input), false);
    ASSERT_EQ(templates.size(), std::size(screens));
    for (size_t i = 0; i < templates.size(); ++i) {
      EXPECT_EQ(templates[i].name(), std::string(f.name) + screens[i]);
      EXPECT_NE(f.panels.find(templates[i].sample()), nullptr) << "holds a " << f.panels.baseName();
      for (const PanelFamily& other : PanelFamilies())
        if (&other != &f) {
          // The match must hold both ways. A panel class that a second family's lookup also
          // accepted would make the finders ambiguous, so every other descriptor must return null
          // for this sample.
          EXPECT_EQ(other.panels.find(templates[i].sample()), nullptr) << templates[i].name();
        }
    }
  }
}

class PanelFamilyBuilt : public ShellTest {};

TEST_F(PanelFamilyBuilt, TheGamesScreensFindTheBuiltFamilysMainMenu) {
  for (const PanelFamily& f : PanelFamilies()) {
    SCOPED_TRACE(f.name);
    // Without a restart the scene and statics of the previous family would still be there, and the
    // lookups below could find its main menu.
    Restart();
    ShellSceneOptions o;
    o.family = f.type;
    ShellScene s = BuildShellScene(*scene_, o);
    ASSERT_TRUE(s.uiManager);
    EXPECT_EQ(s.uiManager->panelCount(), 6u);
    // The list field is a pointer to member, applied with ->* to the manager, so the same line
    // reads a different vector for each family.
    EXPECT_FALSE((s.uiManager.get()->*f.list).empty()) << "the scene fills the family's own list";
    engine::Component* menu = f.mainMenu(*s.uiManager);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(family_style::MainMenu(), &menu->gameObject());
    EXPECT_EQ(family_style::Current(), f.type);
    for (const PanelFamily& other : PanelFamilies())
      if (&other != &f) {
        EXPECT_EQ(other.mainMenu(*s.uiManager), nullptr) << other.name;
        EXPECT_TRUE((s.uiManager.get()->*other.list).empty()) << other.listName;
      }
  }
}

}  // namespace
