/*
 * Builds the list of panel families on first use and answers lookups by type or key from it; the
 * pointers it hands out lead into that one static list, so they stay good while the program runs.
 */
#include "ui/panel_family.h"

#include <cctype>

// Each family's file defines its descriptor.
PanelFamily RunnerFamily();
PanelFamily RaceFamily();
PanelFamily CasualFamily();

const std::vector<PanelFamily>& PanelFamilies() {
  static const std::vector<PanelFamily> families = {RunnerFamily(), RaceFamily(), CasualFamily()};
  return families;
}

bool HasFamilyType(UI_TYPE type) {
  switch (type) {
    case UI_TYPE::Runner:
    case UI_TYPE::Race:
    case UI_TYPE::Casual: return true;
  }
  return false;
}

const PanelFamily* FindPanelFamily(UI_TYPE type) {
  for (const PanelFamily& f : PanelFamilies())
    if (f.type == type) return &f;
  return nullptr;
}

const PanelFamily* FindPanelFamily(const std::string& key) {
  std::string lower = key;
  // Only the given key is lowered, so a descriptor's own key must be lower case to be found. The
  // cast matters because tolower is undefined for negative char values.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const PanelFamily& f : PanelFamilies())
    if (lower == f.key) return &f;
  return nullptr;
}

std::string PanelFamilyKeys(bool quoted) {
  const std::vector<PanelFamily>& all = PanelFamilies();
  std::string out;
  for (size_t i = 0; i < all.size(); ++i) {
    // The separator goes before each key but the first: with three keys, ", " at index 1 and " or
    // " at index 2.
    if (i > 0) out += i + 1 == all.size() ? " or " : ", ";
    out += quoted ? std::string("\"") + all[i].key + "\"" : std::string(all[i].key);
  }
  return out;
}
