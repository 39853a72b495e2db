#pragma once
// `topple validate --jobs N`: the levels are checked in N processes at once (each builds and
// plays its own headless game, which keeps process-wide state), and the rows come back in
// file order, so the output is the same as with one job.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "game/validate.h"

namespace topple {

// The machine's cores (at least 1): the default number of jobs.
int DefaultJobs();

// `check(i)` for every i below `count`, on up to `jobs` processes (in this one when jobs is 1,
// there is one level, or the platform cannot start processes); rows in index order. A job
// that dies leaves rows saying so for the levels it had not reported.
std::vector<ValidateRow> CheckInJobs(size_t count, int jobs, const std::function<ValidateRow(size_t)>& check);

// A row as one line of JSON and back (what a job reports; the stack traces stay behind).
std::string RowToJson(const ValidateRow& row);
ValidateRow RowFromJson(const std::string& line);

}  // namespace topple
