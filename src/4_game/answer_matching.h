// Whether a chat line answers the open question, and the hint masks. The
// match is loose on purpose: case and everything but ASCII letters and digits
// are ignored, the answer may stand anywhere in the guess, and the guess may
// carry up to three extra letters or digits.
#pragma once

#include <stddef.h>

namespace game {

constexpr size_t kNormalizedSize = 256;  // 255 letters and digits
constexpr size_t kMaxExtraCharacters = 3;

// The letters and digits of `text` in order, at most 255; returns the length.
size_t NormalizeAnswer(const char* text, char* normalized);

// Position of the first occurrence of `pattern` in `text`, ignoring ASCII
// case, or -1. An empty pattern is found at 0.
long ContainsIgnoreCase(const char* text, const char* pattern);

// True when `guess` answers `answer`; an empty answer (no question open) is
// never answered. Reads and changes nothing else.
bool Matches(const char* guess, const char* answer);

// True when `guess` has as many letters and digits as a non-empty `answer`:
// a try at it, right or wrong, which the game counts as play.
bool TriesAnswer(const char* guess, const char* answer);

// The answer with each letter and digit shown as '-'.
void MakeHintMask(const char* answer, char* mask);

// Uncovers about a third of the hidden positions, drawn with rand.
void RevealLetters(const char* answer, char* mask);

}  // namespace game
