#pragma once
// The Topple scene: the shell (managers, panels, sounds) with one level per level file,
// and the gameplay services the levels share.
#include <optional>
#include <string>
#include <vector>

#include "game/game_settings.h"
#include "level/level_desc.h"
#include "level/level_file.h"
#include "gameplay/templates/gameplay_templates.h"
#include "ui/shell_scene_builder.h"

namespace topple {

struct GameSceneOptions {
  std::string levelsDir;  // *.json level files
  std::string assetsDir;  // sounds/
  GameSettings settings{};  // panel family, controls, debug switches, colours, sounds
  // Level slots already loaded (a designer's folder or file); when set, levelsDir is not read.
  std::optional<std::vector<LevelLoadResult>> levels{};
  // Debug channel types let through, bit i for DebugType value i (0: none).
  unsigned debugTypes = 0;
  // The scene is constructed and left for the caller to wake (ShellSceneOptions::wakeLater).
  bool wakeLater = false;
};

// Holds the place of a level file that could not be loaded (`broken` is its failed result).
// The level manager skips it; should no level be playable it plays the built-in practice
// level, in debug builds with a label naming the file and the field at fault.
engine::Template StandInTemplate(const LevelLoadResult& broken, const engine::Template& domino);

// Builds the whole game into `scene` (with Scene::Load): one level per level file, in file
// name order, a broken file's place held by a stand-in. With no usable level file the
// built-in practice level is played and an error says why.
ShellScene BuildGameScene(engine::Scene& scene, const GameSceneOptions& options);

// The scene's sounds and the files they play, in mix order (`assetsDir` as in the options).
struct SoundFile {
  std::string name;  // the audio manager's clipName
  std::string file;
};
std::vector<SoundFile> GameSoundFiles(const std::string& assetsDir);

}  // namespace topple
