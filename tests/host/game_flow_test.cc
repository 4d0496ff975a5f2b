// Whole games through the hooks and the virtual clock.
#include "plugin_fixture.h"

namespace {

using ::testing::ElementsAre;

constexpr char kQuestions[] = "What is the capital of France?*Paris\r\n";

class GameFlowTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    WriteFile("quizlark.cfg", "name=Lobby\r\n");
    WriteFile("triviaquestions.txt", kQuestions);
    Load();
    hostkit::EnterChannel("Lobby");
    hostkit::SetEcho("Lobby");
    hostkit::ClearRecording();
  }

  // Chat lines with their times in seconds since `startMs`.
  std::vector<std::pair<int64_t, std::string>> TimedChat(int64_t startMs) {
    std::vector<std::pair<int64_t, std::string>> lines;
    for (const auto& line : hostkit::Recorded().chat) lines.push_back({(line.atMs - startMs) / 1000, line.text});
    return lines;
  }
};

TEST_F(GameFlowTest, TriviaOnAsksHintsAndTellsTheAnswerAtTheNominalTimes) {
  fakelibc::ScriptRand({0, 1, 2, 3, 4});
  const int64_t start = hostkit::NowMs();
  EXPECT_EQ(hostkit::Command("trivia on"), 1);
  hostkit::Advance(5000 + 48000 + 18000);
  EXPECT_THAT(TimedChat(start),
              ElementsAre(std::make_pair(5, "/me Q: What is the capital of France?"),
                          std::make_pair(17, "/me Hint: P----"),
                          std::make_pair(29, "/me Hint: Pa---"),
                          std::make_pair(41, "/me Hint: Par--"),
                          std::make_pair(53, "/me Time's up! The answer was: Paris"),
                          std::make_pair(71, "/me Q: What is the capital of France?")));
}

}  // namespace
