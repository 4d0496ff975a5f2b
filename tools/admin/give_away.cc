#include "give_away.h"

#include <stddef.h>

#include "2_data/text.h"
#include "4_game/answer_matching.h"
#include "lone_surname.h"
#include "question_judge.h"
#include "words/common_words.h"

namespace {

// Chatter is a line of one short word: "what", "thanks", "really". Longer
// words are seldom a whole line, and never more than three letters beyond
// the answer.
constexpr size_t kChatterMostLetters = 6;
static_assert(kChatterMostLetters <= kCommonWordMostLetters,
              "the word list holds every word chatter may be");

// How many winning lines a finding names; the rest are counted.
constexpr size_t kNamedMost = 6;

// Chat words that no dictionary lists.
const char* const kChatOnlyWords[] = {
    "afk",  "brb", "bro",  "dude", "gg",   "haha", "hehe", "hi",  "hmm",
    "lmao", "lol", "noob", "np",   "nope", "ok",   "okay", "omg", "rofl",
    "sup",  "thx", "ty",   "wtf",  "yeah", "yep",  "yo",   "yup",
};

// The letters and digits a guess keeps, case folded.
std::string Key(const std::string& text) {
  char normalized[game::kNormalizedSize];
  const size_t length = game::NormalizeAnswer(text.c_str(), normalized);
  std::string key(normalized, length);
  for (char& c : key) c = char(data::FoldLower(c));
  return key;
}

bool IsInflection(const std::string& word, const std::string& answer) {
  if (word.compare(0, answer.size(), answer) != 0) return false;
  const std::string ending = word.substr(answer.size());
  for (const char* inflection : {"", "s", "es", "d", "ed", "ing"})
    if (ending == inflection) return true;
  const std::string doubled(1, answer.back());
  return ending == doubled + "ed" || ending == doubled + "ing";
}

// "a", "b" and "c" wins/win, with the rest counted.
std::string Named(const std::vector<std::string>& lines, const char* one, const char* several) {
  std::string named;
  for (size_t at = 0; at < lines.size() && at < kNamedMost; ++at)
    named += (at ? ", " : "") + Quoted(lines[at]);
  if (lines.size() > kNamedMost)
    named += " and " + std::to_string(lines.size() - kNamedMost) + " more";
  return named + (lines.size() == 1 ? one : several);
}

// A word of a question: letters and digits, with an apostrophe inside
// ("Tunisia's"); anything else stands between words.
struct WordSpan {
  size_t begin, end;
};

std::vector<WordSpan> Words(const std::string& text) {
  std::vector<WordSpan> words;
  auto isWordCharacter = [&](size_t at) {
    return at < text.size() && data::IsAsciiLetterOrDigit(static_cast<unsigned char>(text[at]));
  };
  for (size_t at = 0; at < text.size();) {
    if (!isWordCharacter(at)) {
      ++at;
      continue;
    }
    const size_t begin = at;
    while (isWordCharacter(at) || (text[at] == '\'' && isWordCharacter(at + 1))) ++at;
    words.push_back({begin, at});
  }
  return words;
}

}  // namespace

const char* GiveAwayName(GiveAway kind) {
  switch (kind) {
    case GiveAway::kQuestionWord:
      return "give-away";
    case GiveAway::kChatter:
      return "chatter";
    case GiveAway::kSurname:
      return "surname";
  }
  return "";
}

std::vector<std::string> QuestionWordsThatWin(const std::string& question,
                                              const std::string& answer) {
  const size_t most = Key(answer).size() + game::kMaxExtraCharacters;
  const std::vector<WordSpan> words = Words(question);
  // From each word, the shortest run that wins.
  std::vector<WordSpan> runs;
  for (size_t first = 0; first < words.size(); ++first)
    for (size_t last = first; last < words.size(); ++last) {
      const WordSpan run{words[first].begin, words[last].end};
      const std::string text = question.substr(run.begin, run.end - run.begin);
      if (Key(text).size() > most) break;
      if (WinsAgainst(text, answer)) {
        runs.push_back(run);
        break;
      }
    }
  std::vector<std::string> winning;
  for (size_t at = 0; at < runs.size(); ++at) {
    // A run inside this one starts later, as the runs do in order.
    bool holdsAnother = false;
    for (size_t later = at + 1; later < runs.size(); ++later)
      holdsAnother |= runs[later].end <= runs[at].end;
    const std::string text = question.substr(runs[at].begin, runs[at].end - runs[at].begin);
    bool named = false;
    for (const std::string& earlier : winning) named |= earlier == text;
    if (!holdsAnother && !named) winning.push_back(text);
  }
  return winning;
}

std::vector<std::string> ChatterThatWins(const std::string& answer) {
  const std::string key = Key(answer);
  // Only words that could hold the answer go to the matching.
  std::vector<std::string> candidates;
  auto consider = [&](const char* word) {
    const std::string letters = Key(word);
    if (letters.size() >= key.size() && letters.size() <= key.size() + game::kMaxExtraCharacters &&
        letters.size() <= kChatterMostLetters && !IsInflection(letters, key))
      candidates.push_back(word);
  };
  for (const char* word : kChatOnlyWords) consider(word);
  for (size_t at = 0; at < kCommonWordCount; ++at) consider(kCommonWords[at]);
  const std::vector<bool> wins = WinsAgainst(candidates, answer);
  std::vector<std::string> winning;
  for (size_t at = 0; at < candidates.size(); ++at)
    if (wins[at]) winning.push_back(candidates[at]);
  return winning;
}

std::vector<GiveAwayFinding> FindGiveAways(const std::string& question, const std::string& answer) {
  std::vector<GiveAwayFinding> findings;
  const std::vector<std::string> said = QuestionWordsThatWin(question, answer);
  if (!said.empty())
    findings.push_back({GiveAway::kQuestionWord,
                        "the question gives its answer away: " + Named(said, " wins", " win")});
  const std::vector<std::string> chatter = ChatterThatWins(answer);
  if (!chatter.empty())
    findings.push_back({GiveAway::kChatter, "chatter wins: " + Named(chatter, "", "")});
  if (IsLoneSurname(question, answer))
    findings.push_back({GiveAway::kSurname, "answer " + Quoted(answer) +
                                                " is a surname alone: players will type a full "
                                                "name; ask for the surname"});
  return findings;
}
