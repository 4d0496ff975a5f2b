// The common English words a player's chat is made of, as a word list of
// known frequency grades spells them, most common first.
#pragma once

#include <stddef.h>

extern const char* const kCommonWords[];
extern const size_t kCommonWordCount;
