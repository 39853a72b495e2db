/*
 * Turns the chosen family's template list into live panels, checking each entry on its sample
 * before a copy is made. An accepted copy is woken, registered and hidden, in that order. The
 * registered list then serves both to refuse a repeated class and to drive the per-frame tick.
 */
#include "ui/vortan_ui_manager.h"

#include <string>

#include "engine/runtime/log.h"
#include "engine/runtime/scene.h"
#include "engine/runtime/text.h"

void VortanUIManager::AwakeVortanUIManager() { UISwitch(); }

void VortanUIManager::UISwitch() {
  if (const PanelFamily* family = FindPanelFamily(Type)) Build(*family);
}

void VortanUIManager::Build(const PanelFamily& family) {
  const std::vector<engine::Template>& list = this->*family.list;
  const char* listName = family.listName;
  bool anyEntry = false;
  for (const auto& t : list) anyEntry |= static_cast<bool>(t);
  // A missing canvas is an error only when the list has something to build.
  if (anyEntry && !VortanUICanvas) {
    engine::Log::Error(std::string("VortanUIManager: VortanUICanvas is not set; the panels of ") + listName +
                       " are not created");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const engine::Template& t = list[i];
    if (!t) continue;
    // The class is read from the template's sample, so a repeated class is refused before
    // a second copy exists and subscribes to the states beside the first.
    engine::Component* sample = family.panels.find(t.sample());
    if (!sample) {
      engine::Log::Error(std::string("VortanUIManager: ") + listName + "[" + std::to_string(i) + "] (" + t.name() +
                         ") holds no " + family.panels.baseName() + "; skipped");
      continue;
    }
    const std::type_index type(typeid(*sample));
    for (const Entry& e : _vortanPanelMap)
      if (e.type == type) {
        engine::Log::Error(std::string("VortanUIManager: ") + listName + "[" + std::to_string(i) + "] (" + t.name() +
                           ") repeats the panel class " + engine::text::QualifiedName(typeid(*sample)) +
                           "; the panel list is not built further");
        // Unlike an entry without a panel, a repeat ends the build: earlier panels stay
        // registered, later templates are not tried.
        return;
      }
    engine::GameObject* copy = scene().Instantiate(t, &VortanUICanvas->transform(), false);
    if (!copy) continue;
    engine::Component* panel = family.panels.find(*copy);
    family.panels.awake(*panel);
    IVortanPanel& contract = family.panels.contract(*panel);
    _vortanPanelMap.push_back({type, engine::Ref<engine::Component>(panel), &contract});
    // Hidden last, so a panel whose own wake leaves it on still starts hidden.
    contract.HidePanel();
  }
}

void VortanUIManager::UpdateVortanUIManager() {
  // The owner is checked first because the plain panel pointer dangles once its component is
  // destroyed.
  for (size_t i = 0; i < _vortanPanelMap.size(); ++i)
    if (_vortanPanelMap[i].owner) _vortanPanelMap[i].panel->VortamOnUpdate();
}
