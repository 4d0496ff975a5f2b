// Transliteration by ICU: any script to Latin, then Latin to ASCII.
#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>

#include "ascii_form.h"

namespace {

bool IsValidUtf8(const std::string& text) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const int32_t length = int32_t(text.size());
  for (int32_t at = 0; at < length;) {
    UChar32 c;
    // U8_NEXT moves `at` past the sequence it read and sets `c` negative when that is ill-formed.
    U8_NEXT(bytes, at, length, c);
    if (c < 0) return false;
  }
  return true;
}

// Built on the first call and kept for the rest of the run. Null when ICU cannot create it, and
// then AsciiForm fails for every text.
const icu::Transliterator* ToAscii() {
  static const std::unique_ptr<icu::Transliterator> transliterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  return transliterator.get();
}

}  // namespace

bool AsciiForm(const std::string& text, std::string* ascii) {
  const icu::Transliterator* transliterator = ToAscii();
  if (!transliterator) return false;
  icu::UnicodeString unicode =
      IsValidUtf8(text) ? icu::UnicodeString::fromUTF8(text)
                        : icu::UnicodeString(text.data(), int32_t(text.size()), "windows-1252");
  transliterator->transliterate(unicode);
  // toUTF8String appends, so an earlier answer has to be cleared first.
  ascii->clear();
  unicode.toUTF8String(*ascii);
  // One character left outside ASCII fails the whole text; `ascii` has been overwritten by then,
  // so callers must go by the result.
  for (const char c : *ascii)
    if (static_cast<unsigned char>(c) >= 128) return false;
  return true;
}
