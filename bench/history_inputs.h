// The commands the history benchmarks and the history's peak memory run,
// on the inputs of bench/make-inputs: a history of `events` events, the
// users file it ends in and the question file it asks from. Their outputs
// go to the current directory.
#pragma once

#include <stdint.h>

#include <ostream>
#include <string>

#include "leaderboard.h"
#include "options.h"
#include "questions_report.h"
#include "workspace.h"

constexpr int64_t kHistoryEventCounts[] = {1000, 1000000};

// The boards as they stood at the end of the history, the page and the JSON.
inline int MakeBoards(int64_t events, std::ostream& out, std::ostream& err) {
  Options options;
  options.history = InputFile("history", events);
  options.zone = "UTC";
  options.at = "2026-01-01T00:00:00Z";
  options.html = "board.html";
  options.json = "board.json";
  return PublishLeaderboard(InputFile("history-users", events), options, out, err);
}

inline int MakeReport(int64_t events, std::ostream& out, std::ostream& err) {
  return ReportQuestions(InputFile("history", events), InputFile("history-questions", events),
                         "report.json", out, err);
}
