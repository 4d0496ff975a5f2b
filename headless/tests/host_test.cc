// quizlark-host with the built plug-in against the test server, in real
// time: the plug-in's own timers run (first question 5 s after "/trivia on",
// hints 12 s apart, the next question 18 s after an answer).
#include <gmock/gmock.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "bnet/chat_packets.h"
#include "exit_status.h"
#include "live_test.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

class HostTest : public LiveTest {
 protected:
  std::vector<std::string> Emotes(const ChatClient* client) const {
    return client->TextsFrom(bnet::kEmote, kBot);
  }

  bool WaitForBotInChannel(int joins = 1) {
    return WaitFor("the bot to join",
                   [&] { return ServerLogged(std::string("join ") + kBot) == joins; });
  }

  // The server, Alice in the channel, and the bot in it too, its password
  // from the environment; null when any of it fails.
  ChatClient* StartWithAlice() {
    if (!StartServer()) return nullptr;
    ChatClient* alice = Join("Alice");
    if (!alice) return nullptr;
    StartHost({"--create", "--log", dir_ + "/bot.log"},
              {std::string("QUIZLARK_PASSWORD=") + kBotPassword});
    return WaitForBotInChannel() ? alice : nullptr;
  }

  bool WaitForEmotes(const ChatClient* client, size_t count) {
    return WaitFor(std::to_string(count) + " emotes of the bot",
                   [&] { return Emotes(client).size() >= count; });
  }

  std::string ReadFile(const std::string& name) const {
    std::stringstream content;
    content << std::ifstream(dir_ + "/" + name).rdbuf();
    return content.str();
  }

  // The server refused nothing of the bot's, and no output shows its password.
  void ExpectNoDropsAndNoPassword() {
    EXPECT_EQ(ServerLogged(std::string("refused ") + kBot), 0);
    EXPECT_EQ(ServerLogged(std::string("closed ") + kBot + ": flooding"), 0);
    std::string lower = kBotPassword;
    for (char& c : lower) c = char(tolower(c));
    for (const std::string& output : {host_->output(), server_->output(), ReadFile("bot.log")}) {
      EXPECT_THAT(output, Not(HasSubstr(kBotPassword)));
      EXPECT_THAT(output, Not(HasSubstr(lower)));
    }
  }
};

TEST_F(HostTest, PlaysAWholeGameWithASecondClientAnswering) {
  ASSERT_TRUE(StartServer({"--latency", "2"}));
  ChatClient* alice = Join("Alice");
  ASSERT_NE(alice, nullptr);
  std::ofstream(dir_ + "/password") << kBotPassword << "\n";
  StartHost({"--create", "--password-file", dir_ + "/password", "--log", dir_ + "/bot.log"}, {});
  ASSERT_TRUE(WaitForBotInChannel());
  Type("/trivia on");

  ASSERT_TRUE(WaitForEmotes(alice, 2));
  EXPECT_EQ(Emotes(alice)[0], std::string("Q: ") + kQuestion);
  const std::string hint = Emotes(alice)[1];
  EXPECT_THAT(hint, MatchesRegex("Hint: [-Paris]{5}"));
  EXPECT_EQ(std::count(hint.begin(), hint.end(), '-'), 4);  // one letter of five shown
  alice->Say("paris");
  ASSERT_TRUE(WaitForEmotes(alice, 3));
  EXPECT_EQ(Emotes(alice)[2],
            "Welcome aboard, Alice! The answer was: Paris (Points: 2 Score: 2 Rank: #1)");
  EXPECT_TRUE(
      WaitFor("the profile", [&] { return ServerLogged(std::string("profile ") + kBot) == 2; }));
  EXPECT_EQ(ServerLogged(std::string("profile ") + kBot +
                         " profile\\description=#1: Alice (2)\\x0D\\x0A"),
            1);
  EXPECT_EQ(ServerLogged(std::string("profile ") + kBot + " profile\\location=Quizlark by Torvane"),
            1);

  ASSERT_TRUE(WaitForEmotes(alice, 4));  // the next question, 18 s after the answer
  EXPECT_EQ(Emotes(alice)[3], std::string("Q: ") + kQuestion);
  alice->Say("Paris!");
  ASSERT_TRUE(WaitForEmotes(alice, 5));
  EXPECT_THAT(Emotes(alice)[4],
              HasSubstr(", Alice! The answer was: Paris (Points: 3 Score: 5 Rank: #1)"));
  Type("/trivia off");
  ASSERT_TRUE(
      WaitFor("the game to stop", [&] { return HostPrinted("[Quizlark] Trivia deactivated"); }));

  host_->Signal(SIGTERM);
  EXPECT_EQ(host_->WaitExit(10000), 0);
  EXPECT_THAT(ReadFile("triviausers.txt"), HasSubstr("Alice"));
  EXPECT_THAT(ReadFile("bot.log"), HasSubstr("[Quizlark] Trivia deactivated"));
  EXPECT_GE(ServerLogged(std::string("pong ") + kBot + " ok"), 1);
  EXPECT_EQ(ServerLogged(std::string("pong ") + kBot + " wrong"), 0);
  ExpectNoDropsAndNoPassword();
}

TEST_F(HostTest, PacesABurstOfLinesAndSendsALongOneInPartsSoTheServerRefusesNone) {
  ChatClient* alice = StartWithAlice();
  ASSERT_NE(alice, nullptr);
  // Ten lines at once, twice what the stock quota lets pass in 5 s, and an
  // emote that no quota of 5 can carry in one line.
  std::string burst;
  for (int line = 1; line <= 8; ++line) burst += "line " + std::to_string(line) + "\n";
  burst += "/me " + std::string(90, 'x') + "\n/me waves\n";
  host_->Write(burst);
  ASSERT_TRUE(WaitFor("every line", [&] { return Emotes(alice).size() == 3; }));
  EXPECT_THAT(
      alice->TextsFrom(bnet::kTalk, kBot),
      ElementsAre("line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8"));
  EXPECT_THAT(Emotes(alice), ElementsAre(std::string(76, 'x'), std::string(14, 'x'), "waves"));
  EXPECT_TRUE(HostPrinted("it goes out in 2 parts: /me xxx"));
  EXPECT_TRUE(HostPrinted("<QuizBot> line 8"));  // the console shows the channel
  ExpectNoDropsAndNoPassword();
}

TEST_F(HostTest, RejoinsAfterALostConnectionAndTheGameGoesOn) {
  ChatClient* alice = StartWithAlice();
  ASSERT_NE(alice, nullptr);
  Type("/trivia on");
  ASSERT_TRUE(WaitForEmotes(alice, 1));

  Control(std::string("kick ") + kBot);  // mid-question
  ASSERT_TRUE(WaitFor("the bot to leave",
                      [&] { return alice->TextsFrom(bnet::kLeave, kBot).size() == 1; }));
  ASSERT_TRUE(WaitForBotInChannel(2));
  EXPECT_TRUE(HostPrinted("[host] connection lost"));
  EXPECT_TRUE(WaitFor("the restart",
                      [&] { return HostPrinted("[Quizlark] Game starting in 12 seconds..."); }));
  ASSERT_TRUE(WaitForEmotes(alice, 2));
  EXPECT_THAT(Emotes(alice),
              ElementsAre(std::string("Q: ") + kQuestion, std::string("Q: ") + kQuestion));
  alice->Say("paris");
  ASSERT_TRUE(WaitForEmotes(alice, 3));
  EXPECT_EQ(Emotes(alice)[2],
            "Welcome aboard, Alice! The answer was: Paris (Points: 3 Score: 3 Rank: #1)");
  ExpectNoDropsAndNoPassword();
}

// A game on the stock quota: a question of 179 characters with double and
// trailing blanks, and announcements with a long name, go out in parts; the
// player asks for the score a second before each question. The player sees
// every question whole, the game goes on (so the plug-in had its echo), and
// the server refuses nothing.
TEST_F(HostTest, PlaysLongQuestionsInPartsOnTheStockQuotaWithoutARefusal) {
  const std::string player = "Alexandria_Long";
  std::string blanks =
      "Which  river flows through Vienna, Bratislava, Budapest and Belgrade "
      "before it reaches the Black Sea through a wide delta shared by Romania "
      "and Ukraine?";
  blanks += std::string(179 - blanks.size(), ' ');
  ASSERT_EQ(blanks.size(), 179u);
  std::ofstream(dir_ + "/triviaquestions.txt") << blanks << "*Danube\n";
  std::ofstream(dir_ + "/triviausers.txt") << player << " 1 3 0\n";
  ASSERT_TRUE(StartServer());
  ChatClient* alice = Join(player);
  ASSERT_NE(alice, nullptr);
  StartHost({"--create", "--log", dir_ + "/bot.log"},
            {std::string("QUIZLARK_PASSWORD=") + kBotPassword});
  ASSERT_TRUE(WaitForBotInChannel());
  Type("/trivia on");
  const auto pause = [&](int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    WaitFor(
        "a pause", [&] { return std::chrono::steady_clock::now() >= until; }, seconds + 5);
  };
  pause(4);  // the first question comes 5 s after the start
  alice->Say(".score");
  size_t seen = 0;
  for (int round = 0; round < 2; ++round) {
    // The question's parts, joined, until the whole question has come.
    std::string asked;
    ASSERT_TRUE(WaitFor("a whole question", [&] {
      const std::vector<std::string> emotes = Emotes(alice);
      asked.clear();
      for (size_t i = seen; i < emotes.size(); ++i) asked += (asked.empty() ? "" : " ") + emotes[i];
      return asked == bnet::FoldBlanks("Q: " + blanks);
    }));
    seen = Emotes(alice).size();
    if (round == 0) {
      // The hint comes only once the plug-in has had the question's echo.
      ASSERT_TRUE(WaitFor("the hint", [&] { return Emotes(alice).size() > seen; }));
      EXPECT_THAT(Emotes(alice)[seen], HasSubstr("Hint: "));
    }
    alice->Say("danube");
    ASSERT_TRUE(WaitFor("the whole announcement", [&] {
      const std::vector<std::string> emotes = Emotes(alice);
      std::string said;
      for (size_t i = seen; i < emotes.size(); ++i) said += " " + emotes[i];
      return said.find(" The answer was: ") != said.npos && said.back() == ')';
    }));
    if (round == 0) {
      seen = Emotes(alice).size();
      pause(17);  // the next question comes 18 s after the answer
      alice->Say(".score");
    }
  }
  EXPECT_THAT(alice->TextsFrom(bnet::kWhisper, kBot), Contains(HasSubstr("Your score is")));
  EXPECT_EQ(ServerLogged("refused "), 0);
  EXPECT_TRUE(HostPrinted("it goes out in 3 parts: /me Q: Which  river"));
  EXPECT_FALSE(HostPrinted("no echo"));
  // The console shows the channel as a chat client does.
  EXPECT_TRUE(HostPrinted("<" + player + "> .score"));
  EXPECT_TRUE(HostPrinted("<" + std::string(kBot) + " -> " + player + "> Your score is"));
  EXPECT_TRUE(HostPrinted("* " + std::string(kBot) + " Q: Which"));
  ExpectNoDropsAndNoPassword();
}

// A question line that ends in CR CR LF: the stray CR goes out at the end of
// every hint and of the time's-up line, the server folds it away in what it
// echoes, and the plug-in still knows its lines: the question plays to its end.
TEST_F(HostTest, AQuestionLineEndingInCrCrLfPlaysThroughItsHintsToTheEnd) {
  std::ofstream(dir_ + "/triviaquestions.txt", std::ios::binary)
      << "What is the capital of Italy?*Rome\r\r\n";
  ChatClient* alice = StartWithAlice();
  ASSERT_NE(alice, nullptr);
  Type("/trivia on");
  ASSERT_TRUE(WaitFor(
      "the time's-up line", [&] { return Emotes(alice).size() >= 5; }, 75));
  const std::string hint = "Hint: [-Rome]{4}";
  EXPECT_THAT(Emotes(alice), ElementsAre("Q: What is the capital of Italy?", MatchesRegex(hint),
                                         MatchesRegex(hint), MatchesRegex(hint),
                                         "Time's up! The answer was: Rome"));
  EXPECT_FALSE(HostPrinted("no echo"));
  ExpectNoDropsAndNoPassword();
}

// A host that believes the server allows more than it does: the question is
// refused, and 30 s later the console says so, once, and how to go on.
TEST_F(HostTest, TellsOnceWhenAnEchoHasNotComeBackInThirtySeconds) {
  const std::string question = "Q" + std::string(177, 'w') + "?";
  std::ofstream(dir_ + "/triviaquestions.txt") << question << "*Paris\n";
  ASSERT_TRUE(StartServer());
  ChatClient* alice = Join("Alice");
  ASSERT_NE(alice, nullptr);
  StartHost({"--create", "--quota-lines", "14"},
            {std::string("QUIZLARK_PASSWORD=") + kBotPassword});
  ASSERT_TRUE(WaitForBotInChannel());
  Type("/trivia on");
  ASSERT_TRUE(WaitFor("the refusal", [&] {
    return ServerLogged("refused QuizBot") == 1 &&
           HostPrinted("[server] Your message quota has been exceeded!");
  }));
  ASSERT_TRUE(WaitFor(
      "the stall", [&] { return HostPrinted("no echo of this line 30 s"); }, 45));
  EXPECT_TRUE(HostPrinted("a player's .skip moves the game on"));
  const std::string output = host_->output();
  EXPECT_EQ(output.find("no echo"), output.rfind("no echo"));
  EXPECT_TRUE(Emotes(alice).empty());
}

TEST_F(HostTest, LoginRefusalsEndWithAClearLineAndAnError) {
  struct Case {
    const char* what;
    const char* setUpPassword;  // the account's, or nullptr for no account
    bool lock;
    const char* line;
  } cases[] = {
      {"wrong password", "another-password", false,
       "[host] login refused: wrong password for account QuizBot"},
      {"locked", kBotPassword, true,
       "[host] login refused: account QuizBot is locked on this server"},
      {"no account and no --create", nullptr, false,
       "[host] login refused: account QuizBot does not exist on this server (start with --create "
       "to create it)"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(StartServer());
    if (c.setUpPassword) {
      ChatClient owner;
      ASSERT_EQ(owner.LogIn(port_, kBot, c.setUpPassword, true).status,
                headless::LoginStatus::kLoggedIn);
    }
    if (c.lock) {
      Control(std::string("lock ") + kBot);
      ASSERT_TRUE(WaitFor("the lock", [&] { return ServerLogged("locked") == 1; }));
    }
    StartHost({"--log", dir_ + "/bot.log"}, {std::string("QUIZLARK_PASSWORD=") + kBotPassword});
    EXPECT_TRUE(WaitFor(c.what, [&] { return host_->WaitExit(0) >= 0; }));
    EXPECT_EQ(host_->WaitExit(0), kExitLoginRefused) << c.what;
    EXPECT_THAT(host_->lines(), Contains(EndsWith(std::string("] ") + c.line))) << c.what;
    EXPECT_THAT(ReadFile("bot.log"), HasSubstr(c.line)) << c.what;
    ExpectNoDropsAndNoPassword();
    host_.reset();
    server_.reset();
    port_ = 0;
  }
}

}  // namespace
