// check-users: every line of a users file the plug-in reads differently
// from how it looks, with its number, and the count it prints on load.
#include "check_users.h"

#include <sstream>

#include "admin_fixture.h"
#include "exit_status.h"

namespace admintest {
namespace {

class CheckUsersTest : public AdminTest {
 protected:
  int Check(const std::string& content) {
    WriteFile("triviausers.txt", content);
    out_.str("");
    err_.str("");
    return CheckUsers("triviausers.txt", out_, err_);
  }
  std::ostringstream out_, err_;
};

TEST_F(CheckUsersTest, ListsEachLineThePluginReadsDifferently) {
  using namespace std::string_literals;
  const std::string name63(63, 'n'), name64(64, 'n');
  const struct {
    std::string line;
    std::string findings;  // for line 2, after a clean line 1
  } cases[] = {
      {"Amy 1 40 133000000000000000", ""},
      {"  Amy\t1  40 5", ""},
      {"Amy +1 007 5", ""},
      {"", ""},
      {"   ", ""},
      {name63 + " 1 2 3", ""},
      {"Jos\xE9 1 2 3", ""},
      // Fields missing or unreadable are 0, and what cannot be read is lost.
      {"Bob", "no level, score or time of the last answer: read as 0"},
      {"Bob 2", "no score or time of the last answer: read as 0"},
      {"Bob 2 7", "no time of the last answer: read as 0"},
      {"bad line here",
       "no level, score or time of the last answer: read as 0\n"
       "line 2: \"line here\" is ignored"},
      {"Bob 2x 7 0",
       "no score or time of the last answer: read as 0\nline 2: \"x 7 0\" is ignored"},
      {"Bob 2 7 0 extra", "\"extra\" is ignored"},
      // Shown through the escape filter: nothing acts on the terminal.
      {"Bob 2 7 0 \xE2\x80\xAE"
       "evil\xC2\x9B",
       "\"\\u202eevil\\x9b\" is ignored"},
      {"Ev\x1b[2Jil 1 2 3", "name \"Ev\\x1b[2Jil\" holds a control character: line skipped"},
      // Numbers: 32 bits for level and score, written back signed.
      {"Bob 2147483647 2147483647 0", ""},
      {"Bob 2147483648 7 0", "level 2147483648 is written back as -2147483648"},
      {"Bob 2 4294967295 0", "score 4294967295 is written back as -1"},
      {"BigLvl 99999999999 3 0", "level 99999999999 is out of range: read as 1215752191"},
      {"Bob 4294967296 3 0", "level 4294967296 is out of range: read as 0"},
      {"Bob 1 -2147483649 0", "score -2147483649 is out of range: read as 2147483647"},
      {"Bob 1 -3000000000 0", "score -3000000000 is out of range: read as 1294967296"},
      {"Bob 1 99999999999999999999 0",
       "score 99999999999999999999 is out of range: read as 1661992959"},
      {"Neg 1 -5 0",
       "score -5 is read as 4294967291: ranked above every score that is not negative"},
      {"Bob 1 -2147483648 0",
       "score -2147483648 is read as 2147483648: ranked above every score that is not negative"},
      {"Mod -1 5 0", "level -1 is read as 4294967295: a moderator"},
      {"Bob 1 -0 -0", ""},
      {"Bob 1 5 -1",
       "time of the last answer -1 is read as 18446744073709551615 and written back so"},
      {"Bob 1 5 18446744073709551616",
       "time of the last answer 18446744073709551616 is read as 0 and written back so"},
      // A time a date of four-digit years holds, to its last 100 ns, and beyond.
      {"Bob 1 5 2650467743990000000", ""},
      {"Bob 1 5 2650467743999999999", ""},
      {"Bob 1 5 2650467744000000000",
       "time of the last answer 2650467744000000000 is after 9999-12-31 (10000-01-01 00:00:00 "
       "UTC): the JSON board writes it as null"},
      {"Bob 1 5 18446744073709551615",
       "time of the last answer 18446744073709551615 is after 9999-12-31 (60056-05-28 05:36:10 "
       "UTC): the JSON board writes it as null"},
      // Names the plug-in cannot store or cuts.
      {name64 + " 1 2 3", "name of 64 characters (at most 63): line skipped"},
      {"Bo\x01"
       "b 1 2 3",
       "name \"Bo\\x01b\" holds a control character: line skipped"},
      {"Bo\x7F"
       "b 1 2 3",
       "name \"Bo\\x7fb\" holds a control character: line skipped"},
      {"Pa\0ul 1 2 3"s,
       "NUL byte at character 3: the plug-in reads the line only up to it\n"
       "line 2: no level, score or time of the last answer: read as 0"},
      {"Paul 1 2 3\0 junk"s, "NUL byte at character 11: the plug-in reads the line only up to it"},
      {"\0Paul 1 2 3"s,
       "NUL byte at character 1: the plug-in reads the line only up to it\n"
       "line 2: no name before it: line skipped"},
      // One player to the plug-in.
      {"ANN 1 2 3",
       "name \"ANN\" is \"Ann\" of line 1 ignoring case: the plug-in takes them as "
       "one player"},
      {"Ann 1 2 3",
       "name \"Ann\" is \"Ann\" of line 1 ignoring case: the plug-in takes them as "
       "one player"},
      // A line longer than the reader's 127 characters is read as several.
      {"Bob 1 2 3" + std::string(118, ' ') + "Cid 5 6 7",
       "line longer than 127 characters: read as 2 lines"},
      {"Bob 1 2" + std::string(120, ' ') + "3",
       "line longer than 127 characters: read as 2 lines\n"
       "line 2, piece 1: no time of the last answer: read as 0\n"
       "line 2, piece 2: no level, score or time of the last answer: read as 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const int status = Check("Ann 1 40 133000000000000000\r\n" + c.line + "\r\nZed 1 1 1\r\n");
    const std::string expected = c.findings.empty() ? "" : "line 2: " + c.findings + "\n";
    EXPECT_EQ(status, expected.empty() ? kExitOk : kExitFindings);
    // The findings, without the two lines of counts after them.
    const std::string out = out_.str();
    const size_t counts = out.rfind('\n', out.rfind('\n', out.size() - 2) - 1);
    EXPECT_EQ(out.substr(0, counts == std::string::npos ? 0 : counts + 1), expected);
  }
}

TEST_F(CheckUsersTest, EndsWithTheCountsAndSaysWhyAFileCannotBeRead) {
  EXPECT_EQ(Check("Ann 1 40 5\r\nBob\r\n\r\nCid 1 2 3"), kExitFindings);
  EXPECT_EQ(out_.str(),
            "line 2: no level, score or time of the last answer: read as 0\n"
            "1 finding\n"
            "Database loaded (3 users)\n");
  EXPECT_EQ(Check("Ann 1 40 5\nBob 1 2 3\n"), kExitOk);
  EXPECT_EQ(out_.str(), "0 findings\nDatabase loaded (2 users)\n");
  // Exactly 127 characters fill a piece; the line feed alone comes next.
  EXPECT_EQ(Check(std::string(121, 'x') + " 1 2 3\nBob 1 2 3\n"), kExitFindings);
  EXPECT_EQ(out_.str(),
            "line 1: name of 121 characters (at most 63): line skipped\n1 finding\n"
            "Database loaded (1 users)\n");

  const ToolRun missing = RunAdmin({"check-users", "missing.txt"});
  EXPECT_EQ(missing.status, kExitFile);
  EXPECT_EQ(missing.err, "quizlark-admin: cannot open missing.txt: No such file or directory\n");
  EXPECT_FALSE(FileExists("missing.txt"));
}

}  // namespace
}  // namespace admintest
