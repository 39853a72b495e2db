#pragma once
// The real `topple` executable run from a test: arguments in, exit code and both streams out.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/io/temp_dir.h"

extern char** environ;

inline std::string ToppleExecutable() {
  // Tests live in build/tests, the program in build/src/game.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "src/game/topple").string();
}

struct RunResult {
  int exitCode = -1;  // -1: killed after the time limit
  std::string out, err;
};

// Runs topple with `args`, stdin from /dev/null, stdout and stderr kept in `dir`; killed after
// `seconds`. `started`, when set, runs once the process is running (to signal it). `program`
// is another copy of the executable.
inline RunResult RunTopple(const std::vector<std::string>& args, const TempDir& dir, int seconds = 60,
                           const std::function<void(pid_t)>& started = {},
                           const std::string& program = ToppleExecutable()) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargv;
  for (std::string& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  RunResult r;
  if (spawned != 0) {
    r.err = "cannot start " + argv[0];
    return r;
  }
  if (started) started(pid);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      r.err = "timed out";
      return r;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.out = ReadText(dir / "stdout");
  r.err = ReadText(dir / "stderr");
  return r;
}


// The first group of `re` in `text`, or "".
inline std::string FindIn(const std::string& text, const std::string& re) {
  std::smatch m;
  return std::regex_search(text, m, std::regex(re)) ? m[1].str() : std::string();
}
