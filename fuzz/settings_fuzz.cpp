// The settings store's reader on arbitrary file content. Properties, beyond not crashing:
// - a file set aside as corrupt is kept byte for byte;
// - what was read comes back bit-equal (kinds and float bits) after the store rewrites it;
// - no message quotes more than a few hundred characters of the file.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/runtime/log.h"
#include "engine/io/settings_store.h"

namespace {

namespace fs = std::filesystem;

struct Probe : engine::FileSettingsStore {
  using FileSettingsStore::FileSettingsStore;
  const auto& values() const { return values_; }
};

struct Quiet : engine::LogSink {
  void Write(const engine::LogEntry& e) override {
    if (e.text.size() > 1000) Fail("a message of " + std::to_string(e.text.size()) + " characters");
  }
  static void Fail(const std::string& what) {
    std::fprintf(stderr, "property violated: %s\n", what.c_str());
    std::abort();
  }
};

const std::string& Dir() {
  // Never destroyed: the exit handler that removes it runs after static destructors.
  static const std::string* dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "topple-fuzz-settings-XXXXXX").string();
    auto* d = new std::string(mkdtemp(tmpl.data()));
    engine::Log::ClearSinks();
    engine::Log::AddSink(std::make_shared<Quiet>());
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Dir(), ec);
    });
    return d;
  }();
  return *dir;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool SameBits(const Probe& a, const Probe& b, const std::string& skip) {
  for (const auto& [key, v] : a.values()) {
    if (key == skip) continue;
    auto it = b.values().find(key);
    if (it == b.values().end() || it->second.index() != v.index()) return false;
    if (v.index() == 0) {
      if (std::get<0>(v) != std::get<0>(it->second)) return false;
      continue;
    }
    // A NaN is written as "NaN": its payload is not kept, only that it is one.
    const float a = std::get<1>(v), b = std::get<1>(it->second);
    if (std::isnan(a) ? !std::isnan(b) : std::memcmp(&a, &b, sizeof(float)) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = Dir();
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
  const std::string path = dir + "/settings.json";
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary) << input;

  Probe first(path);
  if (!fs::exists(path)) {
    if (Read(path + ".corrupt") != input) Quiet::Fail("the corrupt file was not kept byte for byte");
    if (!first.values().empty()) Quiet::Fail("a corrupt file left values behind");
    return 0;
  }
  first.SetInt("\x01 fuzz", 1);  // forces a rewrite of everything read
  Probe second(path);
  if (!fs::exists(path) || fs::exists(path + ".2.corrupt")) Quiet::Fail("the store's own file did not read back");
  if (!SameBits(first, second, "\x01 fuzz")) Quiet::Fail("values changed across a rewrite");
  if (second.values().size() != first.values().size()) Quiet::Fail("keys appeared or went across a rewrite");
  return 0;
}
