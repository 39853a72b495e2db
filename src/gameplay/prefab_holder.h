#pragma once
// The shared holder of the domino template and the stack colours.
#include "core/singleton.h"
#include "engine/runtime/math.h"
#include "engine/runtime/template.h"

class PrefabHolder : public KelvoStandardUtils::Scripts::Core::Singleton<PrefabHolder> {
 public:
  // Every domino takes this template's scale and rotation when switched on; scene data.
  engine::Template dominoPrefab;
  // Colour given to stacked dominoes: defaultColor at each stack build, changed by colour gates.
  engine::Color activeColor;
  // Starting stack colour; scene data.
  engine::Color defaultColor;
};
