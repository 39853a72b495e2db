#pragma once
// A fresh directory under $TMPDIR for one test, removed with everything in it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct TempDir {
  TempDir() {
    // mkdtemp overwrites the six trailing X characters in place, so the template must be a
    // writable string.
    std::string tmpl = (std::filesystem::temp_directory_path() / "topple-io-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // Taking the error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string operator/(const std::string& name) const { return (std::filesystem::path(path) / name).string(); }
  std::string path;
};

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

#include <sys/stat.h>
#include <sys/sysmacros.h>

// A character device of the test's own at `path` (1,3 is null, 1,7 is full), so a test of
// how devices are written never touches the machine's /dev. Where the process may not make
// devices (not root) it cannot replace /dev's either: the machine's node is named instead.
inline std::string TestDevice(const std::string& path, unsigned minor) {
  if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0) return path;
  return minor == 7 ? "/dev/full" : minor == 5 ? "/dev/zero" : "/dev/null";
}
