#include "question_judge.h"

#include <stdio.h>
#include <string.h>

#include "ascii_form.h"
#include "data/question_bank.h"
#include "data/text.h"
#include "flood_rules.h"
#include "game/answer_matching.h"
#include "game/game_state.h"

namespace {

// How the plug-in asks a question: the emote "Q: " and the question.
const char kAskPrefix[] = "/me Q: ";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string SkipReason(QuestionVerdict verdict, const char* piece, const QuestionParts& parts) {
  char reason[96];
  switch (verdict) {
    case QuestionVerdict::kNoStar:
      if (piece[0] == '\n') return "empty line";
      return piece[0] == '*' ? "nothing before the '*'" : "no '*'";
    case QuestionVerdict::kQuestionLength:
      snprintf(reason, sizeof reason, "question part has %d characters, needs %d to %d",
               parts.questionLength, kQuestionMin, kQuestionMax);
      return reason;
    case QuestionVerdict::kAnswerEmpty:
      return "answer part is empty";
    case QuestionVerdict::kAnswerLength:
      snprintf(reason, sizeof reason, "answer part has %d characters, needs 1 to %d",
               parts.answerLength, kAnswerMax);
      return reason;
    case QuestionVerdict::kAccepted:
      break;
  }
  return "";
}

// The question as a reader sees it: ASCII case folded, blanks folded.
std::string FoldedQuestion(const char* question, int length) {
  std::string folded;
  for (int at = 0; at < length; ++at) {
    if (!IsBlank(question[at]))
      folded += char(FoldLower(question[at]));
    else if (!folded.empty() && folded.back() != ' ')
      folded += ' ';
  }
  if (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

// The answer as the matching sees it: its letters and digits, case folded.
std::string AnswerKey(const char* normalized) {
  std::string key;
  for (const char* c = normalized; *c; ++c) key += char(FoldLower(*c));
  return key;
}

bool IsDigits(const char* normalized) {
  if (!*normalized) return false;
  for (const char* c = normalized; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

std::string WithoutHighBytes(const std::string& text) {
  std::string kept;
  for (const char c : text)
    if (static_cast<unsigned char>(c) < 128) kept += c;
  return kept;
}

// What players have to type for an answer with letters the matching drops.
std::string NonAsciiCaution(const std::string& answer) {
  const std::string stripped = WithoutHighBytes(answer);
  std::string caution =
      "answer " + Quoted(answer) +
      " has letters outside ASCII, which the matching drops: " + Quoted(stripped) + " wins";
  std::string ascii;
  if (!AsciiForm(answer, &ascii) || ascii == stripped) return caution;
  if (WinsAgainst(ascii, answer)) return caution + ", and so does " + Quoted(ascii);
  return caution + " but " + Quoted(ascii) + " does not";
}

// A question line that a stock server cannot take in one line.
std::string PartsCaution(const std::string& question) {
  const std::string line = kAskPrefix + question;
  const bncs::FloodQuota stock;
  if (!bncs::NeedsParts(line, stock)) return "";
  const std::string asked =
      "the question goes out as a line of " + std::to_string(line.size()) + " characters, which ";
  if (line.size() > size_t(stock.maxLine))
    return asked + "is longer than a stock server's " + std::to_string(stock.maxLine) +
           ": it will go out in parts";
  return asked + "costs " + std::to_string(bncs::LineCost(line, stock)) +
         " of a stock server's quota of " + std::to_string(stock.lines) +
         ": it will go out in parts";
}

}  // namespace

bool WinsAgainst(const std::string& guess, const std::string& answer) {
  return WinsAgainst(std::vector<std::string>{guess}, answer).front();
}

std::vector<bool> WinsAgainst(const std::vector<std::string>& guesses, const std::string& answer) {
  // The plug-in's own test, against an answer set for it alone.
  const GameState saved = game;
  CopyText(game.currentAnswer, sizeof game.currentAnswer, answer.c_str());
  std::vector<bool> wins;
  for (const std::string& guess : guesses) wins.push_back(IsCorrectAnswer(guess.c_str()));
  game = saved;
  return wins;
}

std::string Quoted(const char* text, size_t length) {
  std::string quoted = "\"";
  for (size_t at = 0; at < length; ++at) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    if (c < ' ' || c == 127) {
      char escape[8];
      snprintf(escape, sizeof escape, "\\x%02X", c);
      quoted += escape;
    } else {
      quoted += char(c);
    }
  }
  return quoted + "\"";
}

PieceFindings QuestionJudge::Judge(const char* piece, size_t length, const std::string& where) {
  PieceFindings findings;
  QuestionParts parts;
  // The loader's text ends at a NUL byte.
  const size_t visible = strnlen(piece, length);
  const std::string nul = visible == length
                              ? ""
                              : "NUL byte at character " + std::to_string(visible + 1) +
                                    ": the plug-in reads the line only up to it";
  const QuestionVerdict verdict = JudgeQuestionPiece(piece, &parts);
  if (verdict != QuestionVerdict::kAccepted) {
    findings.skipReason = SkipReason(verdict, piece, parts);
    if (!nul.empty()) findings.skipReason = nul + "; " + findings.skipReason;
    return findings;
  }
  findings.accepted = true;
  ++accepted_;

  const std::string answer(parts.answer, size_t(parts.answerLength));
  const std::string quotedAnswer = Quoted(answer.data(), answer.size());
  auto warn = [&](const std::string& text) { findings.warnings.push_back(text); };
  auto caution = [&](const std::string& text) { findings.cautions.push_back(text); };
  if (!nul.empty()) warn(nul + ", so the answer is " + quotedAnswer);
  if (IsBlank(parts.question[parts.questionLength - 1])) warn("blank before the '*'");
  if (IsBlank(answer[0])) warn("blank after the '*'");
  char normalized[kNormalizedSize];
  const size_t letters = NormalizeAnswer(answer.c_str(), normalized);
  if (letters == 0)
    warn("answer " + quotedAnswer + " has no letters or digits: any short guess wins");
  if (letters == 1)
    warn("answer " + quotedAnswer + " has one letter or digit: hints never reveal it");
  if (answer.find('*') != std::string::npos)
    warn("answer " + quotedAnswer + " contains '*': a second answer from another format?");
  if (IsDigits(normalized))
    caution("answer " + quotedAnswer + " is a number: a longer number that holds it wins too, " +
            "such as \"" + normalized + "0\"");
  if (WithoutHighBytes(answer) != answer) caution(NonAsciiCaution(answer));
  const std::string inParts =
      PartsCaution(std::string(parts.question, size_t(parts.questionLength)));
  if (!inParts.empty()) caution(inParts);
  // An answer with no letters or digits is won by any short line, as said.
  if (letters > 0)
    findings.giveAways =
        FindGiveAways(std::string(parts.question, size_t(parts.questionLength)), answer);

  const std::string question = FoldedQuestion(parts.question, parts.questionLength);
  const std::string answerKey = AnswerKey(normalized);
  const auto [seen, isNew] = seen_.try_emplace(question, Seen{where, answerKey, answer});
  if (isNew) return findings;
  if (seen->second.answerKey == answerKey)
    warn("duplicate of " + seen->second.where);
  else
    warn("same question as " + seen->second.where + " with a different answer (" +
         Quoted(seen->second.answer.data(), seen->second.answer.size()) + " there, " +
         quotedAnswer + " here)");
  return findings;
}
