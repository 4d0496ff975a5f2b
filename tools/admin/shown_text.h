// Text from a file or a command line as the tool's listings show it:
// through the one escape filter, so that no byte of it can act on the
// terminal, Windows-1252 converted, and the byte-order mark, which no
// editor shows, made visible.
#pragma once

#include <stddef.h>

#include <string>
#include <string_view>
#include <vector>

// The UTF-8 byte-order mark, U+FEFF.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string Shown(std::string_view text);

// Shown, in double quotes.
std::string Quoted(std::string_view text);
inline std::string Quoted(const char* text, size_t length) {
  return Quoted(std::string_view(text, length));
}

// The control characters in `text` (C0, DEL, C1, the bidirectional
// controls) as they are shown ("\x1b", "\u202e"), each once, in order.
std::vector<std::string> ControlCharacters(std::string_view text);

// How many columns shown text takes on a terminal: one a character.
size_t ShownWidth(std::string_view shown);
