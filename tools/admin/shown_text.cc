/*
 * Prepares text for listings by running it through the terminal filters, and finds control
 * characters by comparing each character with its filtered form.
 */
#include "shown_text.h"

#include <algorithm>

#include "visible_text.h"

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string Shown(std::string_view text) {
  std::string shown = terminal::VisibleEditedText(text);
  // The replacement is plain ASCII, so searching on from the same place finds the next mark and
  // not the text just put in.
  for (size_t at = 0; (at = shown.find(kUtf8Mark, at)) != std::string::npos;)
    shown.replace(at, kUtf8Mark.size(), "\\ufeff");
  return shown;
}

std::string Quoted(std::string_view text) { return "\"" + Shown(text) + "\""; }

std::vector<std::string> ControlCharacters(std::string_view text) {
  // Valid UTF-8 is read as such; other text as Windows-1252, whose bytes
  // from 128 up are all printable.
  const bool utf8 = terminal::IsValidUtf8(text);
  std::vector<std::string> controls;
  for (size_t at = 0; at < text.size();) {
    // Takes in the whole character: the C1 control C2 9B has to reach the filter as two bytes
    // together.
    size_t end = at + 1;
    while (utf8 && end < text.size() && IsContinuationByte(text[end])) ++end;
    const std::string_view character = text.substr(at, end - at);
    at = end;
    const unsigned char byte = static_cast<unsigned char>(character[0]);
    if (!utf8 && byte >= 0x80) continue;
    const std::string shown = terminal::VisibleText(character);
    if (shown != character && std::find(controls.begin(), controls.end(), shown) == controls.end())
      controls.push_back(shown);
  }
  return controls;
}

size_t ShownWidth(std::string_view shown) {
  // Counts the bytes that begin a character: C3 BC is one character, as BC is a continuation byte,
  // so its width is 1.
  return size_t(
      std::count_if(shown.begin(), shown.end(), [](char c) { return !IsContinuationByte(c); }));
}
