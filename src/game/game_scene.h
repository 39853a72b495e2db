#pragma once
// The Topple scene: the shell (managers, panels, sounds) with one level per level file,
// and the gameplay services the levels share.
#include <optional>
#include <string>
#include <vector>

#include "game/level_file.h"
#include "gameplay/templates/gameplay_templates.h"
#include "shell/shell_scene_builder.h"

namespace topple {

// What a level file says, in the gameplay's terms.
gameplay::templates::LevelSpec ToLevelSpec(const LevelData& level);

struct GameSceneOptions {
  std::string levelsDir;  // *.json level files
  std::string assetsDir;  // sounds/
  UI_TYPE family = UI_TYPE::Runner;
  // Levels already loaded (a designer's folder or file); when set, levelsDir is not read.
  std::optional<std::vector<LevelData>> levels;
  // Debug channel types let through, bit i for DebugType value i (0: none).
  unsigned debugTypes = 0;
};

// Builds the whole game into `scene` (with Scene::Load). With no usable level file the
// built-in practice level is played and an error says why.
ShellScene BuildGameScene(engine::Scene& scene, const GameSceneOptions& options);

}  // namespace topple
