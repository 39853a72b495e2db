/*
 * Spreads the checks of a list of levels over forked processes and gathers the rows in their
 * original order. Each child writes one line per level to its own pipe, the index and the row as
 * JSON; the parent reads the pipes in turn and files each row under its index. With a single
 * worker, in the browser, or when a process cannot be started, the checks run one after another in
 * this process.
 */
#include "game/validate_jobs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <thread>

#if !defined(__EMSCRIPTEN__)
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace topple {

namespace {

using nlohmann::json;

json RecordJson(const LevelRecord& r) {
  return {{"id", r.id},           {"name", r.name},         {"file", r.file},
          {"result", r.result},   {"laid", r.laid},         {"fallen", r.fallen},
          {"finalStack", r.finalStack}, {"minStack", r.minStack}, {"gatesPassed", r.gatesPassed},
          {"obstacleHits", r.obstacleHits}, {"pathLength", r.pathLength}, {"endDistance", r.endDistance},
          {"gameSeconds", r.gameSeconds}, {"wallSeconds", r.wallSeconds}};
}

// Keys must match RecordJson's, because at() throws on a missing one. A field added to only one
// side would be lost or rejected only when levels are checked in several processes.
LevelRecord RecordOf(const json& j) {
  LevelRecord r;
  r.id = j.at("id");
  r.name = j.at("name");
  r.file = j.at("file");
  r.result = j.at("result");
  r.laid = j.at("laid");
  r.fallen = j.at("fallen");
  r.finalStack = j.at("finalStack");
  r.minStack = j.at("minStack");
  r.gatesPassed = j.at("gatesPassed");
  r.obstacleHits = j.at("obstacleHits");
  r.pathLength = j.at("pathLength");
  r.endDistance = j.at("endDistance");
  r.gameSeconds = j.at("gameSeconds");
  r.wallSeconds = j.at("wallSeconds");
  return r;
}

#if !defined(__EMSCRIPTEN__)
// Everything `fd` gives until it closes.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
    else if (n == 0 || errno != EINTR) break;
  }
  return text;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so the loop goes on from what was accepted.
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}
#endif

}  // namespace

// hardware_concurrency may return 0 when it cannot tell, hence the floor of 1.
int DefaultJobs() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

std::string RowToJson(const ValidateRow& r) {
  json j = {{"file", r.file},         {"error", r.error},         {"length", r.length},
            {"bot", RecordJson(r.bot)}, {"hold", RecordJson(r.hold)}, {"warnings", r.warnings},
            {"failure", r.failure},   {"starsBy", static_cast<int>(r.stars.by)},
            {"starsTwo", r.stars.two}, {"starsThree", r.stars.three}, {"planShare", r.planShare},
            {"idleSeconds", r.idleSeconds}, {"isLong", r.isLong},  {"plotError", r.plotError}};
  // dump() without an indent stays on one line and escapes line breaks inside strings, which lets
  // CheckInJobs end each row with a newline.
  return j.dump();
}

ValidateRow RowFromJson(const std::string& line) {
  const json j = json::parse(line);
  ValidateRow r;
  r.file = j.at("file");
  r.error = j.at("error");
  r.length = j.at("length");
  r.bot = RecordOf(j.at("bot"));
  r.hold = RecordOf(j.at("hold"));
  r.warnings = j.at("warnings").get<std::vector<std::string>>();
  r.failure = j.at("failure");
  r.stars.by = static_cast<game_progress::StarRule::By>(j.at("starsBy").get<int>());
  r.stars.two = j.at("starsTwo");
  r.stars.three = j.at("starsThree");
  r.planShare = j.at("planShare");
  r.idleSeconds = j.at("idleSeconds");
  r.isLong = j.at("isLong");
  r.plotError = j.at("plotError");
  return r;
}

std::vector<ValidateRow> CheckInJobs(size_t count, int jobs, const std::function<ValidateRow(size_t)>& check) {
  std::vector<ValidateRow> rows(count);
  // Never more workers than levels: five levels and eight jobs give five. A job count below 1 is
  // taken as 1.
  [[maybe_unused]] const size_t workers = std::min(count, static_cast<size_t>(std::max(1, jobs)));  // one process in the browser
#if !defined(__EMSCRIPTEN__)
  if (workers > 1) {
    struct Worker {
      pid_t pid = -1;
      int fd = -1;
    };
    std::vector<Worker> started;
    std::vector<bool> reported(count, false);
    std::fflush(nullptr);  // nothing buffered may be written twice
    // Each index belongs to one job: with seven levels and three workers, the first checks 0, 3
    // and 6, the second 1 and 4, the third 2 and 5.
    for (size_t w = 0; w < workers; ++w) {
      int pipeFds[2];
      if (pipe(pipeFds) != 0) break;
      const pid_t pid = fork();
      if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        break;
      }
      if (pid == 0) {
        close(pipeFds[0]);
        for (const Worker& other : started) close(other.fd);
        bool ok = true;
        // Levels dealt round the jobs, so long and short ones spread evenly.
        for (size_t i = w; i < count && ok; i += workers)
          ok = WriteAll(pipeFds[1], std::to_string(i) + " " + RowToJson(check(i)) + "\n");
        close(pipeFds[1]);
        // _exit skips the exit handlers and stdio flushing that the child inherited from the
        // parent.
        _exit(ok ? 0 : 1);
      }
      // ReadAll ends only when no write end is open, so the parent gives up its copy, and does so
      // before the next fork could pass it on.
      close(pipeFds[1]);
      started.push_back({pid, pipeFds[0]});
    }
    if (started.size() == workers) {
      for (const Worker& worker : started) {
        // Read to the end before waiting: a child blocked on a full pipe would never exit. Later
        // children may block until their turn without losing anything.
        const std::string text = ReadAll(worker.fd);
        close(worker.fd);
        size_t from = 0;
        for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
          const std::string line = text.substr(from, end - from);
          const size_t space = line.find(' ');
          try {
            const size_t i = std::stoul(line.substr(0, space));
            if (i < count) {
              rows[i] = RowFromJson(line.substr(space + 1));
              // Set only after the row has been parsed, so a line that throws leaves its level
              // marked as not reported.
              reported[i] = true;
            }
          } catch (const std::exception&) {
            // A torn line from a job that died: its level is reported as not checked below.
          }
        }
        int status = 0;
        // Collects the ended child; its status is not looked at, as missing lines already show
        // what was not done.
        waitpid(worker.pid, &status, 0);
      }
      for (size_t i = 0; i < count; ++i)
        if (!reported[i]) {
          rows[i] = ValidateRow{};
          rows[i].error = "the job checking this level stopped before it was done";
        }
      return rows;
    }
    // Not every job could start: end those that did and check everything here.
    for (const Worker& worker : started) {
      // With the read end closed, a child's next write fails or ends it, so the wait cannot hang
      // on a full pipe.
      close(worker.fd);
      int status = 0;
      waitpid(worker.pid, &status, 0);
    }
  }
#endif
  for (size_t i = 0; i < count; ++i) rows[i] = check(i);
  return rows;
}

}  // namespace topple
