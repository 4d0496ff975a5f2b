// The common English words a player's chat is made of, as a word list of
// known frequency grades spells them, most common first.
#pragma once

#include <stddef.h>

// Chatter is short: the list holds only words of at most this many letters
// (apostrophes aside). make_common_words reads the bound from here.
constexpr size_t kCommonWordMostLetters = 6;

extern const char* const kCommonWords[];
extern const size_t kCommonWordCount;
