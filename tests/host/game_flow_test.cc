// Whole games through the hooks and the virtual clock: the question cycle,
// the echo wait, the idle stop, and every way a game starts.
#include <functional>
#include <set>

#include "1_platform/platform_control.h"
#include "common/plugin_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

const std::string kAsk = "/me Q: What is the capital of France?";
const std::string kTimesUp = "/me Time's up! The answer was: Paris";
const std::string kLongStart = "/me Did somebody say trivia? Game starting...";

class GameFlowTest : public ChannelTest {
 protected:
  static int Asked() {
    int asked = 0;
    for (const std::string& text : ChatTexts()) asked += text == kAsk;
    return asked;
  }

  void Reload() {
    hostkit::Unload();
    Load();
    hostkit::EnterChannel(kAccount);
  }
};

TEST_F(GameFlowTest, TriviaOnAsksHintsAndTellsTheAnswerAtTheNominalTimes) {
  fakelibc::ScriptRand({0, 1, 2});
  const int64_t start = hostkit::NowMs();
  EXPECT_EQ(hostkit::Command("trivia on"), 1);
  hostkit::Advance(5000 + 48000 + 18000);
  EXPECT_THAT(TimedChat(start),
              ElementsAre(Pair(5, kAsk), Pair(17, "/me Hint: P----"), Pair(29, "/me Hint: Pa---"),
                          Pair(41, "/me Hint: Par--"), Pair(53, kTimesUp), Pair(71, kAsk)));
  EXPECT_EQ(ConsoleMessages().back(), "Asking question 1/1...");
}

TEST_F(GameFlowTest, NoStepIsTakenWhileTheEchoIsOutstanding) {
  hostkit::SetEcho("");
  const int64_t start = hostkit::NowMs();
  hostkit::Command("trivia on");
  hostkit::Advance(5000 + 120000);
  EXPECT_THAT(TimedChat(start), ElementsAre(Pair(5, kAsk)));
  hostkit::Emote(kAccount, "Q: What is the capital of France?");  // the echo, late
  const int64_t echoed = hostkit::NowMs();
  fakelibc::ScriptRand({4});
  hostkit::Advance(12000);
  EXPECT_THAT(TimedChat(echoed), ElementsAre(Pair(12, "/me Hint: ----s")));
}

TEST_F(GameFlowTest, ACorrectAnswerOrAStartEndsTheEchoWait) {
  hostkit::SetEcho("");
  hostkit::Command("trivia on");
  hostkit::Advance(5000 + 30000);
  hostkit::Talk("Ann", "paris");
  const int64_t answered = hostkit::NowMs();
  hostkit::Advance(18000);
  EXPECT_THAT(TimedChat(answered).back(), Pair(18, kAsk));

  hostkit::ClearRecording();
  hostkit::EnterChat(kAccount);  // continuous mode: entering chat restarts the game
  const int64_t restarted = hostkit::NowMs();
  EXPECT_EQ(ConsoleMessages().back(), "Game starting in 12 seconds...");
  hostkit::Advance(12000);
  EXPECT_THAT(TimedChat(restarted), ElementsAre(Pair(12, kAsk)));
}

// Every way a game starts: the console line it prints (if any) with its
// colour, and the delay before its first question, to the millisecond.
TEST_F(GameFlowTest, StartTable) {
  using Console = std::vector<std::pair<uint32_t, std::string>>;
  const std::string active = std::to_string(kVirtualClockStart) + "\r\n";
  struct Case {
    const char* way;
    std::string users;
    std::function<void()> before, start;
    Console console;
    int64_t delayMs;
  } cases[] = {
      {"/trivia on", "", [] {}, [] { hostkit::Command("trivia on"); },
       Console{{7, "Trivia activated. Game starting in 5 seconds..."}}, 5000},
      {"entering chat, continuous", "",
       [] {
         hostkit::Command("trivia on");
         hostkit::State(0, 0);
       },
       [] { hostkit::EnterChat(kAccount); }, Console{{7, "Game starting in 12 seconds..."}}, 12000},
      {"a join, random", "",
       [] {
         hostkit::Command("trivia random");
         fakelibc::ScriptRand({5});  // 5 % 4 == 1
       },
       [] { hostkit::Join("Ann"); }, Console{{7, "Game auto-starting in 5 seconds..."}}, 5000},
      {"the trigger phrase", "", [] {}, [] { hostkit::Talk("Ann", "trivia"); }, Console{}, 12000},
      // Ann and Bob active: the moderator's vote alone does not skip.
      {"a moderator's skip", "Mod 2 1 0\r\nAnn 1 1 " + active + "Bob 1 1 " + active,
       [] {
         hostkit::Command("trivia on");
         hostkit::Advance(5000);
       },
       [] { hostkit::Talk("Mod", ".skip"); }, Console{}, 12000},
      {"a skip by vote", "Ann 1 1 0\r\n",
       [] {
         hostkit::Command("trivia on");
         hostkit::Advance(5000);
       },
       [] { hostkit::Talk("Ann", ".skip"); }, Console{}, 12000},
  };
  for (const Case& c : cases) {
    ReloadWith(c.users);
    c.before();
    hostkit::ClearRecording();
    c.start();
    Console console;
    for (const auto& line : hostkit::Recorded().console)
      console.push_back({line.colour, line.message});
    EXPECT_EQ(console, c.console) << c.way;
    hostkit::Advance(c.delayMs - 1);
    EXPECT_EQ(Asked(), 0) << c.way;
    hostkit::Advance(1);
    EXPECT_EQ(Asked(), 1) << c.way;
  }
}

// The total of "Asking question N/M" is the bank's size; N names the
// question asked, counted from the file's last line.
TEST_F(GameFlowTest, TheAskLineNamesTheQuestionAndTheBanksSize) {
  const std::vector<std::string> byNumber = {"What is the capital of Peru?",
                                             "What is the capital of Spain?",
                                             "What is the capital of France?"};
  WriteFile("triviaquestions.txt",
            byNumber[2] + "*Paris\r\n" + byNumber[1] + "*Madrid\r\n" + byNumber[0] + "*Lima\r\n");
  Reload();
  hostkit::Command("trivia on");
  hostkit::Advance(5000 + 7 * 66000);
  std::vector<std::string> asks, expected;
  for (const std::string& message : ConsoleMessages())
    if (message.rfind("Asking question ", 0) == 0) asks.push_back(message);
  std::set<size_t> numbers;
  for (const std::string& text : ChatTexts()) {
    for (size_t number = 1; number <= byNumber.size(); ++number) {
      if (text != "/me Q: " + byNumber[number - 1]) continue;
      expected.push_back("Asking question " + std::to_string(number) + "/3...");
      numbers.insert(number);
    }
  }
  EXPECT_EQ(asks, expected);
  EXPECT_EQ(asks.size(), 8u);
  EXPECT_GT(numbers.size(), 1u);  // not only the last question
}

TEST_F(GameFlowTest, TheEchoMatchesOnceBlanksAreFoldedAsTheServerFoldsThem) {
  WriteFile("triviaquestions.txt", "What  is  spaced   out ? *gap\r\n");
  Reload();
  hostkit::Command("trivia on");
  hostkit::Advance(5000);
  fakelibc::ScriptRand({0});
  hostkit::Advance(12000);
  EXPECT_THAT(ChatTexts(), ElementsAre("/me Q: What  is  spaced   out ? ", "/me Hint: g--"));
}

// A stray CR left before the line end stays in the answer, and so in the
// hint lines; the server folds it away like any other blank, and the echo
// still matches, so the game goes on past the first hint.
TEST_F(GameFlowTest, AStrayCarriageReturnInTheAnswerDoesNotStallTheGame) {
  WriteFile("triviaquestions.txt", "What is the capital of Italy?*Rome\r\r\n");
  Reload();
  const int64_t start = hostkit::NowMs();
  hostkit::Command("trivia on");
  fakelibc::ScriptRand({0, 1, 2});
  hostkit::Advance(5000 + 24000);
  EXPECT_THAT(TimedChat(start),
              ElementsAre(Pair(5, "/me Q: What is the capital of Italy?"),
                          Pair(17, "/me Hint: R---\r"), Pair(29, "/me Hint: Ro--\r")));
}

TEST_F(GameFlowTest, AnEmptyBankStopsTheGameWithANotice) {
  WriteFile("triviaquestions.txt", "");
  Reload();
  hostkit::Command("trivia on");
  hostkit::Advance(60000);
  EXPECT_TRUE(ChatTexts().empty());
  EXPECT_EQ(hostkit::Recorded().console.back().message, "No trivia questions loaded");
  EXPECT_EQ(hostkit::Recorded().console.back().colour, 4u);
  EXPECT_EQ(PlatformArmedTimers(), 0);
}

// The idle stop in phrase-triggered mode, by the chat lines of the cycles.
TEST_F(GameFlowTest, IdleStopTable) {
  struct Case {
    int chatLinesInFirstCycle;
    bool guessOfTheAnswersLength;  // in the second cycle
    int questionsAsked;
  } cases[] = {
      {0, false, 1},  // quiet: stops after the first time-out
      {2, false, 1},
      {3, false, 2},  // lively: one more question, then stops in any case
      {3, true, 3},   // a guess of the answer's length restarts the count
  };
  for (const Case& c : cases) {
    Reload();
    hostkit::Talk("Ann", "trivia?");
    hostkit::Advance(12000 + 1000);
    for (int line = 0; line < c.chatLinesInFirstCycle; ++line) hostkit::Talk("Ann", "hmm");
    hostkit::Advance(47000 + 18000 + 1000);
    if (c.guessOfTheAnswersLength) hostkit::Talk("Ann", "Lyons");
    hostkit::Advance(600000);
    EXPECT_EQ(Asked(), c.questionsAsked) << c.chatLinesInFirstCycle << " lines";
    EXPECT_EQ(PlatformArmedTimers(), 0);
  }
}

TEST_F(GameFlowTest, ContinuousGamesNeverStopByThemselves) {
  hostkit::Command("trivia on");
  hostkit::Advance(5000 + 10 * 66000);
  EXPECT_EQ(Asked(), 11);
}

TEST_F(GameFlowTest, TheTriggerPhraseStartsAGame) {
  struct Case {
    std::string line;
    bool starts;
  } cases[] = {
      {"trivia?", true},
      {"anyone up for TRIVIA", true},
      {"I would like to play trivia", false},  // 25 or more characters
      {"triv ia", false},
      {"trivi", false},  // the word is matched whole
      {"rivia", false},
  };
  for (const Case& c : cases) {
    Reload();
    hostkit::Talk("Ann", c.line);
    EXPECT_EQ(Sent(kLongStart), c.starts) << c.line;
    hostkit::Advance(12000);
    EXPECT_EQ(Sent(kAsk), c.starts) << c.line;
  }
}

TEST_F(GameFlowTest, OnlyThePhraseTriggeredModesStartOnThePhrase) {
  struct Case {
    std::string mode;
    bool starts;
  } cases[] = {{"auto", true}, {"random", true}, {"off", false}, {"on", false}};
  for (const Case& c : cases) {
    Reload();
    hostkit::Command("trivia " + c.mode);
    hostkit::State(0, 0);  // no game runs, whatever the mode
    hostkit::Talk("Ann", "trivia");
    EXPECT_EQ(PlatformArmedTimers() == 1, c.starts) << c.mode;
  }
}

TEST_F(GameFlowTest, WithinFiveMinutesOfAnIdleStopTheStartLineIsShort) {
  hostkit::Talk("Ann", "trivia");
  hostkit::Advance(12000 + 48000);  // asked, timed out, stopped: nobody played
  ASSERT_EQ(PlatformArmedTimers(), 0);
  hostkit::ClearRecording();
  hostkit::Talk("Ann", "trivia");
  EXPECT_THAT(ChatTexts(), ElementsAre("/me Game starting..."));
}

TEST_F(GameFlowTest, OwnNameRules) {
  struct Case {
    std::string channelUser;
    bool isLobby;
  } cases[] = {{"w#Lobby", true},
               {"W#Lobby", false},
               {"Lobby", true},
               {"Hero*LOBBY", true},
               {"SomeoneElse", false}};
  for (const Case& c : cases) {
    Reload();
    hostkit::EnterChannel(c.channelUser);
    hostkit::Talk("Ann", "trivia");
    EXPECT_EQ(Sent(kLongStart), c.isLobby) << c.channelUser;
  }
}

TEST_F(GameFlowTest, OwnLinesAreNeitherAnswersNorCommands) {
  WriteFile("triviausers.txt", "Lobby 2 10 0\r\n");
  Reload();
  hostkit::Command("trivia on");
  hostkit::Advance(5000);
  hostkit::Talk(kAccount, "paris");
  hostkit::Talk(kAccount, ".answer");
  EXPECT_THAT(ChatTexts(), ElementsAre(kAsk));
}

TEST_F(GameFlowTest, UntilTheChannelIsKnownTheOwnEchoIsAnotherUsersLine) {
  hostkit::Unload();
  Load();  // no channel event yet: the own name is empty
  hostkit::Command("trivia on");
  hostkit::Advance(5000 + 60000);
  EXPECT_THAT(ChatTexts(), ElementsAre(kAsk));  // the echo never counts: the game waits
}

TEST_F(GameFlowTest, RandomStartsOnJoinsWithOddsFallingToOneInTen) {
  hostkit::Command("trivia random");
  // A join draws rand only while no game runs; value d + 1 starts a game
  // exactly when the odds are 1 in d, value d never does.
  auto oddsAre = [](uint32_t odds) {
    fakelibc::ScriptRand({int(odds)});
    hostkit::Join("Ann");
    if (PlatformArmedTimers() != 0) return false;
    fakelibc::ScriptRand({int(odds) + 1});
    hostkit::Join("Ann");
    const bool started = PlatformArmedTimers() == 1;
    hostkit::State(0, 0);  // stops the game, keeps the mode and the odds
    return started;
  };
  for (uint32_t odds = 4; odds <= 10; ++odds) EXPECT_TRUE(oddsAre(odds)) << odds;
  EXPECT_TRUE(oddsAre(10));
  EXPECT_EQ(ConsoleMessages().back(), "Game auto-starting in 5 seconds...");
  hostkit::Talk("Ann", "trivia");  // a phrase start sets the odds back
  hostkit::State(0, 0);
  EXPECT_TRUE(oddsAre(4));
}

TEST_F(GameFlowTest, JoinsDrawNothingWhileAGameRunsOrOutsideRandomMode) {
  hostkit::Join("Ann");
  hostkit::Command("trivia random");
  hostkit::Talk("Ann", "trivia");
  const int calls = fakelibc::RandCalls();
  hostkit::Join("Bob");
  EXPECT_EQ(fakelibc::RandCalls(), calls);
  hostkit::Advance(12000 + 48000);  // the quiet game stops itself
  ASSERT_EQ(PlatformArmedTimers(), 0);
  const int callsAfterGame = fakelibc::RandCalls();
  fakelibc::ScriptRand({5});
  hostkit::Join("Cid");  // drawn, but within 300 seconds of the idle stop
  EXPECT_EQ(fakelibc::RandCalls(), callsAfterGame + 1);
  EXPECT_EQ(PlatformArmedTimers(), 0);
}

TEST_F(GameFlowTest, PingsCallTheHostAtMostEveryTwoMinutes) {
  auto ping = [] { hostkit::Packet(bnet::kPing, bnet::Ping(1)); };
  hostkit::Advance(120000);
  ping();
  EXPECT_EQ(hostkit::Recorded().periodicCalls, 0);
  hostkit::Advance(1);
  ping();
  EXPECT_EQ(hostkit::Recorded().periodicCalls, 1);
  hostkit::Advance(120000);
  ping();
  EXPECT_EQ(hostkit::Recorded().periodicCalls, 1);
  hostkit::Advance(1);
  ping();
  EXPECT_EQ(hostkit::Recorded().periodicCalls, 2);
}

TEST_F(GameFlowTest, PacketsWithAFlagOrAMalformedBodyChangeNothing) {
  hostkit::Command("trivia on");
  hostkit::Advance(5000);
  const std::string answer = bnet::ChatEvent(bnet::kTalk, "Ann", "paris");
  hostkit::Packet(bnet::kChatEvent, answer, 1);
  hostkit::Packet(bnet::kEnterChat, bnet::EnterChat(kAccount, kAccount), 1);
  hostkit::PacketRaw(0, bnet::kChatEvent, answer.data(), 23);  // shorter than the header
  hostkit::PacketRaw(0, bnet::kChatEvent, answer.data(),
                     uint32_t(answer.size() - 1));  // text unended
  hostkit::PacketRaw(0, bnet::kChatEvent, nullptr, 0);
  hostkit::Talk(std::string(64, 'n'), "paris");  // no account name is that long
  EXPECT_THAT(ChatTexts(), ElementsAre(kAsk));
  hostkit::Packet(0x100 | bnet::kChatEvent, answer);  // only the low 8 bits of the id count
  EXPECT_EQ(ChatTexts().size(), 2u);
}

}  // namespace
