/*
 * Replays the history's question events into one tally for each pair of question and answer, then
 * gives the tallies as a JSON file or as a text table with lists. Answers, skips and timeouts
 * carry over to the latest ask still open, so the order of events matters. The question file is
 * read after the history, because its lines are looked up in the finished tallies. A file that
 * cannot be read or written ends the run with kExitFile before anything reaches `out`.
 */
#include "questions_report.h"

#include <stdio.h>

#include <algorithm>
#include <unordered_map>

#include "admin_files.h"
#include "exit_status.h"
#include "history_command.h"
#include "history_file.h"
#include "leaderboard.h"
#include "question_lines.h"
#include "visible_text.h"

namespace {

using terminal::VisibleText;

// `line` is that of the latest ask, `hintsNeeded` sums the hints over the answered asks, and
// `fast` counts the answers given within kGivenAwayMs.
struct QuestionTally {
  std::string question, answer;
  int64_t line = 0, asked = 0, answered = 0, skipped = 0, hintsNeeded = 0, fast = 0;
  std::vector<uint32_t> answerMs;  // one per answer, for the median
};

// Takes a copy, since nth_element reorders it. With an even count the upper of the two middle
// values is taken: 1000, 2000, 3000 and 4000 give 3000. No answers give -1, which the table shows
// as "-" and the JSON as null.
int64_t MedianMs(std::vector<uint32_t> ms) {
  if (ms.empty()) return -1;
  std::nth_element(ms.begin(), ms.begin() + ms.size() / 2, ms.end());
  return ms[ms.size() / 2];
}

std::string Share(const QuestionTally& q) {
  char text[16];
  snprintf(text, sizeof text, "%.0f%%", q.asked ? 100.0 * double(q.answered) / double(q.asked) : 0);
  return text;
}

// The mean over answered asks: 3 hints in 2 answers give "1.5". The JSON carries the plain sum
// instead.
std::string Hints(const QuestionTally& q) {
  char text[16];
  snprintf(text, sizeof text, "%.1f", q.answered ? double(q.hintsNeeded) / double(q.answered) : 0);
  return text;
}

bool NeverAnswered(const QuestionTally& q) {
  return q.asked >= kNeverAnsweredAsks && q.answered == 0;
}
// Strictly more than half, in whole numbers: 2 fast answers in 4 asks do not count (4 > 4), 3 in 5
// do (6 > 5).
bool GivenAway(const QuestionTally& q) { return q.fast * 2 > q.asked; }

}  // namespace

int ReportQuestions(const std::string& history, const std::string& questions,
                    const std::string& jsonPath, std::ostream& out, std::ostream& err) {
  // Tested first, so that a bad output path fails before the history is read.
  if (!jsonPath.empty() && !IsWritableOutput(jsonPath, err)) return kExitFile;
  std::unordered_map<std::string, QuestionTally> tallies;  // by question and answer
  // The ask still open, or null. It points into `tallies`, whose elements stay in place when the
  // map grows.
  QuestionTally* current = nullptr;
  const bool read = ReadHistoryTelling(
      history,
      [&](const HistoryEvent& event) {
        switch (event.kind) {
          case EventKind::kAsked:
            current = &tallies[QuestionKey(event.question, event.answer)];
            current->question = event.question;
            current->answer = event.answer;
            current->line = event.line;
            ++current->asked;
            break;
          case EventKind::kAnswered:
            // An answer with no open ask, such as a second one to the same question, has nothing
            // to count for.
            if (!current) break;
            ++current->answered;
            current->hintsNeeded += event.hints;
            current->fast += event.ms <= kGivenAwayMs;
            // Clamped to fit 32 bits: a negative time becomes 0 and an overlong one UINT32_MAX,
            // instead of wrapping to a misleading value.
            current->answerMs.push_back(uint32_t(std::clamp<int64_t>(event.ms, 0, UINT32_MAX)));
            current = nullptr;
            break;
          case EventKind::kSkipped:
            if (current) ++current->skipped;
            current = nullptr;
            break;
          case EventKind::kTimeout:
            current = nullptr;
            break;
          default:
            break;
        }
      },
      err);
  if (!read) return kExitFile;

  std::vector<std::pair<long, std::string>> neverAsked;  // line, question
  if (!questions.empty()) {
    const bool listed = ReadQuestionLines(
        questions,
        [&](const QuestionLine& line) {
          // Equal lines that were never asked are each listed, under their own numbers.
          if (!tallies.count(QuestionKey(line.question, line.answer)))
            neverAsked.push_back({line.number, line.question});
        },
        err);
    if (!listed) return kExitFile;
  }

  // In the order of their keys, question first.
  std::vector<std::pair<const std::string*, const QuestionTally*>> keyed;
  // The map has no order of its own; sorting pointers to its keys gives the same report for the
  // same history without copying the tallies. The map must not change from here on.
  for (const auto& [key, tally] : tallies) keyed.push_back({&key, &tally});
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return *a.first < *b.first; });
  std::vector<const QuestionTally*> all;
  for (const auto& [key, tally] : keyed) all.push_back(tally);
  std::vector<const QuestionTally*> skippedMost;
  for (const QuestionTally* q : all)
    if (q->skipped > 0) skippedMost.push_back(q);
  // Stable, so questions with equal skips stay in key order, also where the cut to
  // kSkippedMostListed falls between them.
  std::stable_sort(
      skippedMost.begin(), skippedMost.end(),
      [](const QuestionTally* a, const QuestionTally* b) { return a->skipped > b->skipped; });
  if (skippedMost.size() > kSkippedMostListed) skippedMost.resize(kSkippedMostListed);

  if (!jsonPath.empty()) {
    std::string text = "{\n  \"questions\": [";
    const char* separator = "\n";
    for (const QuestionTally* q : all) {
      const int64_t median = MedianMs(q->answerMs);
      text += separator + std::string("    {\"question\": ") + JsonString(q->question) +
              ", \"answer\": " + JsonString(q->answer) + ", \"line\": " + std::to_string(q->line) +
              ", \"asked\": " + std::to_string(q->asked) +
              ", \"answered\": " + std::to_string(q->answered) +
              ", \"medianMs\": " + (median < 0 ? "null" : std::to_string(median)) +
              ", \"hints\": " + std::to_string(q->hintsNeeded) +
              ", \"skipped\": " + std::to_string(q->skipped) +
              ", \"neverAnswered\": " + (NeverAnswered(*q) ? "true" : "false") +
              ", \"givenAway\": " + (GivenAway(*q) ? "true" : "false") + "}";
      separator = ",\n";
    }
    // The closing bracket follows directly when there were no questions, and otherwise goes on its
    // own line after the last entry.
    text += all.empty() ? "],\n" : "\n  ],\n";
    text += "  \"neverAsked\": [";
    for (size_t at = 0; at < neverAsked.size(); ++at)
      text += (at ? ", " : "") + std::string("{\"line\": ") + std::to_string(neverAsked[at].first) +
              ", \"question\": " + JsonString(neverAsked[at].second) + "}";
    if (!WriteReplacing(jsonPath, text + "]\n}\n", 0, err)) return kExitFile;
    out << "Wrote " << jsonPath << "\n";
    return kExitOk;
  }
  out << "asked  answered  median  hints  skips  question\n";
  for (const QuestionTally* q : all) {
    const int64_t median = MedianMs(q->answerMs);
    char seconds[24] = "-", row[96];
    if (median >= 0) snprintf(seconds, sizeof seconds, "%.1fs", double(median) / 1000);
    snprintf(row, sizeof row, "%5lld  %8s  %6s  %5s  %5lld  ", static_cast<long long>(q->asked),
             Share(*q).c_str(), seconds, Hints(*q).c_str(), static_cast<long long>(q->skipped));
    // Written apart from `row`, so a long question is not cut by that buffer.
    out << row << VisibleText(q->question) << "\n";
  }
  auto list = [&](const char* title, auto keep) {
    out << "\n" << title << ":\n";
    size_t shown = 0;
    for (const QuestionTally* q : all)
      if (keep(*q)) out << "  " << VisibleText(q->question) << "\n", ++shown;
    if (!shown) out << "  none\n";
  };
  list("Never answered in 3 or more asks", NeverAnswered);
  list("Answered within 3 s in more than half of the asks", GivenAway);
  out << "\nSkipped most:\n";
  for (const QuestionTally* q : skippedMost)
    out << "  " << q->skipped << "  " << VisibleText(q->question) << "\n";
  if (skippedMost.empty()) out << "  none\n";
  if (!questions.empty()) {
    out << "\nNever asked yet (" << neverAsked.size() << "):\n";
    for (const auto& [line, question] : neverAsked)
      out << "  line " << line << ": " << VisibleText(question) << "\n";
  }
  return kExitOk;
}
