// questions-report HISTORY [QUESTIONS] [--json]: what each question did in
// play, from the question events of the history: times asked, share
// answered, median time to the answer, hints needed and skips; and the
// lists an operator acts on.
#pragma once

#include <ostream>
#include <string>
#include <vector>

constexpr int kNeverAnsweredAsks = 3;   // asked at least this often, never answered
constexpr int64_t kGivenAwayMs = 3000;  // answered this fast ...
constexpr size_t kSkippedMostListed = 10;

int ReportQuestions(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
