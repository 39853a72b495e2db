#pragma once
// Where the game keeps what it writes between runs (settings, analytics). Resolved as:
// the override (--data-dir), else $XDG_DATA_HOME/topple, else ~/.local/share/topple.
#include <string>

namespace engine {

class DataDirectory {
 public:
  // The directory in use (not created by this call).
  static std::string Path();
  // Replaces the resolved directory; an empty path goes back to the default resolution.
  static void SetOverride(const std::string& path);
  // Creates the directory (and its parents) when missing. On failure returns false and
  // sets `error` (when given) to a message naming the directory; never throws.
  static bool Ensure(std::string* error = nullptr);
  // The default resolution from the environment, ignoring any override.
  static std::string FromEnvironment();
};

}  // namespace engine
