// check-config: each setting with what the plug-in makes of it, each line
// it reads otherwise than it looks, and a verdict that is the plug-in's own.
#include "check_config.h"

#include <gmock/gmock.h>

#include <sstream>

#include "2_data/config.h"
#include "admin_fixture.h"
#include "exit_status.h"

namespace admintest {
namespace {

// Calls CheckConfig inside the test process, on a file in the test's own directory, and keeps what
// it writes for the assertions. Tests that need the built tool use RunAdmin instead.
class CheckConfigTest : public AdminTest {
 protected:
  // Writes `content` to `name`, checks it and returns the exit status. The default name is the one
  // the plug-in reads; another name adds a note to the report, which would upset the exact
  // comparisons below.
  int Check(const std::string& content, const std::string& name = "quizlark.cfg") {
    WriteFile(name, content);
    // One test calls this many times, so the text of the case before has to go first.
    out_.str("");
    err_.str("");
    return CheckConfig(name, out_, err_);
  }
  // The report without its last two lines, the count and the verdict.
  std::string Lines() const {
    const std::string out = out_.str();
    // Steps back over two line ends. For "A\nB\nC\n" the search starts at 4, before the final line
    // end, and finds the one at 3, then the one at 1, which leaves "A\n". When the report holds
    // just the count and the verdict, the second search finds nothing and the result is empty.
    const size_t count = out.rfind('\n', out.rfind('\n', out.size() - 2) - 1);
    return count == std::string::npos ? "" : out.substr(0, count + 1);
  }
  std::ostringstream out_, err_;
};

TEST_F(CheckConfigTest, SaysWhatThePluginMakesOfEachLine) {
  // Either side of the length the plug-in keeps: 32 characters stay whole, and of 33 the last is
  // cut.
  const std::string name32(32, 'n'), name33(33, 'n');
  const struct {
    std::string line;  // line 2, after "name=QuizBot"
    std::string said;  // "" for nothing
    // Whether the line alone makes the check fail. A line can be remarked on without that:
    // "related=Trivia" gets a message and still exits with kExitOk.
    bool finding;
  } cases[] = {
      // As they should be.
      {"trigger=!", "player commands begin with '!'", false},
      {"TRIGGER=!", "player commands begin with '!'", false},
      {"NAME= QuizBot",
       "\"NAME= QuizBot\" is read as the name \" QuizBot\", blanks included; write "
       "\"name=QuizBot\"",
       true},
      {"related=Trivia", "related= is accepted and has no effect", false},
      {"# a comment", "", false},
      {"   # a comment", "", false},
      {"", "", false},
      {" \t ", "", false},
      {"Name=Other", "the name is \"Other\" (in place of \"QuizBot\" of line 1)", false},
      {"name=", "\"name=\" empties the name (in place of \"QuizBot\" of line 1)", false},
      {"name=abcdefghijklmno",
       "the name is \"abcdefghijklmno\" (in place of \"QuizBot\" of line 1)", false},
      // Blanks around a key or a value.
      {"name = QuizBot ", "\"name = QuizBot \" is read as no name; write \"name=QuizBot\"", true},
      {"name =QuizBot", "\"name =QuizBot\" is read as no name; write \"name=QuizBot\"", true},
      {" name=QuizBot", "\" name=QuizBot\" is read as no name; write \"name=QuizBot\"", true},
      {"\tname=QuizBot", "\"\\x09name=QuizBot\" is read as no name; write \"name=QuizBot\"", true},
      {"name QuizBot", "\"name QuizBot\" is read as no name; write \"name=QuizBot\"", true},
      {"name= QuizBot",
       "\"name= QuizBot\" is read as the name \" QuizBot\", blanks included; write "
       "\"name=QuizBot\"",
       true},
      {"name=QuizBot ",
       "\"name=QuizBot \" is read as the name \"QuizBot \", blanks included; write "
       "\"name=QuizBot\"",
       true},
      {"trigger = !", "\"trigger = !\" is read as no trigger; write \"trigger=!\"", true},
      {"trigger= !", "\"trigger= !\" is read as the trigger a blank; write \"trigger=!\"", true},
      {"trigger=! ", "\"trigger=! \" is read as the trigger '!'; write \"trigger=!\"", true},
      {"related = x", "\"related = x\" is ignored, as related= would be", false},
      // Names the plug-in cuts, and names no account can have.
      {"name=" + name32,
       "the name \"" + name32 +
           "\" is one no account can have: an account name has 1 to 15 characters, none of them "
           "a blank, a control character, ',' or '*'",
       true},
      {"name=" + name33,
       "the name has 33 characters, and the plug-in keeps the first 32: \"" + name32 + "\"", true},
      {"name=abcdefghijklmnop",
       "the name \"abcdefghijklmnop\" is one no account can have: an account name has 1 to 15 "
       "characters, none of them a blank, a control character, ',' or '*'",
       true},
      {"name=Quiz Bot",
       "the name \"Quiz Bot\" is one no account can have: an account name has 1 to 15 "
       "characters, none of them a blank, a control character, ',' or '*'",
       true},
      {"name=Quiz*Bot",
       "the name \"Quiz*Bot\" is one no account can have: an account name has 1 to 15 "
       "characters, none of them a blank, a control character, ',' or '*'",
       true},
      {"name=Z\xFCri",  // Windows-1252, shown as the text it is
       "the name is \"Z\xC3\xBCri\" (in place of \"QuizBot\" of line 1)", false},
      // Keys it does not know.
      {"colour=red",
       "unknown key \"colour\": the plug-in knows name=, trigger= and related=, and ignores this "
       "line",
       true},
      {"names=QuizBot",
       "unknown key \"names\": the plug-in knows name=, trigger= and related=, and ignores this "
       "line",
       true},
      {"=QuizBot", "\"=QuizBot\" has no key before the '=': ignored", true},
      {"QuizBot", "\"QuizBot\" is not a setting (no '='): ignored; a comment begins with '#'",
       true},
      // Trigger characters players cannot use.
      {"trigger=", "\"trigger=\" leaves no trigger character: no player command is recognised",
       true},
      {"trigger=!!", "\"trigger=!!\" is read as the trigger '!': only the first character counts",
       true},
      {"trigger=/",
       "the trigger '/' begins the chat client's own commands: no player can send a line that "
       "begins with it",
       true},
      {"trigger=\xC2\xA7",
       "\"trigger=\xC2\xA7\" is read as the trigger \\xc2, which players cannot type at the start "
       "of a line",
       true},
      // What a terminal must not take as its own.
      {"colour=\x1b[31mred",
       "unknown key \"colour\": the plug-in knows name=, trigger= and related=, and ignores this "
       "line",
       true},
      {"\x1b[2Jname=QuizBot",
       "unknown key \"\\x1b[2Jname\": the plug-in knows name=, trigger= and related=, and "
       "ignores this line",
       true},
      // A byte-order mark inside the file is kept, and named.
      {"\xEF\xBB\xBFname=QuizBot",
       "\"\\ufeffname=QuizBot\" is read as no name; write \"name=QuizBot\"", true},
  };
  for (const auto& c : cases) {
    // Names the line under test when an expectation fails, since the cases share one test and the
    // loop goes on after a failure.
    SCOPED_TRACE(c.line);
    const int status = Check("name=QuizBot\r\n" + c.line + "\r\n");
    // Every case above that empties the name is found once more at the end.
    const bool noName = c.line == "name=";
    EXPECT_EQ(Lines(), "line 1: the name is \"QuizBot\"\n" +
                           (c.said.empty() ? "" : "line 2: " + c.said + "\n") +
                           (noName ? "no name: phrase-triggered games and random starts never "
                                     "begin; write name= and the bot's account\n"
                                   : ""));
    // "name=" is no finding in itself, but the missing name it leaves behind is one, so it exits
    // with kExitFindings too.
    EXPECT_EQ(status, c.finding || noName ? kExitFindings : kExitOk);
    // Findings belong to the report on `out_`; the error stream has to stay empty for a file that
    // could be read.
    EXPECT_EQ(err_.str(), "");
  }
}

// Covers line ends, NUL bytes and overlong lines, where the plug-in's idea of a line differs from
// what an editor shows.
TEST_F(CheckConfigTest, ReadsLinesAsThePluginsReaderCutsThem) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string file;
    std::string lines;
  } cases[] = {
      {"Notepad's byte-order mark", "\xEF\xBB\xBFname=QuizBot\r\ntrigger=!\r\n",
       "line 1: note: the file begins with a UTF-8 byte-order mark, as Windows Notepad saves "
       "\"UTF-8\"; the plug-in skips it\n"
       "line 1: the name is \"QuizBot\"\n"
       "line 2: player commands begin with '!'\n"},
      {"LF alone and no end", "name=QuizBot\ntrigger=!",
       "line 1: the name is \"QuizBot\"\nline 2: player commands begin with '!'\n"},
      {"CR CR LF", "name=QuizBot\r\r\ntrigger=!\r\r\n",
       "line 1: note: the line ends in CR CR LF (was the file converted twice?); the plug-in "
       "reads it as it should\n"
       "line 1: the name is \"QuizBot\"\n"
       "line 2: note: the line ends in CR CR LF (was the file converted twice?); the plug-in "
       "reads it as it should\n"
       "line 2: player commands begin with '!'\n"},
      {"CR alone", "name=QuizBot\rtrigger=!\rrelated=x\r",
       "line 1: \"name=QuizBot\" ends in CR alone (a file of an old Mac editor?): the plug-in "
       "reads only up to the first CR of a line and ignores \"trigger=!\\x0drelated=x\\x0d\"; "
       "end each line with CR LF or LF\n"
       "line 1: the name is \"QuizBot\"\n"},
      {"a NUL byte", "name=Quiz\0Bot\r\n"s,
       "line 1: NUL byte at character 10: the plug-in reads the line only up to it\n"
       "line 1: the name is \"Quiz\"\n"},
      // 1023 characters fill a piece; what follows is a line to the plug-in.
      {"a line of 1023 characters then a setting",
       "#" + std::string(1022, '-') + "name=QuizBot\r\n",
       "line 1, piece 2: line longer than 1023 characters: the plug-in reads the rest as a line "
       "of its own\n"
       "line 1, piece 2: the name is \"QuizBot\"\n"},
      {"a line of 1022 characters", "#" + std::string(1021, '-') + "\r\nname=QuizBot\r\n",
       "line 2: the name is \"QuizBot\"\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The status is not looked at here; this table is about the messages and the line and piece
    // numbers they carry.
    Check(c.file);
    EXPECT_EQ(Lines(), c.lines);
  }
}

// Checks how the report ends: the count of findings, then the name and trigger left in force after
// the last line.
TEST_F(CheckConfigTest, EndsWithTheNameAndTriggerThePluginUses) {
  const struct {
    std::string file;
    int status;
    std::string end;  // the last lines
  } cases[] = {
      {"name=QuizBot\r\ntrigger=!\r\n", kExitOk,
       "0 findings\nThe plug-in uses the name \"QuizBot\"; player commands begin with '!'\n"},
      {"", kExitFindings,
       "no name: phrase-triggered games and random starts never begin; write name= and the bot's "
       "account\n1 finding\nThe plug-in uses no name; player commands begin with '.'\n"},
      {"\xEF\xBB\xBF", kExitFindings,
       "no name: phrase-triggered games and random starts never begin; write name= and the bot's "
       "account\n1 finding\nThe plug-in uses no name; player commands begin with '.'\n"},
      {"name=QuizBot\r\ntrigger=\r\n", kExitFindings,
       "1 finding\nThe plug-in uses the name \"QuizBot\"; no player command is recognised\n"},
      // A C1 control and a bidirectional override, escaped.
      {"name = QuizBot \r\nname=x\r\nname=Quiz\xC2\x9B\xE2\x80\xAE"
       "Bot\r\n",
       kExitFindings,
       "1 finding\nThe plug-in uses the name \"Quiz\\x9b\\u202eBot\"; player commands begin "
       "with '.'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Check(c.file), c.status);
    const std::string out = out_.str();
    // The smaller of the two sizes keeps the start from wrapping below zero: a report of 100
    // characters with an end of 80 is compared from 20, and a report shorter than the end is
    // compared whole, which fails with a readable difference instead of an exception.
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), c.end.size())), c.end);
  }
}

// The tool's verdict is the plug-in's: its own LoadConfig, run on the same
// file, takes the same name and trigger.
TEST_F(CheckConfigTest, AgreesWithThePluginsLoader) {
  using namespace std::string_literals;
  // No expected values stand here, since the plug-in's loader supplies them. A new way of cutting
  // or overriding a setting can be covered by adding a file to the list.
  const std::string files[] = {
      "\xEF\xBB\xBFname=QuizBot\r\ntrigger=!\r\n",
      "name = QuizBot \r\ntrigger = !\r\n",
      "name= QuizBot \r\nTRIGGER=!!\r\n",
      "name=" + std::string(40, 'x') + "\r\nname=short\r\n",
      "name=first\rtrigger=!\r",
      "name=QuizBot\r\r\ntrigger=?\r\r\n",
      "name=Quiz\0Bot\r\ntrigger=\0\r\n"s,
      "#" + std::string(1022, '-') + "name=Tail\r\ntrigger=;\n",
      "name=QuizBot\r\nname=\r\ntrigger=\r\n",
      "\xEF\xBB\xBF\xEF\xBB\xBFname=Twice\r\n",
      "",
  };
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    // LoadConfig takes no path, so the file has to lie where the plug-in looks for it.
    WriteFile(data::kConfigFile, file);
    // The settings are global and outlive a case. Without the reset, a file that sets nothing,
    // such as the empty one, would show the name and trigger of the case before.
    data::config = data::Config();
    data::LoadConfig();
    // A copy, so that the comparison does not depend on the global staying as it is while the
    // judge runs.
    const data::Config plugin = data::config;
    std::ostringstream out;
    auto reader = std::make_unique<data::PieceReader>();
    // Ends the test at once, since the loop below needs an open reader.
    ASSERT_TRUE(data::OpenPieces(reader.get(), data::kConfigFile));
    ConfigJudge judge(out);
    // The judge gets the pieces in file order from the plug-in's own reader, so both sides see the
    // same cuts. Finish comes after the last piece, because a later line can still replace the
    // name or trigger.
    for (data::PieceView piece; data::NextPieceView(reader.get(), 1024, &piece);)
      judge.Piece(piece);
    data::ClosePieces(reader.get());
    const data::Config& tool = judge.Finish().config;
    // Compares the characters of the two names, not their addresses.
    EXPECT_STREQ(tool.configName, plugin.configName);
    EXPECT_EQ(tool.triggerChar, plugin.triggerChar);
  }
}

TEST_F(CheckConfigTest, NamesAFileThePluginDoesNotReadAndOneItCannot) {
  // A file under another name is still checked in full, and the note about the name is not a
  // finding: the count stays 0 and the status kExitOk.
  EXPECT_EQ(Check("name=QuizBot\r\n", "quizlark.cfg.txt"), kExitOk);
  EXPECT_EQ(out_.str(),
            "note: the plug-in reads its settings only from a file named quizlark.cfg in its "
            "folder\n"
            "line 1: the name is \"QuizBot\"\n"
            "0 findings\n"
            "The plug-in uses the name \"QuizBot\"; player commands begin with '.'\n");
  // FF FE at the start marks UTF-16, little-endian. Such a file is refused as unreadable, with
  // kExitFile and not kExitFindings, and the report stays empty.
  EXPECT_EQ(Check("\xFF\xFEn\0a\0m\0e\0=\0Q\0"), kExitFile);
  EXPECT_EQ(err_.str(),
            "quizlark-admin: cannot read quizlark.cfg: it is UTF-16 (little-endian), which the "
            "plug-in reads as bytes, not as text: save it as UTF-8\n");
  EXPECT_EQ(out_.str(), "");
  // Goes through the built tool, so the message and status are those an operator gets. This test
  // creates no file of that name.
  const ToolRun missing = RunAdmin({"check-config", "quizlark.cfg.new"});
  EXPECT_EQ(missing.status, kExitFile);
  EXPECT_EQ(missing.err,
            "quizlark-admin: cannot open quizlark.cfg.new: No such file or directory\n");
  // Checking a missing file must not create it.
  EXPECT_FALSE(FileExists("quizlark.cfg.new"));
}

// Keeps the sample configuration free of findings, so an operator can start from it as it is.
TEST_F(CheckConfigTest, PassesTheShippedSample) {
  const ToolRun run = RunAdmin({"check-config", std::string(QUIZLARK_EXAMPLES) + "/quizlark.cfg"});
  EXPECT_EQ(run.status, kExitOk) << run.out;
  // The numbers 8 and 11 are the sample's own lines. Adding or removing a line above either
  // setting changes this text, and the test has to be changed with it.
  EXPECT_EQ(run.out,
            "line 8: the name is \"Quizlark\"\n"
            "line 11: player commands begin with '.'\n"
            "0 findings\n"
            "The plug-in uses the name \"Quizlark\"; player commands begin with '.'\n");
}

}  // namespace
}  // namespace admintest
