// Linked into every test executable: the tests find the sources and keep whatever they
// write under the build tree, never in the user's real data directory.
#include <cstdlib>

namespace {
const bool kEnvironmentSet = [] {
  setenv("TOPPLE_SOURCE_DIR", TOPPLE_TEST_SOURCE_DIR, 0);
  setenv("XDG_DATA_HOME", TOPPLE_TEST_DATA_HOME, 1);
  // The game speaks the system's language; the tests read its English texts whatever the
  // developer's locale (the locale's own tests set it as they need).
  setenv("LC_ALL", "C.UTF-8", 1);
  return true;
}();
}  // namespace
