/*
 * Reduces guess and answer to letters and digits before comparing them. Hints use a mask parallel
 * to the answer: MakeHintMask fills it, then RevealLetters uncovers places in it.
 */
#include "4_game/answer_matching.h"

#include <string.h>

#include "2_data/random_generator.h"
#include "2_data/text.h"

namespace game {

size_t NormalizeAnswer(const char* text, char* normalized) {
  size_t length = 0;
  for (; *text && length + 1 < kNormalizedSize; ++text)
    if (data::IsAsciiLetterOrDigit(*text)) normalized[length++] = *text;
  normalized[length] = '\0';
  return length;
}

long ContainsIgnoreCase(const char* text, const char* pattern) {
  for (const char* start = text;; ++start) {
    // Tested before the end check, so an empty pattern is found even in empty text.
    if (data::StartsWithIgnoreCase(start, pattern)) return long(start - text);
    if (!*start) return -1;
  }
}

bool Matches(const char* guess, const char* answer) {
  if (!answer[0]) return false;
  char normalizedGuess[kNormalizedSize], normalizedAnswer[kNormalizedSize];
  const size_t guessLength = NormalizeAnswer(guess, normalizedGuess);
  const size_t answerLength = NormalizeAnswer(answer, normalizedAnswer);
  // For "Paris", "its Paris" has 8 characters, 5 + 3, and passes; "it is Paris" has 9 and fails.
  if (guessLength > answerLength + kMaxExtraCharacters) return false;
  return ContainsIgnoreCase(normalizedGuess, normalizedAnswer) >= 0;
}

bool TriesAnswer(const char* guess, const char* answer) {
  char normalizedGuess[kNormalizedSize], normalizedAnswer[kNormalizedSize];
  return answer[0] &&
         NormalizeAnswer(guess, normalizedGuess) == NormalizeAnswer(answer, normalizedAnswer);
}

void MakeHintMask(const char* answer, char* mask) {
  for (; *answer; ++answer, ++mask) *mask = data::IsAsciiLetterOrDigit(*answer) ? '-' : *answer;
  *mask = '\0';
}

void RevealLetters(const char* answer, char* mask) {
  const size_t length = strlen(answer);
  if (length == 0) return;
  // A '-' of the answer itself looks hidden but has nothing to uncover.
  auto isHidden = [&](size_t at) { return mask[at] == '-' && answer[at] != '-'; };
  size_t hidden = 0;
  for (size_t at = 0; at < length; ++at) hidden += isHidden(at);
  if (hidden <= 1) return;
  // 7 hidden uncover 2; for 2, a third would round to 0. The result stays below `hidden`, so one
  // call never shows the whole answer.
  const size_t toUncover = hidden == 2 ? 1 : hidden / 3;
  for (size_t uncovered = 0; uncovered < toUncover;) {
    const size_t at = size_t(data::Rand15()) % length;
    if (!isHidden(at)) continue;
    mask[at] = answer[at];
    ++uncovered;
  }
}

}  // namespace game
