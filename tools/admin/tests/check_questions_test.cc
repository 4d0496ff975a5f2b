// check-questions: the loader's verdict on every piece, in words, the
// warnings, and the count.
#include "check_questions.h"

#include <sstream>

#include "admin_fixture.h"
#include "exit_status.h"
#include "question_judge.h"
#include "sample_files.h"

namespace admintest {
namespace {

// Checks the verdicts on a trivia question file at three levels: one piece of text judged alone, a
// whole file checked into string streams, and the command line run with arguments. The JudgeCase
// rows go straight to QuestionJudge and are compared field by field, while the CheckQuestionsTest
// fixture writes a file, runs CheckQuestions on it and compares status and printed text word for
// word. A judge remembers the questions it has accepted, so the table takes a new one for each row
// and the duplicate test keeps one throughout. The exit status follows skipped lines: files that
// draw only warnings end in kExitOk.
struct JudgeCase {
  std::string piece;
  std::string skipReason;  // empty: accepted
  std::vector<std::string> warnings;
  // Compared apart from the warnings, yet a file check prints a caution as a "warning:" line too,
  // as the starter file test shows for number answers. The default lets a row without cautions
  // leave the field out.
  std::vector<std::string> cautions = {};
  // Filled for an accepted question whose line costs 5 or more of the quota of 5, empty otherwise.
  std::string inParts = "";
};

// A skipped piece yields its reason alone: the rows with a reason expect no warnings, no cautions
// and no note on parts. Where both parts are wrong, the question is reported and not the answer:
// 10 characters before the star and 25 after it give only the message about the 10.
TEST(QuestionJudgeTest, GivesTheLoadersVerdictAndTheWarnings) {
  using namespace std::string_literals;
  // The lengths stand on both sides of a limit. A question part has 11 to 179 characters, so 10
  // and 180 are refused. The line sent adds the 7 characters of "/me Q: ": 73 makes 80 at a cost
  // of 4, which passes in silence, and 74 makes 81 at a cost of 5, which is reported.
  const std::string q10(10, 'q'), q11(11, 'q'), q73(73, 'q'), q74(74, 'q'), q179(179, 'q'),
      q180(180, 'q');
  // A literal that holds a NUL needs the s suffix, since a string built from a plain literal ends
  // at the NUL. A hex escape takes in all the hex digits that follow it, so the literal is closed
  // between \x9B and "2J"; joined, the 2 would belong to the escape. Positions in the messages
  // count from 1: "What is the capital" has 19 characters, so the NUL after it is character 20.
  const JudgeCase cases[] = {
      {q10 + "*Answer\n", "question part has 10 characters, needs 11 to 179", {}},
      {q11 + "*Answer\n", "", {}},
      {q179 + "*Answer\n",
       "",
       {},
       {},
       "the question goes out as a line of 186 characters, which costs 10 of a stock server's "
       "quota of 5"},
      // "/me Q: " and the question: 80 characters cost 2 + 2, 81 cost 3 + 2.
      {q73 + "*Answer\n", "", {}},
      {q74 + "*Answer\n",
       "",
       {},
       {},
       "the question goes out as a line of 81 characters, which costs 5 of a stock server's "
       "quota of 5"},
      {q180 + "*Answer\n", "question part has 180 characters, needs 11 to 179", {}},
      {q11 + "*\n", "answer part is empty", {}},
      {q11 + "*", "answer part is empty", {}},
      {q11 + "*" + std::string(24, 'a'), "", {}},
      {q11 + "*" + std::string(25, 'a') + "\n", "answer part has 25 characters, needs 1 to 24", {}},
      {q10 + "*" + std::string(25, 'a'), "question part has 10 characters, needs 11 to 179", {}},
      {"no star at all\n", "no '*'", {}},
      {"*" + q11 + "\n", "nothing before the '*'", {}},
      {"\n", "empty line", {}},
      {"What is the colour of snow?*White\n", "", {}},
      {"What is the colour of snow? *White\n", "", {"blank before the '*'"}},
      {"What is the colour of snow?*\tWhite\n",
       "",
       {"blank after the '*'",
        "answer holds a tab (\\x09), a blank the server folds like a space"}},
      {"What is the colour of snow?\v*White\n",
       "",
       {"blank before the '*'",
        "question holds a vertical tab (\\x0b), a blank the server folds like a space"}},
      {"Which letter is first?*A\n",
       "",
       {"answer \"A\" has one letter or digit: hints never reveal it"}},
      {"Which letter is first?*-A-\n",
       "",
       {"answer \"-A-\" has one letter or digit: hints never reveal it"}},
      {"Which smiley is sad?*:-(\n",
       "",
       {"answer \":-(\" has no letters or digits: any short guess wins"}},
      {"Which smiley is sad?*\x01\n",
       "",
       {"answer \"\\x01\" has no letters or digits: any short guess wins",
        "answer holds the control character \\x01, which the plug-in sends to the channel as it "
        "is"}},
      // Control characters go to the channel as they are; the warning shows
      // them escaped, as every report does. A tab is a blank.
      {"What is the \x1b[31mcolour of snow?*White\n",
       "",
       {"question holds the control character \\x1b, which the plug-in sends to the channel as "
        "it is"}},
      {"What is the colour of snow?*Whi\x07te\x1b\x07\n",
       "",
       {"answer holds the control characters \\x07, \\x1b, which the plug-in sends to the "
        "channel as it is"}},
      {"What is the \xC2\x9B"
       "2Jcolour of snow?*Wh\xE2\x80\xAEite\n",
       "",
       {"question holds the control character \\x9b, which the plug-in sends to the channel as "
        "it is",
        "answer holds the control character \\u202e, which the plug-in sends to the channel as "
        "it is"},
       {"answer \"Wh\\u202eite\" has letters outside ASCII, which the matching drops: \"White\" "
        "wins"}},
      // Every blank but the space is named, each once, in the order met.
      {"What is the colour\tof snow?*White\n",
       "",
       {"question holds a tab (\\x09), a blank the server folds like a space"}},
      {"What\fis the\tcolour\fof\tsnow?*Wh\rite\n",
       "",
       {"question holds a form feed (\\x0c) and a tab (\\x09), blanks the server folds like "
        "spaces",
        "answer holds a carriage return (\\x0d), a blank the server folds like a space"}},
      {"What is the colour of\v\f\t snow?*White\n",
       "",
       {"question holds a vertical tab (\\x0b), a form feed (\\x0c) and a tab (\\x09), blanks "
        "the server folds like spaces"}},
      // The reader took one CR of CR CR LF for the line end; the other stays.
      {"What is the colour of snow?*White\r\n",
       "",
       {"answer holds a carriage return (\\x0d), a blank the server folds like a space; the line "
        "ends in CR CR LF (was the file converted twice?)"}},
      {"What is the colour of snow?*White\r",  // the file's end: no line end left it
       "",
       {"answer holds a carriage return (\\x0d), a blank the server folds like a space"}},
      {"What is the colour of snow?\x7f*White\n",
       "",
       {"question holds the control character \\x7f, which the plug-in sends to the channel as "
        "it is"}},
      // In Windows-1252 a byte from 128 up is a letter or a sign.
      {"Which sign is \x9b in Windows-1252?*Guillemet\n", "", {}},
      {"Name the two colours?*red*blue\n",
       "",
       {"answer \"red*blue\" contains '*': a second answer from another format?"}},
      {"Which is it then? * *\n",
       "",
       {"blank before the '*'", "blank after the '*'",
        "answer \" *\" has no letters or digits: any short guess wins",
        "answer \" *\" contains '*': a second answer from another format?"}},
      // Another number that holds the answer's digits wins ("900" for "90").
      {"How many degrees has a right angle?*90\n",
       "",
       {},
       {"answer \"90\" is a number: a longer number that holds it wins too, such as \"900\""}},
      {"What is pi to two places?*3.14\n",
       "",
       {},
       {"answer \"3.14\" is a number: a longer number that holds it wins too, such as \"3140\""}},
      {"Which agent is double-oh-seven?*Bond 007\n", "", {}},
      {"Which number is one letter?*8\n",
       "",
       {"answer \"8\" has one letter or digit: hints never reveal it"},
       {"answer \"8\" is a number: a longer number that holds it wins too, such as \"80\""}},
      // Bytes 128 to 255 are dropped from the answer, whatever they spell.
      {"Which city stands on the Limmat?*Z\xC3\xBCrich\n",
       "",
       {},
       {"answer \"Z\xC3\xBCrich\" has letters outside ASCII, which the matching drops: "
        "\"Zrich\" wins but \"Zurich\" does not"}},
      {"What is a small coffee house?*Caf\xC3\xA9\n",
       "",
       {},
       {"answer \"Caf\xC3\xA9\" has letters outside ASCII, which the matching drops: \"Caf\" "
        "wins, and so does \"Cafe\""}},
      // Windows-1252, shown as the text it is.
      {"Which city stands on the Limmat?*Z\xFCrich\n",
       "",
       {},
       {"answer \"Z\xC3\xBCrich\" has letters outside ASCII, which the matching drops: "
        "\"Zrich\" wins but \"Zurich\" does not"}},
      // A NUL byte ends the text the loader sees.
      {"What is the capital of France?*Pa\0ris\n"s,
       "",
       {"NUL byte at character 34: the plug-in reads the line only up to it, so the answer is "
        "\"Pa\""}},
      {"What is the capital\0 of France?*Paris\n"s,
       "NUL byte at character 20: the plug-in reads the line only up to it; no '*'",
       {}},
  };
  for (const JudgeCase& c : cases) {
    // The rows share the same expectations below, so the trace is what tells which row failed.
    SCOPED_TRACE(c.piece);
    // Several rows ask the same question about snow. A judge kept across rows would add warnings
    // about duplicates to them, and its count would grow past the 0 or 1 expected below.
    QuestionJudge judge;
    // The size goes along with the pointer because a piece may hold a NUL: from the pointer alone,
    // "Pa" followed by a NUL and "ris" would look the same as "Pa".
    const PieceFindings findings = judge.Judge(c.piece.c_str(), c.piece.size(), "line 1");
    EXPECT_EQ(findings.accepted, c.skipReason.empty());
    EXPECT_EQ(findings.skipReason, c.skipReason);
    // Vectors compare in order, so a row must list its warnings as the judge finds them: blank
    // before the star, blank after it, then what is wrong with the answer's text.
    EXPECT_EQ(findings.warnings, c.warnings);
    EXPECT_EQ(findings.cautions, c.cautions);
    EXPECT_EQ(findings.inParts, c.inParts);
    EXPECT_EQ(judge.accepted(), c.skipReason.empty() ? 1 : 0);
  }
}

TEST(QuestionJudgeTest, FindsDuplicatesAsAReaderWould) {
  QuestionJudge judge;
  // Returns the warnings alone, but the call also feeds the judge, so even the call below whose
  // result is dropped is part of the test.
  auto warnings = [&](const std::string& piece, const char* where) {
    return judge.Judge(piece.c_str(), piece.size(), where).warnings;
  };
  EXPECT_TRUE(warnings("What is the capital of Peru?*Lima\n", "line 1").empty());
  // Case, a doubled space and the "!" make no difference: "LIMA!" is the same answer as "Lima".
  EXPECT_EQ(warnings("what is  the CAPITAL of peru?*LIMA!\n", "line 2"),
            std::vector<std::string>{"duplicate of line 1"});
  EXPECT_EQ(
      warnings("What is the capital of Peru?*Cuzco\n", "line 3"),
      std::vector<std::string>{
          "same question as line 1 with a different answer (\"Lima\" there, \"Cuzco\" here)"});
  EXPECT_TRUE(warnings("What is the capital of Chile?*Santiago\n", "line 4").empty());
  // Every blank folds as the server folds it.
  EXPECT_EQ(warnings("What is the\vcapital \f of\rChile?*Santiago\n", "line 7"),
            (std::vector<std::string>{"question holds a vertical tab (\\x0b), a form feed (\\x0c) "
                                      "and a carriage return (\\x0d), blanks the server folds "
                                      "like spaces",
                                      "duplicate of line 4"}));
  // Skipped lines are not questions, so they duplicate nothing.
  warnings("Short?*Lima\n", "line 5");
  EXPECT_TRUE(warnings("Short? yes, but now long enough*Lima\n", "line 6").empty());
  EXPECT_EQ(judge.accepted(), 6);
}

class CheckQuestionsTest : public AdminTest {
 protected:
  // Replaces the file and empties both streams first, because a test may call this twice and
  // compares the whole output each time. Returns the exit status; the text stays in out_ and err_
  // for the caller.
  int Check(const std::string& content) {
    WriteFile("questions.txt", content);
    out_.str("");
    err_.str("");
    return CheckQuestions("questions.txt", out_, err_);
  }
  std::ostringstream out_, err_;
};

TEST_F(CheckQuestionsTest, ReportsEverySkippedLineAndWarningWithItsNumber) {
  EXPECT_EQ(Check(EveryKindOfLine()), kExitFindings);
  EXPECT_EQ(
      out_.str(),
      "line 2: skipped: question part has 10 characters, needs 11 to 179\n"
      "line 3: skipped: no '*'\n"
      "line 4: skipped: nothing before the '*'\n"
      "line 5: skipped: answer part is empty\n"
      "line 6: skipped: answer part has 45 characters, needs 1 to 24\n"
      "line 7: skipped: empty line\n"
      "line 8: line longer than 511 characters: cut into 2 pieces\n"
      "line 8, piece 1: skipped: no '*'\n"
      "line 8, piece 2: warning: taken as a question of its own\n"
      "line 9: warning: answer \"B\" has one letter or digit: hints never reveal it\n"
      "line 9: warning: chatter wins: \"brb\", \"bro\", \"noob\", \"able\", \"back\", \"bad\" and "
      "120 more\n"
      "line 10: warning: answer \":-)\" has no letters or digits: any short guess wins\n"
      "line 11: warning: answer \"red*blue\" contains '*': a second answer from another format?\n"
      "line 12: warning: duplicate of line 1\n"
      "line 13: warning: blank before the '*'\n"
      "line 13: warning: blank after the '*'\n"
      "line 13: warning: same question as line 1 with a different answer (\"Paris\" there, \" "
      "Lyon\" here)\n"
      "line 15: warning: answer \"Y\" has one letter or digit: hints never reveal it\n"
      "line 15: warning: chatter wins: \"okay\", \"ty\", \"yeah\", \"yep\", \"yo\", \"yup\" and "
      "102 more\n"
      "line 17: skipped: question part has 180 characters, needs 11 to 179\n"
      "line 18: warning: chatter wins: \"weight\", \"eighth\", \"height\"\n"
      "2 questions go out in parts on a stock server's quota; --list-parts lists them\n"
      "8 skipped, 12 warnings\n"
      "Trivia loaded (11 questions)\n");
  // Findings are the report itself and go to the output; the error stream is for a file that
  // cannot be read.
  EXPECT_EQ(err_.str(), "");
}

TEST_F(CheckQuestionsTest, CountsTheQuestionsThatGoOutInPartsAndListsThemOnAsking) {
  WriteFile("questions.txt", EveryKindOfLine());
  // The fixture's Check passes no options, so the listing is tested through the command line.
  const ToolRun run = RunAdmin({"check-questions", "questions.txt", "--list-parts"});
  // The same file gives kExitFindings when it is checked. Listing passes no verdict on it, so the
  // skipped lines do not count here.
  EXPECT_EQ(run.status, kExitOk);
  // The lengths are the question plus the 7 characters of "/me Q: ": 89 gives 96 and 179 gives
  // 186. A question from a cut line is named by its piece as well.
  EXPECT_EQ(run.out, "line 8, piece 2: \"" + std::string(89, 'x') +
                         "*Lost\": the question goes out as a line of 96 characters, which costs 6 "
                         "of a stock server's quota of 5\n"
                         "line 16: \"" +
                         std::string(179, 'q') + "*" + std::string(24, 'a') +
                         "\": the question goes out as a line of 186 characters, which costs 10 "
                         "of a stock server's quota of 5\n"
                         "2 questions go out in parts on a stock server's quota\n");
  // The count, with its thousands set apart, at its edges.
  const std::pair<int, const char*> counts[] = {
      {0, "0 questions go"},
      {1, "1 question goes"},
      {2, "2 questions go"},
      {999, "999 questions go"},
      {1000, "1,000 questions go"},
      {1574, "1,574 questions go"},
      {1234567, "1,234,567 questions go"},
  };
  // Only 1 takes the singular with "goes"; 0 is plural. The comma comes in at 1000 and stands
  // twice in 1,234,567.
  for (const auto& [count, text] : counts)
    EXPECT_EQ(InPartsSummary(count), std::string(text) + " out in parts on a stock server's quota");
  // An import keeps them and counts them too.
  WriteFile("long.txt",
            std::string(150, 'q') + "?*Answer\r\nWhat is the capital of Peru?*Lima\r\n");
  // The long question has 150 letters and a "?", so its line has 151 + 7 = 158 characters, well
  // over the 80 that still pass. The one about Peru has 28, which makes 35, so just one is
  // counted.
  const ToolRun import = RunAdmin({"import", "star", "long.txt", "out.txt"});
  // A question that goes out in parts is neither dropped nor a warning: both counts stay at 0.
  EXPECT_EQ(import.out,
            "1 question goes out in parts on a stock server's quota; check-questions --list-parts "
            "lists them\n"
            "Wrote 2 questions to out.txt; dropped 0, 0 warnings\n");
}

TEST_F(CheckQuestionsTest, JudgesEveryPieceOfALongLine) {
  EXPECT_EQ(Check("What is one plus one?*Two\r\n" + std::string(1040, 'z') + "*Distant\r\n"),
            kExitFindings);
  EXPECT_EQ(out_.str(),
            "line 2: line longer than 511 characters: cut into 3 pieces\n"
            "line 2, piece 1: skipped: no '*'\n"
            "line 2, piece 2: skipped: no '*'\n"
            "line 2, piece 3: warning: taken as a question of its own\n"
            "2 skipped, 1 warning\n"
            "Trivia loaded (2 questions)\n");
  // Exactly 511 characters fill one piece; the line feed alone comes next.
  EXPECT_EQ(Check(std::string(511, 'y') + "\nWhat is one plus one?*Two\n"), kExitFindings);
  // The line feed left over is reported neither as an empty line nor as a second piece. The next
  // line still loads, and one skipped line without warnings is enough for kExitFindings.
  EXPECT_EQ(out_.str(),
            "line 1: skipped: no '*'\n1 skipped, 0 warnings\nTrivia loaded (1 questions)\n");
}

TEST_F(CheckQuestionsTest, PassesACleanFileWhateverItsLineEnds) {
  // One file mixes the three ends a line can have here: CR LF, LF alone, and none at the end of
  // the file.
  EXPECT_EQ(Check("What is one plus one?*Two\r\nWhat is three plus four?*Seven\nWhat is six plus "
                  "six?*Twelve"),
            kExitOk);
  EXPECT_EQ(out_.str(), "0 skipped, 0 warnings\nTrivia loaded (3 questions)\n");
  // An empty file is no error: it loads zero questions and has no findings.
  EXPECT_EQ(Check(""), kExitOk);
  EXPECT_EQ(out_.str(), "0 skipped, 0 warnings\nTrivia loaded (0 questions)\n");
}

TEST_F(CheckQuestionsTest, NamesEachBlankButTheSpaceWithItsLine) {
  EXPECT_EQ(Check("What is the capital of Peru?*Lima\r\nWhat is the capital of Italy?*Rome\r\r\n"
                  "What is\tthe capital of Chile?*Santiago\n"),
            kExitOk);
  EXPECT_EQ(out_.str(),
            "line 2: warning: answer holds a carriage return (\\x0d), a blank the server folds "
            "like a space; the line ends in CR CR LF (was the file converted twice?)\n"
            "line 3: warning: question holds a tab (\\x09), a blank the server folds like a "
            "space\n"
            "0 skipped, 2 warnings\n"
            "Trivia loaded (3 questions)\n");
}

TEST_F(CheckQuestionsTest, SaysWhyAFileCannotBeRead) {
  std::ostringstream out, err;
  EXPECT_EQ(CheckQuestions("missing.txt", out, err), kExitFile);
  EXPECT_EQ(err.str(), "quizlark-admin: cannot open missing.txt: No such file or directory\n");
  // The rest of the test needs the folder, so a failure to make it stops the test here.
  ASSERT_EQ(mkdir("folder", 0755), 0);
  // CheckQuestions adds to the stream it is given, so the first message must be cleared before the
  // next is compared.
  err.str("");
  // A folder gives "cannot read" where a missing file gives "cannot open", so the message tells
  // the two failures apart.
  EXPECT_EQ(CheckQuestions("folder", out, err), kExitFile);
  EXPECT_EQ(err.str(), "quizlark-admin: cannot read folder: Is a directory\n");
}

TEST_F(CheckQuestionsTest, WarnsAboutTheStarterFilesNumberAnswers) {
  std::ostringstream out, err;
  // The expected warnings are worked out from the starter file itself, so questions can be added
  // to it without a change here.
  EXPECT_EQ(CheckQuestions(std::string(QUIZLARK_EXAMPLES) + "/triviaquestions.txt", out, err),
            kExitOk);
  // Each answer of digits alone is named, with a number that also wins.
  std::istringstream file(ReadFile(std::string(QUIZLARK_EXAMPLES) + "/triviaquestions.txt"));
  std::string line, expected;
  for (long number = 1; std::getline(file, line); ++number) {
    // Takes the text between the star and the CR. In "Q?*12" and a CR, the star is at 2 and the CR
    // at 5, so the length is 5 - 2 - 1 = 2 and the answer "12". Without a CR, find gives npos, the
    // length becomes huge and substr stops at the end of the line.
    const std::string answer =
        line.substr(line.find('*') + 1, line.find('\r') - line.find('*') - 1);
    // The example in the warning is the answer with a 0 added, so "12" is named with "120".
    if (answer.find_first_not_of("0123456789") == std::string::npos)
      expected += "line " + std::to_string(number) + ": warning: answer \"" + answer +
                  "\" is a number: a longer number that holds it wins too, such as \"" + answer +
                  "0\"\n";
  }
  // Without this, a file with no such answers would compare two empty texts and pass without
  // testing anything.
  EXPECT_GT(expected.size(), 0u);
  std::string numbers;
  std::istringstream lines(out.str());
  // Picks the number warnings out of a report that may hold others. Lines with a full stop are
  // left out because an answer such as "3.14" draws the same warning but is not made of digits
  // alone, so the expected text lacks it.
  while (std::getline(lines, line))
    if (line.find(" is a number: ") != std::string::npos && line.find('.') == std::string::npos)
      numbers += line + "\n";
  EXPECT_EQ(numbers, expected);
}

}  // namespace
}  // namespace admintest
