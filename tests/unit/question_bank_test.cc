// The question file: the loader's rules for each line, and the draw.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "2_data/random_generator.h"
#include "data_fixture.h"
#include "fake_libc.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

class QuestionBankTest : public DataTest {
 protected:
  // The bank's questions and answers, question number 1 first.
  static std::vector<std::pair<std::string, std::string>> Bank() {
    std::vector<std::pair<std::string, std::string>> bank;
    ForEach(data::questionBank.list, [&](data::QuestionRecord* r) {
      bank.push_back({r->question, r->answer});
    });
    return bank;
  }
};

// The first two results of NextRandom are `first` and `second`.
void ScriptGenerator(uint32_t first, uint32_t second) {
  data::randomGenerator = data::RandomGenerator();
  data::randomGenerator.r521Buffer[0] = first;
  data::randomGenerator.r521Buffer[1] = second;
}

// The number of the record drawn, when question i of `count` says "i".
uint32_t DrawnNumber(uint32_t count) {
  const data::QuestionRecord* drawn = data::PickQuestion();
  return drawn ? count - uint32_t(std::stoul(drawn->question)) + 1 : 0;
}

const std::string Q(size_t length) { return std::string(length, 'q'); }

TEST_F(QuestionBankTest, EachLineIsJudgedByItsParts) {
  struct Case {
    std::string line;
    bool accepted;
  } cases[] = {
      {Q(10) + "*a", false},
      {Q(11) + "*a", true},
      {Q(179) + "*a", true},
      {Q(180) + "*a", false},
      {Q(20) + "*" + std::string(24, 'a'), true},
      {Q(20) + "*" + std::string(25, 'a'), false},
      {Q(20) + "*", false},
      {Q(20), false},
      {"*" + Q(20), false},
  };
  for (const Case& c : cases) {
    data::CreateQuestionBank();
    WriteFile(data::kQuestionFile, "What is before?*x\n" + c.line + "\nWhat is after?*y\n");
    data::LoadQuestions();
    EXPECT_EQ(data::Count(data::questionBank.list), c.accepted ? 3 : 2) << c.line;
  }
}

TEST_F(QuestionBankTest, SplitsAtTheFirstStarAndTrimsNothing) {
  WriteFile(data::kQuestionFile, "What comes first? *A*B\r\nWith CR LF ends?* answer \r\n");
  data::LoadQuestions();
  EXPECT_THAT(Bank(),
              ElementsAre(Pair("With CR LF ends?", " answer "), Pair("What comes first? ", "A*B")));
}

TEST_F(QuestionBankTest, LinesLoadInReverseOrder) {
  WriteFile(data::kQuestionFile, "First question?*1\nSecond question?*2\nThird question?*3\n");
  data::LoadQuestions();
  EXPECT_THAT(Bank(), ElementsAre(Pair("Third question?", "3"), Pair("Second question?", "2"),
                                  Pair("First question?", "1")));
  ScriptGenerator(1, 0);  // number 2
  EXPECT_STREQ(data::PickQuestion()->question, "Second question?");
}

TEST_F(QuestionBankTest, ALongLineIsCutIntoPiecesJudgedOnTheirOwn) {
  // 511 characters make the first piece; the rest is a piece of its own.
  const std::string tail = "The tail is a question?*yes";
  WriteFile(data::kQuestionFile, std::string(511, 'x') + tail + "\n");
  data::LoadQuestions();
  EXPECT_THAT(Bank(), ElementsAre(Pair("The tail is a question?", "yes")));
}

TEST_F(QuestionBankTest, AMissingFileIsCreatedEmpty) {
  data::LoadQuestions();
  EXPECT_EQ(data::Count(data::questionBank.list), 0);
  EXPECT_EQ(ReadFile(data::kQuestionFile), "");
  EXPECT_EQ(data::PickQuestion(), nullptr);  // an empty bank has nothing to draw
}

TEST_F(QuestionBankTest, DrawsTheBlockFirstThenThePositionInIt) {
  struct Case {
    uint32_t count, first, second, number;
  } cases[] = {
      {1, 12345, 0, 1},         {10, 23, 0, 4},            // one draw: 23 mod 10 + 1
      {32767, 32767, 0, 1},     {32768, 0, 5, 6},          // block 0 of 2, position 5
      {32768, 1, 5, 32768},                                // block 1 holds one question
      {32768, 3, 32766, 32768}, {65534, 1, 32766, 65534},  // two whole blocks, never a third
      {65535, 2, 0, 65535},                                // the third block holds one
  };
  uint32_t loaded = 0;
  for (const Case& c : cases) {
    if (loaded != c.count) {
      data::CreateQuestionBank();
      for (uint32_t i = 1; i <= c.count; ++i) data::AddQuestion(std::to_string(i).c_str(), "a");
      loaded = c.count;
    }
    ScriptGenerator(c.first, c.second);
    EXPECT_EQ(DrawnNumber(c.count), c.number)
        << c.count << " questions, draws " << c.first << ", " << c.second;
  }
}

TEST_F(QuestionBankTest, OneQuestionIsAlwaysNumberOne) {
  WriteFile(data::kQuestionFile, "The only question?*it\n");
  data::LoadQuestions();
  fakelibc::ResetRand(9);
  data::SeedGenerator();
  for (int draw = 0; draw < 50; ++draw) EXPECT_STREQ(data::PickQuestion()->answer, "it");
}

}  // namespace
