// What a terminal would take as a control never passes; everything else a
// reader can read passes as it is.
#include "visible_text.h"

#include <gmock/gmock.h>

#include <string>

namespace {

struct VisibleCase {
  const char* what;
  std::string text, shown;
};

// The raw byte 9B and the pair C2 9B both show as \x9b, but by different paths: the first fails to
// decode, the second decodes to the control U+009B. U+202F passes because the overrides end at
// U+202E. Literals are split where the next character is a hex digit, which the escape before it
// would otherwise absorb.
TEST(VisibleTextTest, EscapesControlsAndInvalidBytesOnly) {
  const VisibleCase cases[] = {
      {"plain ASCII", "Ann: hello *", "Ann: hello *"},
      {"valid UTF-8 letters", "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x98\x80",
       "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"C0 controls, ESC and DEL", "a\x1b[2Jb\x07\t\x7f", "a\\x1b[2Jb\\x07\\x09\\x7f"},
      {"a raw C1 byte is not UTF-8",
       "x\x9b"
       "31m",
       "x\\x9b31m"},
      {"the UTF-8 form of C1",
       "x\xC2\x9B"
       "31m\xC2\x85",
       "x\\x9b31m\\x85"},
      {"bidirectional overrides and isolates",
       "a\xE2\x80\xAE"
       "b\xE2\x81\xA6"
       "c\xE2\x81\xA9",
       "a\\u202eb\\u2066c\\u2069"},
      {"the bidi marks", "\xE2\x80\x8F\xD8\x9C", "\\u200f\\u061c"},
      {"a character just past the overrides", "\xE2\x80\xAF", "\xE2\x80\xAF"},
      {"an overlong form", "\xC0\xAF", "\\xc0\\xaf"},
      {"a surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"a sequence cut at the end", "ab\xE2\x82", "ab\\xe2\\x82"},
      {"a NUL", std::string("a\0b", 3), "a\\x00b"},
  };
  for (const VisibleCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(terminal::VisibleText(c.text), c.shown);
  }
}

// A single invalid byte sends the whole text through the Windows-1252 table. There 9B becomes the
// printable U+203A, while 81 has no entry and is escaped.
TEST(VisibleTextTest, EditedTextIsUtf8OrWindows1252) {
  const VisibleCase cases[] = {
      {"UTF-8 stays UTF-8", "Z\xC3\xBCrich", "Z\xC3\xBCrich"},
      {"Windows-1252 converted", "Z\xFCrich \x80 \x93quoted\x94",
       "Z\xC3\xBCrich \xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D"},
      {"a byte Windows-1252 has no character for", "a\x81z\xFC", "a\\x81z\xC3\xBC"},
      {"controls still escaped", "\xFC\x1b[0m", "\xC3\xBC\\x1b[0m"},
      {"the C1 range of Latin-1 is Windows-1252's", "\x9b\xFC", "\xE2\x80\xBA\xC3\xBC"},
  };
  for (const VisibleCase& c : cases) {
    // Names the failing row; EXPECT_EQ lets the remaining rows run.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(terminal::VisibleEditedText(c.text), c.shown);
  }
}

}  // namespace
