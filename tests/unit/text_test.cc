// The text helpers: ASCII-only case folding, bounded writes, echo folding.
#include "2_data/text.h"

#include <gtest/gtest.h>

namespace {

TEST(TextTest, CaseIsFoldedForAsciiLettersOnly) {
  EXPECT_TRUE(data::EqualsIgnoreCase("Trivia", "tRIVIA"));
  EXPECT_FALSE(data::EqualsIgnoreCase("Trivia", "Trivi"));
  // These two bytes differ by 0x20, just as ASCII capitals and small letters do, so folding by
  // that bit alone would make them equal.
  EXPECT_FALSE(data::EqualsIgnoreCase("\xC9", "\xE9"));  // É and é are not letters here
  EXPECT_TRUE(data::StartsWithIgnoreCase("SCORE Ann", "score "));
  EXPECT_FALSE(data::StartsWithIgnoreCase("sco", "score"));
}

TEST(TextTest, WritesStayWithinTheirBuffers) {
  char buffer[8];
  data::CopyText(buffer, sizeof buffer, "abcdefghij");
  EXPECT_STREQ(buffer, "abcdefg");
  // Seven characters and the terminator fill all 8 bytes; an append that does not fit leaves the
  // text as it was.
  EXPECT_FALSE(data::AppendWhole(buffer, sizeof buffer, "x"));
  EXPECT_STREQ(buffer, "abcdefg");
  char line[10] = "ab";
  EXPECT_TRUE(data::AppendWhole(line, sizeof line, "cdef"));
  EXPECT_FALSE(data::AppendWhole(line, sizeof line, "ghij"));  // would need 11 bytes
  EXPECT_STREQ(line, "abcdef");
  // Unlike AppendWhole, this one cuts: 6 characters are there and 3 of the 5 digits fit before the
  // terminator.
  data::AppendFormat(line, sizeof line, "%d", 12345);
  EXPECT_STREQ(line, "abcdef123");
}

TEST(TextTest, EchoComparisonFoldsBlanksLikeTheServer) {
  // The last row splits its literal because the hex escape would otherwise swallow the b; 0x1C
  // counts as an ordinary character, not a blank.
  struct Case {
    const char* sent;
    const char* echoed;
    bool equal;
  } cases[] = {
      {"Q: two  spaces", "Q: two spaces", true},
      {"Q: trailing ", "Q: trailing", true},
      {"  leading", "leading", true},
      {"tab\there", "tab here", true},
      {"same", "same", true},
      {"Q: a", "Q: b", false},
      {"word", "wo rd", false},
      {"", "", true},
      {"   ", "", true},
      {"end", "end ", true},
      {"end", "end.", false},
      // The server splits on every blank a C++ stream does.
      {"hint\r", "hint", true},
      {"a\r\nb", "a b", true},
      {"a\vb\fc", "a b c", true},
      {"a\x1c"
       "b",
       "a b", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(data::EqualsFoldingBlanks(c.sent, c.echoed), c.equal) << c.sent;
}

}  // namespace
