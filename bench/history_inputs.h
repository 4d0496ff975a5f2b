// The command lines the history benchmarks and the history's peak memory
// run, on the inputs of bench/make-inputs: a history of `events` events, the
// users file it ends in and the question file it asks from.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "workspace.h"

constexpr int64_t kHistoryEventCounts[] = {1000, 1000000};

// The boards as they stood at the end of the history, with the page and the
// JSON, in the scratch directory.
inline std::vector<std::string> BoardsArguments(int64_t events) {
  return {InputFile("history-users", events),
          "--history",
          InputFile("history", events),
          "--tz",
          "UTC",
          "--at",
          "2026-01-01T00:00:00Z",
          "--html",
          "board.html",
          "--json",
          "board.json"};
}

inline std::vector<std::string> ReportArguments(int64_t events) {
  return {InputFile("history", events), InputFile("history-questions", events), "--json"};
}
