// Linked into every test executable: the tests find the sources and keep whatever they
// write under the build tree, never in the user's real data directory. Every test process
// gets a data home of its own, made fresh and removed at exit, so progress one test saves
// never unlocks levels for the next, and the suite passes twice in a row and in any order.
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {
std::string& DataHome() {
  static std::string dir;
  return dir;
}

pid_t& Creator() {
  static pid_t pid = 0;
  return pid;
}

// Only the process that made the folder removes it: a forked child (a death test) exits
// while its parent still works in it.
void RemoveDataHome() {
  if (DataHome().empty() || getpid() != Creator()) return;
  std::error_code ec;
  std::filesystem::remove_all(DataHome(), ec);
}

const bool kEnvironmentSet = [] {
  setenv("TOPPLE_SOURCE_DIR", TOPPLE_TEST_SOURCE_DIR, 0);
  std::error_code ec;
  std::filesystem::create_directories(TOPPLE_TEST_DATA_HOME, ec);
  std::string pattern = std::string(TOPPLE_TEST_DATA_HOME) + "/run-XXXXXX";
  if (mkdtemp(pattern.data()) != nullptr) {
    DataHome() = pattern;
    Creator() = getpid();
    std::atexit(RemoveDataHome);
    setenv("XDG_DATA_HOME", pattern.c_str(), 1);
  } else {
    setenv("XDG_DATA_HOME", TOPPLE_TEST_DATA_HOME, 1);
  }
  // The game speaks the system's language; the tests read its English texts whatever the
  // developer's locale (the locale's own tests set it as they need).
  setenv("LC_ALL", "C.UTF-8", 1);
  return true;
}();
}  // namespace
