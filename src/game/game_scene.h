#pragma once
// The Topple scene: the shell (managers, panels, sounds) with one level per level file,
// and the gameplay services the levels share.
#include <string>
#include <vector>

#include "game/game_settings.h"
#include "game/level_file.h"
#include "gameplay/templates/gameplay_templates.h"
#include "shell/shell_scene_builder.h"

namespace topple {

// What a level file says, in the gameplay's terms.
gameplay::templates::LevelSpec ToLevelSpec(const LevelData& level);

struct GameSceneOptions {
  std::string levelsDir;  // *.json level files
  std::string assetsDir;  // sounds/
  GameSettings settings;  // panel family, controls, debug switches, colours, sounds
};

// Builds the whole game into `scene` (with Scene::Load). With no usable level file the
// built-in practice level is played and an error says why.
ShellScene BuildGameScene(engine::Scene& scene, const GameSceneOptions& options);

}  // namespace topple
