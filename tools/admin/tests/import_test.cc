// import: each format's questions become "question*answer" lines with CR
// LF ends, everything dropped is reported, the result checks with no line
// skipped, and no import leaves a file worse than it found it.
#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

#include "admin_fixture.h"
#include "ascii_form.h"
#include "bsd_quiz.h"
#include "check_questions.h"
#include "exit_status.h"
#include "import_command.h"

namespace admintest {
namespace {

using ::testing::HasSubstr;

// Feeds sample question text to the importer and compares the questions written and the report
// byte for byte. ExpectImport carries the conversion tests: it calls ImportQuestions directly,
// then runs CheckQuestions over what was written. The helpers for single strings, AsciiForm,
// DecodeOverstrikes, SplitColumns and ExpandPattern, are tested alone on small inputs. The
// overwrite rules go through RunAdmin instead, because they turn on command-line flags, exit
// statuses and backup files. The conversion cases share the name imported.txt, so a leftover has
// to go before the next case runs.
struct ImportCase {
  const char* format;
  std::string input;
  std::string output;  // the questions file written
  // The whole report, summary line included, so the order and number of its lines matter too.
  std::string report;
};

class ImportTest : public AdminTest {
 protected:
  // Imports, then checks the result as an operator would.
  void ExpectImport(const std::string& format, const std::string& in, const std::string& output,
                    const std::string& report) {
    std::ostringstream out, err;
    // An earlier case's output would count as the file to replace: csv writes 6 questions and star
    // keeps only 3, and an import that keeps fewer than the file holds is refused. On the first
    // case there is nothing to remove, which does no harm.
    remove("imported.txt");
    // A failed ASSERT leaves this helper only, not the test that called it, so a loop over cases
    // goes on to the next one.
    ASSERT_EQ(ImportQuestions(format, in, "imported.txt", Options(), out, err), kExitOk)
        << err.str();
    EXPECT_EQ(ReadFile("imported.txt"), output);
    EXPECT_EQ(out.str(), report);
    // The file re-checks with no line skipped and only the warnings the
    // import reported for the questions it kept.
    std::ostringstream check;
    EXPECT_EQ(CheckQuestions("imported.txt", check, err), kExitOk);
    std::istringstream lines(check.str());
    const std::string warning = ": warning: ";
    for (std::string line; std::getline(lines, line);) {
      const size_t at = line.find(warning);
      if (at != std::string::npos) {
        // This looks one way, from the check to the import. The exact comparison of the report
        // above covers a warning that only the import gives.
        EXPECT_THAT(out.str(), HasSubstr(line.substr(at)));
      }
    }
    EXPECT_THAT(check.str(), HasSubstr("0 skipped, "));
  }
};

TEST_F(ImportTest, ConvertsEachFormatAndReportsWhatItDrops) {
  const ImportCase cases[] = {
      {"csv",
       "question,answer\r\n"
       "What is the capital of France?,Paris\r\n"
       "\"What is 1,000 times 2?\",2000\r\n"
       "\"Who said \"\"hello\"\"?\",Bob,a column more\r\n"
       "Which river is longest?\r\n"
       "\"What is a \"\"multi\r\nline\"\" question?\",Yes\r\n"
       " What is the capital of Spain? , Madrid \r\n"
       "\r\n"
       "What is the capital of Italy?,Rome\r\n"
       "What is the capital of France?,Paris\r\n"
       "Which city lies on the Z\xC3\xBCrichsee?,Z\xC3\xBCrich\r\n"
       "\"Unclosed quote, answer\r\n",
       "What is the capital of France?*Paris\r\n"
       "What is 1,000 times 2?*2000\r\n"
       "Who said \"hello\"?*Bob\r\n"
       "What is the capital of Spain?*Madrid\r\n"
       "What is the capital of Italy?*Rome\r\n"
       "Which city lies on the Z\xC3\xBCrichsee?*Zurich\r\n",
       "line 3: warning: answer \"2000\" is a number: a longer number that holds it wins too, "
       "such as \"20000\"\n"
       "line 5: dropped: needs a question and an answer column\n"
       "line 6: dropped: text contains the control character \"\\x0a\"\n"
       "line 11: dropped: duplicate of line 2\n"
       "line 12: answer \"Z\xC3\xBCrich\" written as \"Zurich\"\n"
       "line 13: dropped: quoted field not closed within 4095 characters\n"
       "Wrote 6 questions to imported.txt; dropped 4, 1 warning\n"},
      {"star",
       "What is the capital of France?*Paris*Paris, France\n"
       "Which planet is red?*Mars\n"
       "no star here\n"
       "Short?*Yes\n"
       "  \n"
       "What is the biggest ocean? * Pacific *\n"
       "Which word is longest here?*Pneumonoultramicroscopicsilicovolcanoconiosis*long\n"
       "Which letter follows A?*B\n",
       "What is the capital of France?*Paris\r\n"
       "Which planet is red?*Mars\r\n"
       "What is the biggest ocean?*Pacific\r\n",
       "line 3: dropped: no '*'\n"
       "line 4: dropped: question part has 6 characters, needs 11 to 179\n"
       "line 7: dropped: answer part has 45 characters, needs 1 to 24\n"
       "line 8: dropped: answer \"B\" has one letter or digit: hints never reveal it\n"
       "Wrote 3 questions to imported.txt; dropped 4, 0 warnings\n"},
      {"blocks",
       "# A comment\n"
       "Category: Geography\n"
       "Question: What is the capital of France?\n"
       "Answer: Paris\n"
       "Answer: Paris, France\n"
       "\n"
       "Question: Which planet is red?\n"
       "# a comment inside\n"
       "Answer: Mars\n"
       "Question: What is two plus two?\n"
       "Answer: Four\n"
       "\n"
       "Answer: An orphan\n"
       "\n"
       "Question: Which question has no answer?\n"
       "\n"
       "question:   What is the biggest ocean?  \n"
       "ANSWER: Pacific",
       "What is the capital of France?*Paris\r\n"
       "Which planet is red?*Mars\r\n"
       "What is two plus two?*Four\r\n"
       "What is the biggest ocean?*Pacific\r\n",
       // What chatter wins is said, and the question kept.
       "line 10: warning: chatter wins: \"fourth\"\n"
       "line 13: dropped: block has no Question: line\n"
       "line 15: dropped: block has no Answer: line\n"
       "Wrote 4 questions to imported.txt; dropped 2, 1 warning\n"},
  };
  for (const ImportCase& c : cases) {
    // The formats share one loop, so the trace tells which of them a failure belongs to.
    SCOPED_TRACE(c.format);
    WriteFile("input.txt", c.input);
    ExpectImport(c.format, "input.txt", c.output, c.report);
  }
}

TEST(AsciiFormTest, TransliteratesUtf8AndWindows1252) {
  // A lone \xFC followed by "r" is not valid UTF-8, so it is read as Windows-1252. The form can be
  // longer than the letters it came from: one sharp s gives "ss". Some literals are split because
  // a hex escape swallows every hex digit after it: "\xB3d" would be a single escape, not a byte
  // and a "d".
  const std::pair<const char*, const char*> cases[] = {
      {"Z\xC3\xBCrich", "Zurich"},
      {"Z\xFCrich", "Zurich"},  // Windows-1252
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "Lodz"},
      {"Stra\xC3\x9F"
       "e",
       "Strasse"},
      {"\xC3\x85land", "Aland"},
      {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "Moskva"},
      {"plain", "plain"},
  };
  for (const auto& [text, ascii] : cases) {
    std::string form;
    EXPECT_TRUE(AsciiForm(text, &form)) << text;
    EXPECT_EQ(form, ascii) << text;
  }
}

TEST_F(ImportTest, ReadsTheBsdQuizFilesThroughTheirIndex) {
  // Entries in their fullest form with accents decoded, answers in their
  // shortest form transliterated; categories without a phrasing skipped.
  ExpectImport(
      "bsd", TestData("bsd/index"),
      "What is the capital of France?*Paris\r\n"
      "What is the capital of The Netherlands?*Amsterdam\r\n"
      "What is the capital of Iceland?*Reykjavik\r\n"
      "What is the capital of \xC3\x85land Islands?*Mariehamn\r\n"
      "What is the capital of Denmark?*Copenhagen\r\n"
      "What is the capital of Moldova?*Chisinau\r\n"
      "What is the capital of Ratio:Land?*Nonsense\r\n"
      "Who was vice president under George Washington?*Adams\r\n"
      "Who came after George Washington as president of the United States?*Adams\r\n"
      "Who was vice president under John Adams?*Jefferson\r\n"
      "Who came after John Adams as president of the United States?*Jefferson\r\n"
      "In the Chinese calendar, which year follows the year of the dragon?*snake\r\n"
      "In the Chinese calendar, which year follows the year of the snake?*horse\r\n"
      "What is 3 x 4?*12\r\n",
      "index line 4: dropped: needs a data file and two column names\n"
      "europe line 3: answer \"Reykjav\xC3\xADk\" written as \"Reykjavik\"\n"
      "europe line 6: dropped: answer part is empty\n"
      "europe line 7: answer \"Chi\xC5\x9Finau\" written as \"Chisinau\"\n"
      "europe line 8: dropped: answer part has 29 characters, needs 1 to 24\n"
      "europe line 9: dropped: '[' without ']'\n"
      "europe line 12: dropped: duplicate of europe line 1\n"
      "index line 2: skipped: no phrasing for pres: term\n"
      // The vice-president and the successor question of each line.
      "pres line 1: warning: answer \"Adams\" is a surname alone: players will type a full name; "
      "ask for the surname\n"
      "pres line 1: warning: answer \"Adams\" is a surname alone: players will type a full name; "
      "ask for the surname\n"
      "pres line 2: warning: answer \"Jefferson\" is a surname alone: players will type a full "
      "name; "
      "ask for the surname\n"
      "pres line 2: warning: answer \"Jefferson\" is a surname alone: players will type a full "
      "name; "
      "ask for the surname\n"
      "index line 6: skipped: no phrasing for moons: planet\n"
      "mult line 1: warning: answer \"12\" is a number: a longer number that holds it wins too, "
      "such as \"120\"\n"
      "mult line 2: dropped: answer \"2\" has one letter or digit: hints never reveal it\n"
      "Wrote 14 questions to imported.txt; dropped 6, 5 warnings\n");
}

TEST(BsdPatternTest, TakesTheEntriesFullestFormAndTheAnswersShortest) {
  // Fullest keeps what braces hold and shortest leaves it out; where bars offer a choice, both
  // take the first alternative. Shortest is therefore not the fewest letters: "M[iddle{-}Earth|E]"
  // gives "MiddleEarth", not "ME". Braces nest: in "{J{ohn} }Adams" the outer pair goes in the
  // shortest form and takes the inner one with it. A backslash makes the next character plain text
  // and is itself removed.
  const struct {
    const char* pattern;
    const char* fullest;
    const char* shortest;
  } cases[] = {
      {"cap{ital}", "capital", "cap"},
      {"{J{ohn} }Adams", "John Adams", "Adams"},
      {"Washington{ DC}", "Washington DC", "Washington"},
      {"2520{(n!/2)}", "2520(n!/2)", "2520"},
      {"Sucre|La Paz", "Sucre", "Sucre"},
      {"M[iddle{-}Earth|E]", "Middle-Earth", "MiddleEarth"},
      {"strain['|e]d", "strain'd", "strain'd"},
      {"Shakespeare{{-}line{s}}|line{s}", "Shakespeare-lines", "Shakespeare"},
      {"ratio\\: one\\|two\\{", "ratio: one|two{", "ratio: one|two{"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    std::string text, error;
    EXPECT_TRUE(ExpandPattern(c.pattern, PatternForm::kFullest, &text, &error)) << c.pattern;
    EXPECT_EQ(text, c.fullest) << c.pattern;
    // The same string is passed again without being cleared, so ExpandPattern has to replace its
    // contents: appending would turn "capital" into "capitalcap".
    EXPECT_TRUE(ExpandPattern(c.pattern, PatternForm::kShortest, &text, &error)) << c.pattern;
    EXPECT_EQ(text, c.shortest) << c.pattern;
  }
  // A closing sign has to match the innermost open one. In "{a]b}" the bracket arrives while a
  // brace is open, so the bracket is reported although the brace is closed properly later.
  const std::pair<const char*, const char*> errors[] = {
      {"cap{ital", "'{' without '}'"},
      {"[a|b", "'[' without ']'"},
      {"a}b", "'}' without '{'"},
      {"{a]b}", "']' without '['"},
  };
  for (const auto& [pattern, reason] : errors) {
    // Both forms must give the same error. The shortest form drops what braces hold, yet it still
    // has to notice the stray bracket inside "{a]b}".
    for (const PatternForm form : {PatternForm::kFullest, PatternForm::kShortest}) {
      std::string text, error;
      EXPECT_FALSE(ExpandPattern(pattern, form, &text, &error)) << pattern;
      EXPECT_EQ(error, reason) << pattern;
    }
  }
  // The escaped colon does not split and keeps its backslash, which ExpandPattern takes away
  // later. The empty column between two colons is kept, so that the columns after it stay in their
  // places.
  EXPECT_EQ(SplitColumns("a\\:b:c::d"), (std::vector<std::string>{"a\\:b", "c", "", "d"}));
}

TEST(BsdPatternTest, DecodesOverstrikesToTheLetterTheyStandFor) {
  // A backspace joins the characters on either side of it. An accent and a letter become one
  // composed letter in either order, so "'\be" and "e\b'" both give C3 A9. The neighbour is a
  // whole UTF-8 character, not a byte: the ring C2 B0 must go entirely. At the start or end of the
  // text one neighbour is absent, and only the backspace is dropped.
  const std::pair<const char*, const char*> cases[] = {
      {"Yaound'\be", "Yaound\xC3\xA9"},     // accent first
      {"Yaounde\b'", "Yaound\xC3\xA9"},     // letter first
      {"\xC2\xB0\bAland", "\xC3\x85land"},  // a two-byte ring
      {"A\b\xC2\xB0land", "\xC3\x85land"},  // no stray byte left
      {"K/\bobenhavn",
       "K\xC3\xB8"
       "benhavn"},                 // stroke
      {"C^\bote", "C\xC3\xB4te"},  // circumflex
      {"Mo,\bcambique",
       "Mo\xC3\xA7"
       "ambique"},      // cedilla
      {"x'\bq", "xq"},  // no such letter: the letter
      {"_\bu", "u"},    // underlined
      {"a\bb", "b"},    // two letters: the later
      {"\bstart", "start"},
      {"end\b", "end"},
      {"plain", "plain"},
  };
  for (const auto& [text, decoded] : cases) EXPECT_EQ(DecodeOverstrikes(text), decoded) << text;
}

TEST_F(ImportTest, RefusesAnUnknownFormatAndAMissingInput) {
  std::ostringstream out, err;
  // No input.txt is written in this test, yet the status is kExitUsage rather than kExitFile: the
  // format is judged before the input.
  EXPECT_EQ(ImportQuestions("xml", "input.txt", "imported.txt", Options(), out, err), kExitUsage);
  EXPECT_EQ(err.str(), "quizlark-admin: unknown format 'xml' (csv, star, blocks or bsd)\n");
  // One stream collects the messages of all the calls, so it is emptied before each further call;
  // otherwise the exact comparison would see the earlier message as well.
  err.str("");
  EXPECT_EQ(ImportQuestions("bsd", "index", "imported.txt", Options(), out, err), kExitFile);
  EXPECT_EQ(err.str(), "quizlark-admin: cannot open index: No such file or directory\n");
  // An absolute path in the index is cut to its file name, so /nowhere/europe is looked for as
  // europe. A relative path keeps its folder, as the next index shows.
  WriteFile("index", "/nowhere/europe:Europe:capital\n");
  err.str("");
  EXPECT_EQ(ImportQuestions("bsd", "index", "imported.txt", Options(), out, err), kExitFile);
  EXPECT_EQ(err.str(), "quizlark-admin: cannot open europe: No such file or directory\n");
  // A name from the index is shown through the escape filter.
  WriteFile("index", "ev\x1b[2Jil/europe:Europe:capital\n");
  err.str("");
  EXPECT_EQ(ImportQuestions("bsd", "index", "imported.txt", Options(), out, err), kExitFile);
  EXPECT_EQ(err.str(),
            "quizlark-admin: cannot open ev\\x1b[2Jil/europe: No such file or directory\n");
  // None of the refused calls above may leave even an empty output file.
  EXPECT_FALSE(FileExists("imported.txt"));
}

// What an import may do to the file it writes, each case from a fresh
// directory: live.txt holds three questions, crlf.txt none in any format.
TEST_F(ImportTest, NeverLeavesAFileWorseUnlessTold) {
  const std::string live =
      "What is the capital of France?*Paris\r\n"
      "What is the capital of Spain?*Madrid\r\n"
      "What is the capital of Italy?*Rome\r\n";
  const std::string one = "What is the capital of Peru?*Lima\r\n";
  // Player records: no line of it is a question, which is what the refusal for users.txt rests on.
  const std::string users = "Ann 1 40 0\r\nBob 2 35 0\r\n";
  // Shared by two cases, the second with --force: that flag does not allow writing over an input,
  // only --in-place does.
  const std::string readByImport =
      "quizlark-admin: live.txt is read by this import; nothing written (--in-place rewrites it, "
      "keeping a backup)\n";
  const struct {
    const char* name;
    // What follows "import" on the command line: the format, the input, the output and then flags.
    // The loop relies on args[2] being the output.
    std::vector<std::string> args;
    int status;
    std::string out;  // live.txt afterwards
    // Compared in full, so an empty string demands that nothing is printed there.
    std::string err;
  } cases[] = {
      {"nothing kept",
       {"csv", "crlf.txt", "live.txt"},
       kExitFindings,
       live,
       "quizlark-admin: no question kept; live.txt left as it was (--force writes it)\n"},
      {"nothing kept, forced", {"csv", "crlf.txt", "live.txt", "--force"}, kExitOk, "", ""},
      {"fewer questions",
       {"star", "one.txt", "live.txt"},
       kExitFindings,
       live,
       "quizlark-admin: live.txt holds 3 questions and the import keeps 1; nothing written "
       "(--force replaces it)\n"},
      {"fewer questions, forced", {"star", "one.txt", "live.txt", "--force"}, kExitOk, one, ""},
      {"onto its input", {"star", "live.txt", "live.txt"}, kExitFindings, live, readByImport},
      {"onto its input by another name",
       {"star", "./live.txt", "live.txt", "--force"},
       kExitFindings,
       live,
       readByImport},
      {"in place", {"star", "live.txt", "live.txt", "--in-place"}, kExitOk, live, ""},
      {"over a users file",
       {"star", "one.txt", "users.txt"},
       kExitFindings,
       live,
       "quizlark-admin: users.txt holds no question the plug-in loads: is it a question file? "
       "Nothing written (--force replaces it)\n"},
      {"more questions", {"star", "four.txt", "live.txt"}, kExitOk, live + one, ""},
      {"a new file", {"star", "one.txt", "new.txt"}, kExitOk, live, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew in each pass, so that no case sees a backup or an output of the one before; the
    // check for live.txt.bak.1 depends on it.
    const ScratchDirectory directory;
    WriteFile("live.txt", live);
    // Semicolons where csv wants commas, so no line has an answer column and the import keeps
    // nothing.
    WriteFile("crlf.txt", "a;b\r\nc;d\r\n");
    WriteFile("one.txt", one);
    WriteFile("four.txt", live + one);
    WriteFile("users.txt", users);
    std::vector<std::string> args = {"import"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolRun run = RunAdmin(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(ReadFile("live.txt"), c.out);
    EXPECT_EQ(ReadFile("users.txt"), users);
    // A file replaced is kept as it was; a refusal writes nothing at all.
    const bool replaced = c.status == kExitOk && c.args[2] == "live.txt";
    EXPECT_EQ(FileExists("live.txt.bak.1"), replaced);
    if (replaced) {
      EXPECT_EQ(ReadFile("live.txt.bak.1"), live);
    }
    // The name the output has while it is being written; neither a success nor a refusal may leave
    // it behind.
    EXPECT_FALSE(FileExists("live.txt.new"));
    EXPECT_FALSE(FileExists("users.txt.bak.1"));
  }
}

TEST_F(ImportTest, NeverWritesOverAFileTheBsdIndexNames) {
  // Works on a copy, since this test tries to write over one of the data files. The copy takes the
  // files of the folder but not those of subfolders.
  std::filesystem::copy(TestData("bsd"), "bsd");
  const std::string europe = ReadFile("bsd/europe");
  // europe is not named as an input on the command line, only inside the index. The guard has to
  // cover the files an index leads to, and --force does not lift it.
  const ToolRun run = RunAdmin({"import", "bsd", "bsd/index", "bsd/europe", "--force"});
  EXPECT_EQ(run.status, kExitFindings);
  EXPECT_EQ(run.err,
            "quizlark-admin: bsd/europe is read by this import; nothing written (--in-place "
            "rewrites it, keeping a backup)\n");
  EXPECT_EQ(ReadFile("bsd/europe"), europe);
}

TEST_F(ImportTest, DropsALineTooLongToRead) {
  WriteFile("input.txt", std::string(5000, 'x') + "*long\nWhat is the capital of Peru?*Lima\n");
  ExpectImport("star", "input.txt", "What is the capital of Peru?*Lima\r\n",
               "line 1: dropped: line longer than 4095 characters\n"
               "Wrote 1 questions to imported.txt; dropped 1, 0 warnings\n");
}

}  // namespace
}  // namespace admintest
