/*
 * Scans and writes NUL-terminated strings in place, allocating nothing. The comparisons stop at
 * the first difference. The appenders find where to write with strlen, so a buffer must hold a
 * terminated string before its first append.
 */
#include "2_data/text.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace data {

bool EqualsIgnoreCase(const char* a, const char* b) {
  for (; *a && FoldUpper(*a) == FoldUpper(*b); ++a, ++b) {
  }
  // True only if both ended together: "ab" against "abc" stops at NUL and 'C'.
  return FoldUpper(*a) == FoldUpper(*b);
}

bool ReadDecimal(const char*& text, uint64_t* value) {
  const char* at = text;
  while (bnet::IsBlank(*at)) ++at;
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  if (*at < '0' || *at > '9') return false;
  // Unsigned, so excess digits wrap: "-1" becomes 2^64 - 1, whose low 32 bits read as -1.
  uint64_t number = 0;
  for (; *at >= '0' && *at <= '9'; ++at) number = number * 10 + uint64_t(*at - '0');
  *value = negative ? 0 - number : number;
  text = at;
  return true;
}

bool StartsWithIgnoreCase(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (!*text || FoldUpper(*text) != FoldUpper(*prefix)) return false;
  return true;
}

void CopyText(char* destination, size_t size, const char* source) {
  if (size == 0) return;
  size_t length = strlen(source);
  if (length > size - 1) length = size - 1;
  memcpy(destination, source, length);
  destination[length] = '\0';
}

bool AppendWhole(char* buffer, size_t size, const char* piece) {
  const size_t used = strlen(buffer);
  const size_t length = strlen(piece);
  // The NUL needs a place too: with size 8 and 5 used, 2 characters fit and 3 do not.
  if (used + length >= size) return false;
  memcpy(buffer + used, piece, length + 1);
  return true;
}

void AppendFormat(char* buffer, size_t size, const char* format, ...) {
  const size_t used = strlen(buffer);
  if (used + 1 >= size) return;
  va_list args;
  va_start(args, format);
  // A failed format may leave part of its text; ending the string at `used` drops it.
  if (vsnprintf(buffer + used, size - used, format, args) < 0) buffer[used] = '\0';
  va_end(args);
}

namespace {

// The next character of the folded text: a run of blanks inside the text
// yields one blank, a run at its end yields the end.
char NextFolded(const char*& text) {
  if (!bnet::IsBlank(*text)) return *text ? *text++ : '\0';
  while (bnet::IsBlank(*text)) ++text;
  return *text ? ' ' : '\0';
}

}  // namespace

// Leading blanks are skipped here because NextFolded would yield one for them.
bool EqualsFoldingBlanks(const char* a, const char* b) {
  while (bnet::IsBlank(*a)) ++a;
  while (bnet::IsBlank(*b)) ++b;
  for (;;) {
    const char x = NextFolded(a);
    const char y = NextFolded(b);
    if (x != y) return false;
    if (!x) return true;
  }
}

}  // namespace data
