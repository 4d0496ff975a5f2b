// What chat gives away: the words of a question said back, the common
// words of chatter and the lone surnames, found with the plug-in's matching,
// reported by check-questions, listed by kind, and kept by an import.
#include "give_away.h"

#include <gmock/gmock.h>

#include <algorithm>

#include "admin_fixture.h"
#include "exit_status.h"
#include "lone_surname.h"
#include "question_judge.h"

namespace admintest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Judges one line and returns the texts of a single kind, in the order the judge gave them. The
// filter matters because a line can earn several kinds: the milliner question with the answer
// "Hat" gives away "What" as a question word and also wins by chatter.
std::vector<std::string> FindingTexts(const std::string& line, GiveAway kind) {
  QuestionJudge judge;
  const PieceFindings findings = judge.Judge(line.c_str(), line.size(), "line 1");
  std::vector<std::string> texts;
  for (const GiveAwayFinding& finding : findings.giveAways)
    if (finding.kind == kind) texts.push_back(finding.text);
  return texts;
}

TEST(GiveAwayTest, NamesTheShortestRunsOfTheQuestionThatWin) {
  // Letters beyond the answer decide: for "Tunis", "Tunisia" has 2 more and "Tunisian" 3, while
  // "Tunisians" has 4 and is not named. "Tunisia's" still wins with 3, so its apostrophe does not
  // count. The extra characters may also come first, as in "625" for "25".
  const struct {
    const char* line;
    // Empty where nothing wins. Several winning words share one text, joined by commas in the
    // order of the question, and the verb then changes from "wins" to "win".
    std::vector<std::string> findings;
  } cases[] = {
      {"What is the capital of Tunisia?*Tunis\n",
       {"the question gives its answer away: \"Tunisia\" wins"}},
      // Three letters beyond the answer win; four do not.
      {"Which city is the Tunisian capital?*Tunis\n",
       {"the question gives its answer away: \"Tunisian\" wins"}},
      {"Which city do Tunisians call their capital?*Tunis\n", {}},
      // A word with its punctuation, as a player copies it.
      {"Which city is (Tunisia's) capital?*Tunis\n",
       {"the question gives its answer away: \"Tunisia's\" wins"}},
      {"Name the capital: of Tunisia!*Tunis\n",
       {"the question gives its answer away: \"Tunisia\" wins"}},
      // "at Mainz" wins too, but holds the shorter "Mainz".
      {"Which river joins the Rhine at Mainz?*Main\n",
       {"the question gives its answer away: \"Mainz\" wins"}},
      // A word inside a hyphenated one, and a run of words.
      {"Which letter begins the Chi-Rho symbol?*Chi\n",
       {"the question gives its answer away: \"Chi\" wins"}},
      {"Which island is shared by Papua New Guinea and Indonesia?*New Guinea\n",
       {"the question gives its answer away: \"New Guinea\" wins"}},
      {"Which Tunisian city is the capital of Tunisia?*Tunis\n",
       {"the question gives its answer away: \"Tunisian\", \"Tunisia\" win"}},
      {"What is the square root of 625?*25\n",
       {"the question gives its answer away: \"625\" wins"}},
      // Only the whole answer wins: a part of it in the question does not.
      {"Which city is the capital of Mexico?*Mexico City\n", {}},
      {"Which country has Tunis for its capital?*Tunisia\n", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(FindingTexts(c.line, GiveAway::kQuestionWord), c.findings);
  }
}

TEST(GiveAwayTest, NamesTheCommonWordsThatWinButNotTheAnswersInflections) {
  // An inflection adds an ending to the answer: "hats", "boxes", "baked", or "pinned" with its n
  // doubled. Letters in front make a word of its own, so "spin" is named for "Pin" and "brings"
  // for "Ring". "newest" holds "ewe" with one letter before it and two after, within the three
  // allowed.
  const struct {
    const char* answer;
    const char* word;
    bool named;
  } cases[] = {
      {"Hat", "what", true},    {"Hat", "that's", true},
      {"Hat", "chat", true},    {"Hat", "hatred", true},  // three letters beyond the answer
      {"Hat", "hat", false},                              // the answer itself
      {"Hat", "hats", false},   {"Box", "boxes", false},
      {"Bake", "baked", false}, {"Pin", "pinned", false},  // the last letter doubled
      {"Pin", "spin", true},    {"Ring", "brings", true},
      {"Ring", "rings", false}, {"Ring", "strings", false},   // seven letters are no chatter
      {"Aha", "haha", true},                                  // a chat word no dictionary lists
      {"Ewe", "newest", true},  {"Tunis", "tunisia", false},  // not a common word
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.answer) + " " + c.word);
    const std::vector<std::string> chatter = ChatterThatWins(c.answer);
    // Looks for this one word and nothing else, so a row with false says only that the word is
    // absent; other words may win for the same answer.
    EXPECT_EQ(std::find(chatter.begin(), chatter.end(), c.word) != chatter.end(), c.named);
  }
  // Six words are spelled out and the rest are counted, 7 in all here. ElementsAre also demands a
  // single text, so the words must not be spread over several findings.
  EXPECT_THAT(FindingTexts("What does a milliner make?*Hat\n", GiveAway::kChatter),
              ElementsAre("chatter wins: \"hate\", \"that\", \"that's\", \"what\", \"chat\", "
                          "\"chats\" and 1 more"));
  // With no common word that wins there must be no finding at all, not one with an empty list.
  EXPECT_THAT(
      FindingTexts("Which ancient Egyptian board game is this?*Senet\n", GiveAway::kChatter),
      IsEmpty());
}

TEST(GiveAwayTest, HintsWhereAQuestionWantsAPersonByASurnameAlone) {
  // Several rows come in pairs that differ in one thing. "Earhart" is hinted and "Amelia Earhart"
  // is not, since a full name was given; "Reeves" is and "reeves" is not, for want of a capital;
  // asking for "the surname" turns the hint off for "Depp". "Ben-Gurion" counts as one word. In
  // "Which Oscar-winning American film actor" the hyphenated word is the first and "actor" the
  // fourth; "silent" moves it to fifth, out of reach.
  const struct {
    const char* question;
    const char* answer;
    bool hinted;
  } cases[] = {
      {"Which actor played Captain Jack Sparrow?", "Depp", true},
      {"What is the surname of the actor who played Captain Jack Sparrow?", "Depp", false},
      {"Which jazz trumpeter released Kind of Blue?", "Davis", true},
      {"Which Confederate general commanded the Army of Northern Virginia?", "Lee", true},
      {"Who was the first woman to fly solo across the Atlantic?", "Earhart", true},
      {"Who was the first woman to fly solo across the Atlantic?", "Amelia Earhart", false},
      {"Which actor played Neo in The Matrix?", "reeves", false},
      {"Who was the first prime minister of Israel?", "Ben-Gurion", true},
      // The calling as the fourth word after "Which", and as the fifth.
      {"Which Oscar-winning American film actor played Neo?", "Reeves", true},
      {"Which Oscar-winning American silent film actor played the Tramp?", "Chaplin", false},
      // Figures who go by one name, and questions about something else.
      {"Who is the Greek god of war?", "Ares", false},
      {"Which Greek philosopher taught Plato?", "Socrates", false},
      {"Which Egyptian boy king's tomb was found in 1922?", "Tutankhamun", false},
      {"Which singer, known by a single name, starred in Purple Rain?", "Prince", false},
      {"What general name is given to the flying reptiles?", "Pterosaur", false},
      {"What word describes a person who speaks many languages?", "Polyglot", false},
      {"What is the name of the actor's home town?", "Oxford", false},
      {"Who is the patron saint of Ireland?", "Patrick", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.question) + "*" + c.answer);
    EXPECT_EQ(IsLoneSurname(c.question, c.answer), c.hinted);
  }
  // The table calls IsLoneSurname directly; this goes through the judge, to show that the hint
  // becomes a finding of its own kind with this wording.
  EXPECT_THAT(
      FindingTexts("Which actor played Captain Jack Sparrow?*Depp\n", GiveAway::kSurname),
      ElementsAre("answer \"Depp\" is a surname alone: players will type a full name; ask for "
                  "the surname"));
}

// A suite of its own because these tests need the files and commands of AdminTest, and GoogleTest
// does not let TEST and TEST_F share one suite name.
class GiveAwayCommandTest : public AdminTest {};

TEST_F(GiveAwayCommandTest, ChecksListsEachKindAndImportsKeepingTheQuestions) {
  // Three lines with findings and one without. The Peru line must stay out of every list and still
  // be counted among the 4 questions loaded or written.
  WriteFile("questions.txt",
            "What does a milliner make?*Hat\r\n"
            "Which actor played Captain Jack Sparrow?*Depp\r\n"
            "What is the capital of Tunisia?*Tunis\r\n"
            "What is the capital of Peru?*Lima\r\n");
  // The finding texts are shared by the checks, the lists and the import, which must word them
  // alike; only what stands before them differs.
  const char hat[] =
      "chatter wins: \"hate\", \"that\", \"that's\", \"what\", \"chat\", \"chats\" and 1 more";
  const char depp[] =
      "answer \"Depp\" is a surname alone: players will type a full name; ask for the surname";
  const char tunis[] = "the question gives its answer away: \"Tunisia\" wins";
  const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"check-questions", "questions.txt"},
       kExitOk,
       std::string("line 1: warning: the question gives its answer away: \"What\" wins\n") +
           "line 1: warning: " + hat + "\nline 2: warning: " + depp + "\nline 3: warning: " +
           tunis + "\n0 skipped, 4 warnings\nTrivia loaded (4 questions)\n"},
      {{"check-questions", "questions.txt", "--list-chatter"},
       kExitOk,
       std::string("line 1: \"What does a milliner make?*Hat\": ") + hat + "\n1 question\n"},
      {{"check-questions", "--list-surname", "questions.txt"},
       kExitOk,
       std::string("line 2: \"Which actor played Captain Jack Sparrow?*Depp\": ") + depp +
           "\n1 question\n"},
      {{"check-questions", "questions.txt", "--list-give-away"},
       kExitOk,
       std::string("line 1: \"What does a milliner make?*Hat\": the question gives its answer "
                   "away: \"What\" wins\nline 3: \"What is the capital of Tunisia?*Tunis\": ") +
           tunis + "\n2 questions\n"},
      {{"check-questions", "questions.txt", "--list-parts-of-speech"}, kExitUsage, ""},
      {{"import", "star", "questions.txt", "out.txt"},
       kExitOk,
       std::string("line 1: warning: the question gives its answer away: \"What\" wins\n") +
           "line 1: warning: " + hat + "\nline 2: warning: " + depp + "\nline 3: warning: " +
           tunis + "\nWrote 4 questions to out.txt; dropped 0, 4 warnings\n"},
  };
  for (const auto& c : cases) {
    // The last argument names the case: the option for most lists, otherwise a file name.
    SCOPED_TRACE(c.args.back());
    const ToolRun run = RunAdmin(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
}

}  // namespace
}  // namespace admintest
