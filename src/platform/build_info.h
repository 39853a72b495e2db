#pragma once
// Which build this is: the project version and the commit it was configured from, for bug
// reports, analytics and run reports.
#include <string>

namespace platform {

const char* BuildVersion();  // "1.0.0"
const char* BuildCommit();   // twelve hex digits, or "unknown"
// "topple 1.0.0 (0123456789ab)": what --version prints.
std::string VersionLine();

}  // namespace platform
