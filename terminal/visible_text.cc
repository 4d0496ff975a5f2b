#include "visible_text.h"

#include <stdint.h>
#include <stdio.h>

namespace terminal {
namespace {

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes the UTF-8 sequence at `at`; kInvalid (and one byte) when it is not
// a well-formed one: no overlong forms, no surrogates, nothing past U+10FFFF.
char32_t DecodeAt(std::string_view text, size_t at, size_t* length) {
  const auto byte = [&](size_t i) { return uint8_t(text[at + i]); };
  const uint8_t lead = byte(0);
  *length = 1;
  if (lead < 0x80) return lead;
  size_t count;
  char32_t code, minimum;
  if (lead >= 0xC2 && lead <= 0xDF) {
    count = 2, code = lead & 0x1F, minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    count = 3, code = lead & 0x0F, minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    count = 4, code = lead & 0x07, minimum = 0x10000;
  } else {
    return kInvalid;
  }
  if (at + count > text.size()) return kInvalid;
  for (size_t i = 1; i < count; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return kInvalid;
    code = code << 6 | (byte(i) & 0x3F);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kInvalid;
  *length = count;
  return code;
}

bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

// Unicode's Bidi_Control characters: each can reorder the text after it.
bool IsBidiControl(char32_t code) {
  return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

void AppendEscape(std::string* out, const char* format, unsigned value) {
  char escape[16];  // room for any unsigned, though callers pass at most 0xFFFF
  snprintf(escape, sizeof escape, format, value);
  *out += escape;
}

void AppendUtf8(std::string* out, char32_t code) {
  if (code < 0x80) {
    *out += char(code);
  } else if (code < 0x800) {
    *out += char(0xC0 | code >> 6);
    *out += char(0x80 | (code & 0x3F));
  } else {
    *out += char(0xE0 | code >> 12);
    *out += char(0x80 | (code >> 6 & 0x3F));
    *out += char(0x80 | (code & 0x3F));
  }
}

// Windows-1252's characters for bytes 0x80 to 0x9F; 0 where it has none.
// The bytes from 0xA0 up are the same code points in Unicode.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

bool IsValidUtf8(std::string_view text) {
  for (size_t at = 0, length; at < text.size(); at += length)
    if (DecodeAt(text, at, &length) == kInvalid) return false;
  return true;
}

std::string VisibleText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0, length; at < text.size(); at += length) {
    const char32_t code = DecodeAt(text, at, &length);
    if (code == kInvalid)
      AppendEscape(&out, "\\x%02x", uint8_t(text[at]));
    else if (IsControl(code))
      AppendEscape(&out, "\\x%02x", unsigned(code));
    else if (IsBidiControl(code))
      AppendEscape(&out, "\\u%04x", unsigned(code));
    else
      out.append(text.substr(at, length));
  }
  return out;
}

std::string VisibleEditedText(std::string_view text) {
  if (IsValidUtf8(text)) return VisibleText(text);
  std::string out;
  for (const char c : text) {
    const uint8_t byte = uint8_t(c);
    const char32_t code = byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
    if (code == 0 && byte != 0)
      AppendEscape(&out, "\\x%02x", byte);
    else if (IsControl(code))
      AppendEscape(&out, "\\x%02x", unsigned(code));
    else
      AppendUtf8(&out, code);
  }
  return out;
}

}  // namespace terminal
