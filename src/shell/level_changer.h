#pragma once
// A level-side listener of the gameplay state's entry and exit. It changes no level; its
// `level` field is scene data that no operation reads.
#include "engine/runtime/component.h"

namespace KelvoStandardUtils::Scripts::Core {

class LevelChanger : public engine::Component {
 public:
  int level = 0;

  void Awake() override;
  void OnDestroy() override;

 private:
  void Gameplay_OnEntered() {}
  void Gameplay_OnExited() {}
};

}  // namespace KelvoStandardUtils::Scripts::Core
