// Matching guesses against the answer, and the hint masks.
#include "4_game/answer_matching.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "2_data/text.h"
#include "4_game/game_state.h"
#include "fake_libc.h"

namespace {

// Exercises the guess comparison and the hint masks directly on C strings, without a host.
// Matches() and TriesAnswer() both work on normalised text, in which only ASCII letters and digits
// count and case is ignored: the first looks for the answer inside the guess, the second compares
// lengths only. MakeHintMask() covers the answer with dashes, and RevealLetters() then uncovers
// some of them at random positions in the same buffer, so the mask must be made first. The random
// source is seeded or scripted to make the results repeatable.
TEST(AnswerMatchingTest, GuessTable) {
  // A guess may be up to three characters longer than the answer after normalising. "its paris"
  // becomes "itsparis", 8 against 5, and passes; "it is paris" becomes 9 and fails. "comparison"
  // does contain "paris" but has 10.
  struct Case {
    const char* answer;
    const char* guess;
    bool correct;
  } cases[] = {
      {"New York", "new york", true},
      {"New York", "NEWYORK", true},
      {"New York", "new-york!!", true},
      {"Paris", "its paris", true},     // 3 extra letters
      {"Paris", "it is paris", false},  // 4 extra
      {"Paris", "Paris France", false},
      {"Paris", "the answer is paris", false},
      {"Paris", "parish", true},       // inside a longer word
      {"Paris", "comparison", false},  // 5 letters longer
      {"Paris", "Lyons", false},
      {"Caf\xE9", "caf", true},  // high bytes dropped on both sides
      {"Caf\xE9", "cafe", true},
      {"Caf\xE9", "caf\xC9", true},
      {"?!", "", true},  // no letters: any short guess wins
      {"?!", "abc", true},
      {"?!", "abcd", false},
      {"x-ray", "xray", true},
      {"x-ray", "X RAY!", true},
      {"42", "it is 42", false},
      {"42", "is 42", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::Matches(c.guess, c.answer), c.correct) << c.answer << " / " << c.guess;
}

TEST(AnswerMatchingTest, NoOpenQuestionNothingIsCorrectOrATry) {
  // An empty answer means that no question is open, which differs from an answer such as "?!" that
  // only becomes empty by normalising.
  EXPECT_FALSE(game::Matches("", ""));
  EXPECT_FALSE(game::Matches("anything", ""));
  EXPECT_FALSE(game::TriesAnswer("", ""));
  EXPECT_FALSE(game::TriesAnswer("...", ""));
}

TEST(AnswerMatchingTest, AGuessOfTheAnswersLengthIsATry) {
  // The dash is dropped, leaving "lyons" with five letters like "paris": a try, though a wrong
  // one. "Lyon" has four and "Parisian" eight, so neither counts.
  EXPECT_TRUE(game::TriesAnswer("Ly-ons", "Paris"));
  EXPECT_FALSE(game::Matches("Ly-ons", "Paris"));
  EXPECT_FALSE(game::TriesAnswer("Lyon", "Paris"));
  EXPECT_FALSE(game::TriesAnswer("Parisian", "Paris"));
  EXPECT_TRUE(game::Matches("...", "?!"));  // nothing normalised, like the answer
  EXPECT_TRUE(game::TriesAnswer("...", "?!"));
}

TEST(AnswerMatchingTest, AVeryLongGuessIsNeverCorrect) {
  EXPECT_FALSE(game::Matches(std::string(1000, 'a').c_str(), "a"));
}

TEST(ContainsIgnoreCaseTest, FindsTheFirstPositionFoldingAsciiOnly) {
  // The result is a zero-based index: "Did somebody say " takes up 17 characters. An absent word
  // gives -1, and an empty one is found at 0.
  EXPECT_EQ(game::ContainsIgnoreCase("Did somebody say TRIVIA?", "trivia"), 17);
  EXPECT_EQ(game::ContainsIgnoreCase("", ""), 0);
  EXPECT_EQ(game::ContainsIgnoreCase("abc", ""), 0);
  EXPECT_EQ(game::ContainsIgnoreCase("", "a"), -1);
  EXPECT_EQ(game::ContainsIgnoreCase("triviX", "trivia"), -1);
  // These two bytes are one letter in two cases in Latin-1, but only ASCII is folded, so they do
  // not match.
  EXPECT_EQ(game::ContainsIgnoreCase("\xE9", "\xC9"), -1);
  EXPECT_EQ(game::ContainsIgnoreCase("aab", "ab"), 1);
}

TEST(HintMaskTest, LettersAndDigitsAreHiddenEverythingElseShows) {
  char mask[game::kAnswerBufferSize];
  game::MakeHintMask("New York-2 \xE9!", mask);
  // The answer's own dash looks the same as a hidden character, so "York-2" shows as six dashes.
  EXPECT_STREQ(mask, "--- ------ \xE9!");
}

// Counts every dash, so it equals the number of hidden characters only for answers that contain no
// dash themselves.
size_t Hidden(const char* mask) {
  size_t hidden = 0;
  for (; *mask; ++mask) hidden += *mask == '-';
  return hidden;
}

TEST(HintMaskTest, EachHintUncoversAThirdOfWhatIsStillHidden) {
  // A third is rounded down, but at least one character is uncovered as long as more than one is
  // hidden; the last one stays covered. Ten letters go 10 - 3 = 7, 7 - 2 = 5, 5 - 1 = 4, and a
  // single letter is never shown.
  struct Row {
    int letters;
    size_t after[3];
  } table[] = {
      {1, {1, 1, 1}}, {2, {1, 1, 1}}, {3, {2, 1, 1}},  {4, {3, 2, 1}},
      {5, {4, 3, 2}}, {6, {4, 3, 2}}, {10, {7, 5, 4}}, {24, {16, 11, 8}},
  };
  // The fixed seed makes the chosen positions repeatable; the expected counts do not depend on
  // which positions come up.
  fakelibc::ResetRand(11);
  for (const Row& row : table) {
    const std::string answer(size_t(row.letters), 'q');
    char mask[game::kAnswerBufferSize];
    game::MakeHintMask(answer.c_str(), mask);
    for (int hint = 0; hint < 3; ++hint) {
      const std::string before = mask;
      game::RevealLetters(answer.c_str(), mask);
      EXPECT_EQ(Hidden(mask), row.after[hint]) << row.letters << " letters, hint " << hint + 1;
      for (size_t at = 0; at < before.size(); ++at)  // never covered again
        EXPECT_TRUE(before[at] == '-' || mask[at] == before[at]) << at;
    }
  }
}

TEST(HintMaskTest, ADashOfTheAnswerIsNeverCountedNorUncovered) {
  char mask[game::kAnswerBufferSize];
  game::MakeHintMask("x-ray", mask);
  EXPECT_STREQ(mask, "-----");
  fakelibc::ScriptRand({1, 1, 0});     // lands on the answer's '-' first: drawn again
  game::RevealLetters("x-ray", mask);  // 4 hidden: one uncovered
  EXPECT_STREQ(mask, "x----");
  // With nothing hidden there is no position to pick, so the call has to return with the buffer
  // unchanged.
  char empty[game::kAnswerBufferSize] = "";
  game::RevealLetters("", empty);
  EXPECT_STREQ(empty, "");
}

}  // namespace
