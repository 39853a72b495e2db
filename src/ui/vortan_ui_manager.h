#pragma once
// Builds the chosen panel family under the UI canvas when the game manager wakes: every
// panel is created, woken once, registered by its concrete class and hidden. From then on
// the panels follow the game states themselves; the manager only ticks them each frame.
#include <typeindex>
#include <vector>

#include "engine/runtime/ref.h"
#include "engine/runtime/template.h"
#include "engine/ui/canvas.h"
#include "shell/shell_part.h"
#include "shell/vortan_singleton_manager.h"
#include "ui/panel_family.h"
#include "ui/vortan_panel.h"

// The game's control style; the tutorial panels show its hint.
enum class UI_INPUTTYPE { DragToMove = 0, TapAndHold = 1, Swipe = 2, Swerve = 3, TapToStart = 4, Sling = 5 };

class VortanUIManager : public VortanSingletonManager<VortanUIManager>, public ShellPart {
 public:
  // Scene data.
  engine::Ref<engine::ui::Canvas> VortanUICanvas;  // parent of every panel
  UI_TYPE Type = UI_TYPE::Runner;
  UI_INPUTTYPE _input = UI_INPUTTYPE::DragToMove;  // read by the tutorial panels at their wake
  std::vector<engine::Template> _runnerPanels;      // templates holding a RunnerPanel
  std::vector<engine::Template> _racePanels;        // templates holding a RacePanel
  std::vector<engine::Template> _casualPanels;      // templates holding a CasualPanel

  // Builds the chosen family; called once by the game manager's wake.
  void AwakeVortanUIManager();
  // Calls every live panel's per-frame hook, in creation order.
  void UpdateVortanUIManager();

  // How the game manager reaches the two steps above.
  void AwakePart() override { AwakeVortanUIManager(); }
  void UpdatePart() override { UpdateVortanUIManager(); }

  // The live panel of a concrete class, or nullptr.
  template <class P>
  P* GetPanel() const {
    for (const Entry& e : _vortanPanelMap)
      if (e.type == std::type_index(typeid(P)) && e.owner) return dynamic_cast<P*>(e.panel);
    return nullptr;
  }
  // Number of registered panels.
  size_t panelCount() const { return _vortanPanelMap.size(); }

 private:
  struct Entry {
    std::type_index type;
    engine::Ref<engine::Component> owner;  // reads empty once the panel is destroyed
    IVortanPanel* panel;
  };
  void UISwitch();
  void Build(const PanelFamily& family);

  std::vector<Entry> _vortanPanelMap;  // insertion order; one entry per concrete class
};
