#include "question_judge.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "2_data/question_bank.h"
#include "2_data/text.h"
#include "3_host/output.h"
#include "4_game/answer_matching.h"
#include "4_game/channel_lines.h"
#include "4_game/game_state.h"
#include "ascii_form.h"
#include "bnet/flood_rules.h"

namespace {

// How the plug-in asks a question: the emote "Q: " and the question.
const std::string kAskPrefix = std::string(host::kEmotePrefix) + QL_ASK_TEXT;

std::string SkipReason(data::QuestionVerdict verdict, const char* piece,
                       const data::QuestionParts& parts) {
  char reason[96];
  switch (verdict) {
    case data::QuestionVerdict::kNoStar:
      if (piece[0] == '\n') return "empty line";
      return piece[0] == '*' ? "nothing before the '*'" : "no '*'";
    case data::QuestionVerdict::kQuestionLength:
      snprintf(reason, sizeof reason, "question part has %d characters, needs %d to %d",
               parts.questionLength, data::kQuestionMin, data::kQuestionMax);
      return reason;
    case data::QuestionVerdict::kAnswerEmpty:
      return "answer part is empty";
    case data::QuestionVerdict::kAnswerLength:
      snprintf(reason, sizeof reason, "answer part has %d characters, needs 1 to %d",
               parts.answerLength, data::kAnswerMax);
      return reason;
    case data::QuestionVerdict::kAccepted:
      break;
  }
  return "";
}

// The question as a reader sees it: ASCII case folded, blanks folded as
// the server folds them.
std::string FoldedQuestion(const char* question, int length) {
  std::string folded;
  for (int at = 0; at < length; ++at) {
    if (!bnet::IsBlank(question[at]))
      folded += char(data::FoldLower(question[at]));
    else if (!folded.empty() && folded.back() != ' ')
      folded += ' ';
  }
  if (!folded.empty() && folded.back() == ' ') folded.pop_back();
  return folded;
}

// The answer as the matching sees it: its letters and digits, case folded.
std::string AnswerKey(const char* normalized) {
  std::string key;
  for (const char* c = normalized; *c; ++c) key += char(data::FoldLower(*c));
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
  const bnet::FloodQuota stock;
  if (!bnet::NeedsParts(line, stock)) return "";
  const std::string asked =
      "the question goes out as a line of " + std::to_string(line.size()) + " characters, which ";
  if (line.size() > size_t(stock.maxLine))
    return asked + "is longer than a stock server's " + std::to_string(stock.maxLine);
  return asked + "costs " + std::to_string(bnet::LineCost(line, stock)) +
         " of a stock server's quota of " + std::to_string(stock.lines);
}

// The blanks other than a space in `text`, each once, in order. The
// server folds each of them as it folds a space (a line feed never stands
// inside a part: it ends the piece).
std::string OtherBlanks(const std::string& text) {
  std::string blanks;
  for (const char c : text)
    if (c != ' ' && bnet::IsBlank(c) && blanks.find(c) == std::string::npos) blanks += c;
  return blanks;
}

const char* BlankName(char blank) {
  switch (blank) {
    case '\t':
      return "tab";
    case '\v':
      return "vertical tab";
    case '\f':
      return "form feed";
    default:
      return "carriage return";
  }
}

// The channel never shows such a blank as the file holds it; a CR that ends
// the answer is one that a line end left behind.
void WarnAboutOtherBlanks(const char* part, const std::string& text, bool lineFeedAfter,
                          std::vector<std::string>* warnings) {
  const std::string blanks = OtherBlanks(text);
  if (blanks.empty()) return;
  std::string list;
  for (size_t at = 0; at < blanks.size(); ++at) {
    list += at == 0 ? "" : at + 1 == blanks.size() ? " and " : ", ";
    list += std::string("a ") + BlankName(blanks[at]) + " (" + Shown(blanks.substr(at, 1)) + ")";
  }
  std::string warning = std::string(part) + " holds " + list +
                        (blanks.size() > 1 ? ", blanks the server folds like spaces"
                                           : ", a blank the server folds like a space");
  if (lineFeedAfter && text.back() == '\r')
    warning += "; the line ends in CR CR LF (was the file converted twice?)";
  warnings->push_back(warning);
}

// What in a question or an answer goes to the channel unseen or acts on
// the players' screens: control characters and a byte-order mark.
void WarnAboutHiddenCharacters(const char* part, const std::string& text,
                               std::vector<std::string>* warnings) {
  std::vector<std::string> controls = ControlCharacters(text);
  // The blanks among them have a warning of their own.
  for (const char blank : OtherBlanks(text))
    controls.erase(std::remove(controls.begin(), controls.end(), Shown(std::string(1, blank))),
                   controls.end());
  if (!controls.empty()) {
    std::string list;
    for (const std::string& control : controls) list += (list.empty() ? "" : ", ") + control;
    warnings->push_back(std::string(part) + " holds the control character" +
                        (controls.size() > 1 ? "s " : " ") + list +
                        ", which the plug-in sends to the channel as it is");
  }
  if (text.find(kUtf8Mark) != std::string::npos)
    warnings->push_back(std::string(part) +
                        " holds a byte-order mark (\\ufeff), which the plug-in sends to the "
                        "channel: was another file pasted in here?");
}

// A count with its thousands set apart: "1,574".
std::string Thousands(int count) {
  std::string text = std::to_string(count);
  for (int at = int(text.size()) - 3; at > 0; at -= 3) text.insert(size_t(at), ",");
  return text;
}

}  // namespace

std::string InPartsSummary(int count) {
  return Thousands(count) + (count == 1 ? " question goes" : " questions go") +
         " out in parts on a stock server's quota";
}

bool WinsAgainst(const std::string& guess, const std::string& answer) {
  return WinsAgainst(std::vector<std::string>{guess}, answer).front();
}

std::vector<bool> WinsAgainst(const std::vector<std::string>& guesses, const std::string& answer) {
  // The plug-in's own test, on the answer as the plug-in holds it.
  char held[game::kAnswerBufferSize];
  data::CopyText(held, sizeof held, answer.c_str());
  std::vector<bool> wins;
  for (const std::string& guess : guesses) wins.push_back(game::Matches(guess.c_str(), held));
  return wins;
}

PieceFindings QuestionJudge::Judge(const char* piece, size_t length, const std::string& where) {
  PieceFindings findings;
  data::QuestionParts parts;
  // The loader's text ends at a NUL byte.
  const size_t visible = strnlen(piece, length);
  const std::string nul = visible == length
                              ? ""
                              : "NUL byte at character " + std::to_string(visible + 1) +
                                    ": the plug-in reads the line only up to it";
  const data::QuestionVerdict verdict = data::JudgeQuestionPiece(piece, &parts);
  if (verdict != data::QuestionVerdict::kAccepted) {
    findings.skipReason = SkipReason(verdict, piece, parts);
    if (!nul.empty()) findings.skipReason = nul + "; " + findings.skipReason;
    return findings;
  }
  findings.accepted = true;
  ++accepted_;

  const std::string answer(parts.answer, size_t(parts.answerLength));
  const std::string question(parts.question, size_t(parts.questionLength));
  const std::string quotedAnswer = Quoted(answer);
  auto warn = [&](const std::string& text) { findings.warnings.push_back(text); };
  auto caution = [&](const std::string& text) { findings.cautions.push_back(text); };
  if (!nul.empty()) warn(nul + ", so the answer is " + quotedAnswer);
  if (bnet::IsBlank(parts.question[parts.questionLength - 1])) warn("blank before the '*'");
  if (bnet::IsBlank(answer[0])) warn("blank after the '*'");
  char normalized[game::kNormalizedSize];
  const size_t letters = game::NormalizeAnswer(answer.c_str(), normalized);
  if (letters == 0)
    warn("answer " + quotedAnswer + " has no letters or digits: any short guess wins");
  if (letters == 1)
    warn("answer " + quotedAnswer + " has one letter or digit: hints never reveal it");
  if (answer.find('*') != std::string::npos)
    warn("answer " + quotedAnswer + " contains '*': a second answer from another format?");
  WarnAboutOtherBlanks("question", question, false, &findings.warnings);
  WarnAboutOtherBlanks("answer", answer, length > 0 && piece[length - 1] == '\n',
                       &findings.warnings);
  WarnAboutHiddenCharacters("question", question, &findings.warnings);
  WarnAboutHiddenCharacters("answer", answer, &findings.warnings);
  if (IsDigits(normalized))
    caution("answer " + quotedAnswer + " is a number: a longer number that holds it wins too, " +
            "such as \"" + normalized + "0\"");
  if (WithoutHighBytes(answer) != answer) caution(NonAsciiCaution(answer));
  findings.inParts = PartsCaution(question);
  // An answer with no letters or digits is won by any short line, as said.
  if (letters > 0) findings.giveAways = FindGiveAways(question, answer);

  const std::string folded = FoldedQuestion(parts.question, parts.questionLength);
  const std::string answerKey = AnswerKey(normalized);
  const auto [seen, isNew] = seen_.try_emplace(folded, Seen{where, answerKey, answer});
  if (isNew) return findings;
  if (seen->second.answerKey == answerKey)
    warn("duplicate of " + seen->second.where);
  else
    warn("same question as " + seen->second.where + " with a different answer (" +
         Quoted(seen->second.answer) + " there, " + quotedAnswer + " here)");
  return findings;
}
