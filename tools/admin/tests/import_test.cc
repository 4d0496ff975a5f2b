// import: each format's questions become "question*answer" lines with CR
// LF ends, everything dropped is reported, and the result checks clean.
#include <sstream>

#include "admin_fixture.h"
#include "bsd_quiz.h"
#include "check_questions.h"
#include "exit_status.h"
#include "import_command.h"

namespace admintest {
namespace {

struct ImportCase {
  const char* format;
  std::string input;
  std::string output;  // the questions file written
  std::string report;
};

class ImportTest : public AdminTest {
 protected:
  // Imports, then checks the result as an operator would.
  void ExpectImport(const std::string& format, const std::string& in, const std::string& output,
                    const std::string& report) {
    std::ostringstream out, err;
    ASSERT_EQ(ImportQuestions(format, in, "imported.txt", out, err), kExitOk) << err.str();
    EXPECT_EQ(ReadFile("imported.txt"), output);
    EXPECT_EQ(out.str(), report);
    std::ostringstream check;
    EXPECT_EQ(CheckQuestions("imported.txt", check, err), kExitOk);
    EXPECT_EQ(check.str().substr(0, 22), "0 skipped, 0 warnings\n");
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
       "\"Unclosed quote, answer\r\n",
       "What is the capital of France?*Paris\r\n"
       "What is 1,000 times 2?*2000\r\n"
       "Who said \"hello\"?*Bob\r\n"
       "What is the capital of Spain?*Madrid\r\n"
       "What is the capital of Italy?*Rome\r\n",
       "line 5: dropped: needs a question and an answer column\n"
       "line 6: dropped: text contains the control character \"\\x0A\"\n"
       "line 11: dropped: duplicate of line 2\n"
       "line 12: dropped: quoted field not closed within 4095 characters\n"
       "Wrote 5 questions to imported.txt, dropped 4\n"},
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
       "Wrote 3 questions to imported.txt, dropped 4\n"},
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
       "line 13: dropped: block has no Question: line\n"
       "line 15: dropped: block has no Answer: line\n"
       "Wrote 4 questions to imported.txt, dropped 2\n"},
  };
  for (const ImportCase& c : cases) {
    SCOPED_TRACE(c.format);
    WriteFile("input.txt", c.input);
    ExpectImport(c.format, "input.txt", c.output, c.report);
  }
}

TEST_F(ImportTest, ReadsTheBsdQuizFilesThroughTheirIndex) {
  ExpectImport(
      "bsd", TestData("bsd/index"),
      "What is the capital of France?*Paris\r\n"
      "What is the language of France?*French\r\n"
      "What is the capital of The Netherlands?*Amsterdam\r\n"
      "What is the language of The Netherlands?*Dutch\r\n"
      "What is the capital of Cote d'Ivoire?*Yamoussoukro\r\n"
      "What is the language of Cote d'Ivoire?*French\r\n"
      "What is the capital of Peru?*Lima\r\n"
      "What is the language of Peru?*Spanish\r\n"
      "What is the capital of Iceland?*Reykjavik\r\n"
      "What is the language of Iceland?*Icelandic\r\n"
      "What is the capital of Germany?*Berlin\r\n"
      "What is the capital of Bolivia?*Sucre\r\n"
      "What is the language of Bolivia?*Spanish and others\r\n"
      "What is the language of Atlantis?*Atlantean\r\n"
      "What is the planet of Io?*Jupiter\r\n"
      "What is the planet of The Moon?*Earth\r\n"
      "What is the planet of Titan?*Saturn\r\n"
      "What is the planet of Ratio:Moon?*Nonsense\r\n",
      "index line 4: dropped: needs a data file and two column names\n"
      "capitals line 7: dropped: answer part is empty\n"
      "capitals line 9: dropped: answer part has 28 characters, needs 1 to 24\n"
      "capitals line 10: dropped: '[' without ']'\n"
      "capitals line 10: dropped: answer \"?\" has no letters or digits: any short guess wins\n"
      "moons line 4: dropped: duplicate of moons line 1\n"
      "Wrote 18 questions to imported.txt, dropped 6\n");
}

TEST(BsdPatternTest, TakesTheFullestFormAndTheFirstAlternative) {
  const std::pair<const char*, const char*> cases[] = {
      {"cap{ital}", "capital"},
      {"{J{ohn} }Adams", "John Adams"},
      {"Sucre|La Paz", "Sucre"},
      {"M[iddle{-}Earth|E]", "Middle-Earth"},
      {"strain['|e]d", "strain'd"},
      {"Shakespeare{{-}line{s}}|line{s}", "Shakespeare-lines"},
      {"ratio\\: one\\|two\\{", "ratio: one|two{"},
      {"", ""},
  };
  for (const auto& [pattern, expanded] : cases) {
    std::string text, error;
    EXPECT_TRUE(ExpandPattern(pattern, &text, &error)) << pattern;
    EXPECT_EQ(text, expanded) << pattern;
  }
  const std::pair<const char*, const char*> errors[] = {
      {"cap{ital", "'{' without '}'"},
      {"[a|b", "'[' without ']'"},
      {"a}b", "'}' without '{'"},
      {"{a]b}", "']' without '['"},
  };
  for (const auto& [pattern, reason] : errors) {
    std::string text, error;
    EXPECT_FALSE(ExpandPattern(pattern, &text, &error)) << pattern;
    EXPECT_EQ(error, reason) << pattern;
  }
  EXPECT_EQ(SplitColumns("a\\:b:c::d"), (std::vector<std::string>{"a\\:b", "c", "", "d"}));
}

TEST_F(ImportTest, RefusesAnUnknownFormatAndAMissingInput) {
  std::ostringstream out, err;
  EXPECT_EQ(ImportQuestions("xml", "input.txt", "imported.txt", out, err), kExitUsage);
  EXPECT_EQ(err.str(), "quizlark-admin: unknown format 'xml' (csv, star, blocks or bsd)\n");
  err.str("");
  EXPECT_EQ(ImportQuestions("bsd", "index", "imported.txt", out, err), kExitFile);
  EXPECT_EQ(err.str(), "quizlark-admin: cannot open index: No such file or directory\n");
  WriteFile("index", "/nowhere/missing:a:b\n");
  err.str("");
  EXPECT_EQ(ImportQuestions("bsd", "index", "imported.txt", out, err), kExitFile);
  EXPECT_EQ(err.str(), "quizlark-admin: cannot open missing: No such file or directory\n");
  EXPECT_FALSE(FileExists("imported.txt"));
}

TEST_F(ImportTest, MayWriteOverItsInput) {
  WriteFile("questions.txt", "What is the capital of France?*Paris*Paree\n");
  std::ostringstream out, err;
  ASSERT_EQ(ImportQuestions("star", "questions.txt", "questions.txt", out, err), kExitOk);
  EXPECT_EQ(ReadFile("questions.txt"), "What is the capital of France?*Paris\r\n");
}

TEST_F(ImportTest, DropsALineTooLongToRead) {
  WriteFile("input.txt", std::string(5000, 'x') + "*long\nWhat is the capital of Peru?*Lima\n");
  ExpectImport("star", "input.txt", "What is the capital of Peru?*Lima\r\n",
               "line 1: dropped: line longer than 4095 characters\n"
               "Wrote 1 questions to imported.txt, dropped 1\n");
}

}  // namespace
}  // namespace admintest
