// Transliteration by Windows (Vista and later): each letter decomposed by
// compatibility normalisation, its accents dropped. Letters that do not
// decompose (ß, ø, ł) have no ASCII form here.
#define WINVER 0x0600
#define _WIN32_WINNT 0x0600
#include <windows.h>

#include <string>

#include "ascii_form.h"

namespace {

constexpr wchar_t kFirstAccent = 0x0300, kLastAccent = 0x036F;  // combining diacritical marks

std::wstring Wide(const std::string& text, UINT codePage, DWORD flags) {
  const int length =
      MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), nullptr, 0);
  if (length <= 0) return L"";
  std::wstring wide(size_t(length), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), &wide[0], length);
  return wide;
}

}  // namespace

bool AsciiForm(const std::string& text, std::string* ascii) {
  if (text.empty()) return false;
  std::wstring wide = Wide(text, CP_UTF8, MB_ERR_INVALID_CHARS);
  if (wide.empty()) wide = Wide(text, 1252, 0);
  const int length = NormalizeString(NormalizationKD, wide.data(), int(wide.size()), nullptr, 0);
  if (length <= 0) return false;
  std::wstring decomposed(size_t(length), L'\0');
  const int written =
      NormalizeString(NormalizationKD, wide.data(), int(wide.size()), &decomposed[0], length);
  if (written <= 0) return false;
  decomposed.resize(size_t(written));
  ascii->clear();
  for (const wchar_t c : decomposed) {
    if (c >= kFirstAccent && c <= kLastAccent) continue;
    if (c >= 128) return false;
    *ascii += char(c);
  }
  return true;
}
