// Text helpers shared by the game and the data files. Letter case is folded
// for ASCII only: bytes 128 to 255 are never letters. Every writer takes its
// buffer's size and never writes beyond it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "bnet/protocol.h"

namespace data {

inline bool IsAsciiLetterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline unsigned char FoldUpper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }

inline unsigned char FoldLower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Reads a decimal number as scanf reads one: white space, an optional sign,
// digits. The value is kept modulo 2^64, a minus sign negating it there, so
// that its low 32 bits are what "%d" gives. Moves `text` past the number;
// false, moving nothing, when no digit comes.
bool ReadDecimal(const char*& text, uint64_t* value);

// Whole strings equal, ignoring ASCII letter case.
bool EqualsIgnoreCase(const char* a, const char* b);

// `text` begins with `prefix`, ignoring ASCII letter case.
bool StartsWithIgnoreCase(const char* text, const char* prefix);

// Copies at most size - 1 bytes of `source` and ends the copy.
void CopyText(char* destination, size_t size, const char* source);

// Appends `piece` only if all of it fits; returns whether it did.
bool AppendWhole(char* buffer, size_t size, const char* piece);

// Appends formatted text, cut at the buffer's end. The format is always one
// of the system's own literals.
void AppendFormat(char* buffer, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Equal once runs of white space are one blank and the ends are trimmed,
// which is what a chat server does to the text it echoes.
bool EqualsFoldingBlanks(const char* a, const char* b);

}  // namespace data
