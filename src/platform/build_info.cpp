/*
 * Hands out the version and commit macros that build_version.h supplies at compile time, singly or
 * joined.
 */
#include "platform/build_info.h"

#include "build_version.h"

namespace platform {

const char* BuildVersion() { return TOPPLE_VERSION; }
const char* BuildCommit() { return TOPPLE_COMMIT; }
std::string VersionLine() { return std::string("topple ") + BuildVersion() + " (" + BuildCommit() + ")"; }

}  // namespace platform
