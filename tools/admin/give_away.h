// What chat gives away: lines that players type without knowing the answer
// and that the plug-in's matching takes for it, found with that matching.
// A word of the question said back ("Tunisia" holds "Tunis"), a common word
// of chatter that holds a short answer ("what" holds "hat"), and a surname
// alone where players type the full name, which the matching refuses.
#pragma once

#include <string>
#include <vector>

enum class GiveAway { kQuestionWord, kChatter, kSurname };

struct GiveAwayFinding {
  GiveAway kind;
  std::string text;
};

// What a question line gives away, one finding a kind at most.
std::vector<GiveAwayFinding> FindGiveAways(const std::string& question, const std::string& answer);

// The kind's name in the --list options ("chatter" for --list-chatter).
const char* GiveAwayName(GiveAway kind);

// The words and runs of words of `question` that win against `answer`, as
// they stand in the question; a run that holds a shorter winning one is left
// out.
std::vector<std::string> QuestionWordsThatWin(const std::string& question,
                                              const std::string& answer);

// The common words of chatter that win against `answer`, most common first.
// Left out: the answer itself and its inflections, which are the answer
// typed: its letters followed by "s", "es", "d", "ed" or "ing", or by its
// last letter doubled and "ed" or "ing".
std::vector<std::string> ChatterThatWins(const std::string& answer);
