/*
 * Restarts the current test process under a virtual X server when no display answers, and decodes
 * PNG files into pixels. The restart rebuilds its command line from /proc, so callers pass no argc
 * or argv. An environment variable that survives exec limits it to one attempt.
 */
#include "gl_display.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/render/window.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace render_test {

bool EnsureDisplay() {
  if (engine::render::DisplayAvailable()) return true;
  if (std::getenv("TOPPLE_UNDER_XVFB")) return false;  // already tried once
  const char* xvfb = "/usr/bin/xvfb-run";
  if (access(xvfb, X_OK) != 0) return false;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  // Each argument ends in NUL: "a\0b\0" yields "a" and "b", then start reaches 4, the size, so no
  // empty argument follows.
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  if (args.empty()) return false;
  char exe[4096];
  // readlink adds no terminator, so one byte is kept for it.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return false;
  exe[n] = '\0';
  // A server number of our own: parallel test processes racing for the same free number
  // is the usual way `xvfb-run -a` fails.
  std::string server = std::to_string(100 + getpid() % 20000);
  std::vector<std::string> cmd = {xvfb, "-a", "-n", server, "-s", "-screen 0 1280x1024x24", exe};
  cmd.insert(cmd.end(), args.begin() + 1, args.end());
  std::vector<char*> argv;
  // These pointers borrow from cmd, which must stay unchanged until execv.
  for (auto& s : cmd) argv.push_back(s.data());
  argv.push_back(nullptr);
  setenv("TOPPLE_UNDER_XVFB", "1", 1);
  // A successful exec discards unflushed stdio buffers.
  std::fflush(stdout);
  std::fflush(stderr);
  execv(xvfb, argv.data());
  return false;  // exec failed: skip
}

bool ReadPng(const std::string& path, std::vector<unsigned char>& rgba, int& width, int& height) {
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
  if (!data) return false;
  // Four channels were requested, so this size holds whatever the file stores.
  rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(data);
  return true;
}

}  // namespace render_test
