#pragma once
// The panel families, one registered descriptor each (panel_family.cpp holds the list). The
// UI manager builds the chosen one from it, and the command line, the settings file, the
// options screen and the game's own screens read names, counts and looks from it: a new
// family is one file (see runner_family.cpp) and one line in that list, plus its `UI_TYPE`
// value.
#include <string>
#include <vector>

#include "engine/runtime/component.h"
#include "engine/runtime/ref.h"
#include "engine/runtime/template.h"
#include "engine/runtime/text.h"
#include "ui/vortan_panel.h"

enum class UI_TYPE { Runner = 0, Race = 1, Casual = 2 };

class UIInputManager;
class VortanUIManager;
namespace family_parts {
struct Look;
}

// How the UI manager handles the panels of one family's base class.
struct FamilyPanelOps {
  std::string (*baseName)();  // "RunnerPanel", for messages
  // The object's panel of the family's base, or nullptr.
  engine::Component* (*find)(engine::GameObject& go);
  void (*awake)(engine::Component& panel);
  IVortanPanel& (*contract)(engine::Component& panel);
};

template <class Base>
FamilyPanelOps PanelOpsOf() {
  return {[] { return engine::text::ShortName<Base>(); }, [](engine::GameObject& go) -> engine::Component* { return go.GetComponent<Base>(); },
          [](engine::Component& panel) { static_cast<Base&>(panel).VortanPanelAwake(); },
          [](engine::Component& panel) -> IVortanPanel& { return static_cast<Base&>(panel); }};
}

struct PanelFamily {
  UI_TYPE type;
  const char* name;  // "Runner": shown on the options screen, the templates' prefix
  const char* key;   // "runner": --ui and the settings file
  // The UI manager's template list for the family and its name in messages.
  std::vector<engine::Template> VortanUIManager::*list;
  const char* listName;
  FamilyPanelOps panels;
  const family_parts::Look* look;
  // The family's default panels, bound to `input`; `adminButton` adds the HUD's level button.
  std::vector<engine::Template> (*defaultPanels)(const engine::Ref<UIInputManager>& input, bool adminButton);
  // The family's live main menu panel, or nullptr.
  engine::Component* (*mainMenu)(const VortanUIManager& manager);
};

// Whether a family is meant to exist for the type: a switch over every `UI_TYPE` value, so a
// value added without a case stops the build, and a test checks each has its family.
bool HasFamilyType(UI_TYPE type);
// Every family, in `UI_TYPE` order.
const std::vector<PanelFamily>& PanelFamilies();
// The family of a type, or nullptr for a value no family has.
const PanelFamily* FindPanelFamily(UI_TYPE type);
// The family with this key in any case ("Casual", "casual"), or nullptr.
const PanelFamily* FindPanelFamily(const std::string& key);
// "runner, race or casual": the keys as a message lists them, each in double quotes when
// `quoted`.
std::string PanelFamilyKeys(bool quoted = false);
