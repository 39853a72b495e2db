/*
 * Picks the directory for the game's data and can create it. Path works it out afresh on each
 * call: a non-empty override wins, otherwise the environment decides. Ensure goes through Path, so
 * it creates whichever directory is in force at that moment. The override lives in a
 * function-local static, which a callback given to OnResetStatics empties.
 */
#include "engine/io/data_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/runtime/statics.h"

namespace engine {

namespace {
std::string& Override() {
  static std::string path;
  return path;
}
const bool kReset = OnResetStatics([] { Override().clear(); });

std::string Home() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  // Services and some containers run without HOME; the password database still knows.
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  // With no home directory to be found, the data goes below the working directory, in
  // ./.local/share/topple.
  return ".";
}
}  // namespace

std::string DataDirectory::FromEnvironment() {
  // Relative XDG paths are invalid by the base-directory rules and must be ignored.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return (std::filesystem::path(xdg) / "topple").string();
  return (std::filesystem::path(Home()) / ".local" / "share" / "topple").string();
}

std::string DataDirectory::Path() {
  (void)kReset;
  return Override().empty() ? FromEnvironment() : Override();
}

void DataDirectory::SetOverride(const std::string& path) { Override() = path; }

bool DataDirectory::Ensure(std::string* error) {
  const std::string dir = Path();
  std::error_code ec;
  // A directory that already exists is no error here, so a repeated Ensure still returns true.
  std::filesystem::create_directories(dir, ec);
  if (!ec && std::filesystem::is_directory(dir, ec)) return true;
  if (error) {
    *error = "cannot create data directory \"" + dir + "\"";
    if (ec) *error += ": " + ec.message();
    else *error += ": not a directory";
  }
  return false;
}

}  // namespace engine
