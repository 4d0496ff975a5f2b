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

// questions-report HISTORY [QUESTIONS] [--json OUT]: the report as text, or
// as a JSON document written to `jsonPath`; `questions` may be empty.
int ReportQuestions(const std::string& history, const std::string& questions,
                    const std::string& jsonPath, std::ostream& out, std::ostream& err);
