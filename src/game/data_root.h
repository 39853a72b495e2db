#pragma once
// Where the game's levels and sounds live. An installed game keeps them in
// `<prefix>/share/topple` beside `<prefix>/bin/topple`; the build tree keeps the same layout
// beside its executable (links into the sources), and `--assets DIR` names another folder of
// that layout. The browser build reads them from its preloaded file system's root.
#include <string>

#include "game/game_run.h"

namespace topple {

// `<the running executable's folder>/../share/topple`, or "" when the executable cannot be
// found (no /proc). Without a path of the executable the argument `argv0` is used.
std::string DataDirBesideExecutable(const char* argv0);

// The levels and assets of `root` (a folder holding `levels/` and `assets/`).
GamePaths PathsUnder(const std::string& root);

// The data of this run: `assetsOverride` when given, else beside the executable. False with a
// one-line `error` naming where it looked when that folder lacks `levels/` or `assets/`.
bool FindGameData(const std::string& assetsOverride, const char* argv0, GamePaths& paths, std::string& error);

}  // namespace topple
