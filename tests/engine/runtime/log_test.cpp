// The engine log's levels: debug entries reach every sink but the terminal prints them only
// when asked; the other levels always print.
#include "engine/runtime/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// What the default terminal sink writes to stderr while `write` runs.
template <class F>
std::string Stderr(F write) {
  const std::string path = (std::filesystem::temp_directory_path() / ("topple-log-" + std::to_string(getpid()))).string();
  std::fflush(stderr);
  const int saved = dup(2);
  FILE* file = std::fopen(path.c_str(), "w");
  dup2(fileno(file), 2);
  write();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(file);
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove(path);
  return text.str();
}

}  // namespace

TEST(Log, DebugEntriesReachEverySinkButTheTerminalOnlyWhenAsked) {
  engine::Log::ResetSinks();  // the terminal sink, and a capture beside it
  engine::ScopedLogCapture capture(false);
  const std::string quiet = Stderr([] {
    engine::Log::Debug("Haptics: gate");
    engine::Log::Info("level start");
    engine::Log::Warning("careful");
  });
  EXPECT_EQ(quiet.find("Haptics"), std::string::npos) << quiet;
  EXPECT_NE(quiet.find("level start"), std::string::npos) << quiet;
  EXPECT_NE(quiet.find("warning: careful"), std::string::npos) << quiet;
  engine::Log::ShowDebugOnTerminal(true);
  const std::string loud = Stderr([] { engine::Log::Debug("Haptics: gate"); });
  engine::Log::ShowDebugOnTerminal(false);
  EXPECT_NE(loud.find("Haptics: gate"), std::string::npos) << loud;
  EXPECT_EQ(loud.find("debug"), std::string::npos) << "printed plainly, as information is";
  EXPECT_EQ(capture->Texts(engine::LogLevel::Debug), (std::vector<std::string>{"Haptics: gate", "Haptics: gate"}));
  EXPECT_STREQ(engine::ToString(engine::LogLevel::Debug), "debug");
}
