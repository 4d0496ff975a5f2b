// The verdict on one piece of a question file, reached by the plug-in's own
// loader and matching code, in words: why the loader skips it, or, for a
// question it takes, the warnings for what will play badly. Remembers the
// questions taken so far, for the duplicate warnings.
#pragma once

#include <stdint.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "give_away.h"
#include "shown_text.h"

struct PieceFindings {
  bool accepted = false;
  std::string skipReason;  // when not accepted
  // When accepted: what makes the question play badly (an import leaves it
  // out), and what makes it play loosely (an import keeps it and says so).
  std::vector<std::string> warnings, cautions;
  // When accepted: the lines of chat the matching takes for the answer, or
  // the natural answer it refuses; cautions too.
  std::vector<GiveAwayFinding> giveAways;
  // When the question line is more than a stock server's quota carries in
  // one line: how it goes out. Said apart, since long questions are common.
  std::string inParts;
};

class QuestionJudge {
 public:
  // `length` counts the piece's NUL bytes too; `where` names the piece
  // ("line 12") in later duplicate warnings.
  PieceFindings Judge(const char* piece, size_t length, const std::string& where);
  // The number of questions the plug-in loads from the pieces judged.
  int32_t accepted() const { return accepted_; }

 private:
  struct Seen {
    std::string where, answerKey, answer;
  };
  std::unordered_map<std::string, Seen> seen_;  // by folded question
  int32_t accepted_ = 0;
};

// "1,574 questions go out in parts on a stock server's quota".
std::string InPartsSummary(int count);

// Whether the plug-in takes `guess` as the answer `answer`.
bool WinsAgainst(const std::string& guess, const std::string& answer);
// The same for many guesses, in their order.
std::vector<bool> WinsAgainst(const std::vector<std::string>& guesses, const std::string& answer);
