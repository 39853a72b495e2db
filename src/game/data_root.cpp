/*
 * Picks one root folder for the game's data and checks it. FindGameData takes the override or a
 * path derived from the executable, lets PathsUnder append the two folder names, and accepts the
 * pair only when both are directories. Outside the browser an empty root means the executable
 * could not be located, which selects its own error text.
 */
#include "game/data_root.h"

#include <filesystem>
#include <system_error>

namespace topple {

namespace fs = std::filesystem;

std::string DataDirBesideExecutable(const char* argv0) {
#ifdef __EMSCRIPTEN__
  (void)argv0;
  return "";
#else
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) {
    if (!argv0 || !*argv0) return "";
    exe = fs::weakly_canonical(fs::absolute(argv0, ec), ec);
    if (ec) return "";
  }
  // The first parent_path drops the file name and the second its folder, so /opt/x/bin/topple
  // gives /opt/x/share/topple.
  return (exe.parent_path().parent_path() / "share" / "topple").string();
#endif
}

GamePaths PathsUnder(const std::string& root) {
  // The browser's root is "": its files are "/levels" and "/assets".
  return {root + "/levels", root + "/assets"};
}

bool FindGameData(const std::string& assetsOverride, const char* argv0, GamePaths& paths, std::string& error) {
  const bool given = !assetsOverride.empty();
  const std::string root = given ? assetsOverride : DataDirBesideExecutable(argv0);
  GamePaths found = PathsUnder(root);
  std::error_code ec;
  // With an error_code, a folder that is absent counts as missing instead of throwing.
  const bool levels = fs::is_directory(found.levelsDir, ec), assets = fs::is_directory(found.assetsDir, ec);
  if (levels && assets) {
    paths = std::move(found);
    return true;
  }
  const std::string missing = !levels && !assets ? "levels/ and assets/" : !levels ? "levels/" : "assets/";
  if (given)
    error = "--assets \"" + root + "\" has no " + missing + " folder; give the folder that holds levels/ and assets/";
  else if (root.empty())
    error = "cannot find the game's data: the executable's own path is unknown; give --assets DIR";
  else
    error = "cannot find the game's data: no " + missing + " in \"" + root +
            "\" (beside the executable); give --assets DIR";
  return false;
}

}  // namespace topple
