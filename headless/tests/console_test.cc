// The host's own console commands, typed as an operator types them, and
// the line it adds when the plug-in could not save the players.
#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "bnet/chat_packets.h"
#include "exit_status.h"
#include "live_test.h"

namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Matcher;
using ::testing::MatchesRegex;

class ConsoleTest : public LiveTest {
 protected:
  // The server, Alice in the channel and the bot; null when any of it fails.
  ChatClient* StartWithAlice(bool unprivileged = false) {
    if (!StartServer()) return nullptr;
    ChatClient* alice = Join("Alice");
    if (!alice) return nullptr;
    StartHost({"--create", "--log", dir_ + "/bot.log"},
              {std::string("QUIZLARK_PASSWORD=") + kBotPassword}, unprivileged);
    const bool joined = WaitFor("the bot to join", [&] {
      return ServerLogged(std::string("join ") + kBot) == 1 && HostPrinted("== QuizBot entered");
    });
    return joined ? alice : nullptr;
  }

  // The host's lines after the `from`th, without their time.
  std::vector<std::string> LinesFrom(size_t from) const {
    std::vector<std::string> lines;
    for (size_t i = from; i < host_->lines().size(); ++i)
      lines.push_back(host_->lines()[i].substr(host_->lines()[i].find("] ") + 2));
    return lines;
  }

  // Types /status and gives its seven lines.
  std::vector<std::string> Status() {
    const size_t from = host_->output().size(), firstLine = host_->lines().size();
    Type("/status");
    EXPECT_TRUE(WaitFor("the status", [&] {
      const std::string& output = host_->output();
      return output.find("[host] last save: ", output.find("[host] connection: ", from)) !=
             std::string::npos;
    }));
    return LinesFrom(firstLine);
  }

  std::string Answer(ChatClient* alice) {
    Type("/trivia on");
    if (!WaitFor("the question", [&] { return !alice->TextsFrom(bnet::kEmote, kBot).empty(); }))
      return "";
    alice->Say("paris");
    WaitFor("the answer line", [&] { return alice->TextsFrom(bnet::kEmote, kBot).size() == 2; });
    return alice->TextsFrom(bnet::kEmote, kBot).back();
  }
};

TEST_F(ConsoleTest, HelpStatusAndQuitAreTheHostsEverythingElseGoesOn) {
  ChatClient* alice = StartWithAlice();
  ASSERT_NE(alice, nullptr);
  const size_t from = host_->lines().size();
  Type("/HELP");
  ASSERT_TRUE(WaitFor("the help", [&] { return HostPrinted("[host] any other line goes"); }));
  EXPECT_THAT(LinesFrom(from),
              IsSupersetOf({HasSubstr("[host] /help "), HasSubstr("[host] /status "),
                            HasSubstr("[host] /quit "), HasSubstr("[host] /trivia on, off")}));
  const std::string server = "127.0.0.1:" + std::to_string(port_);
  EXPECT_THAT(Status(), IsSupersetOf(std::vector<std::string>{
                            "[host] connection: connected to " + server + " as QuizBot",
                            "[host] channel: Trivia",
                            "[host] mode: phrase-triggered, no game running",
                            "[host] questions loaded: 1",
                            "[host] players: 0 in triviausers.txt",
                            "[host] lines waiting for the flood quota: 0",
                            "[host] last save: none since the start",
                        }));

  EXPECT_THAT(Answer(alice), HasSubstr("The answer was: Paris"));
  EXPECT_THAT(Status(),
              IsSupersetOf(std::vector<Matcher<std::string>>{
                  "[host] mode: continuous, a game running", "[host] players: 1 in triviausers.txt",
                  MatchesRegex("\\[host\\] last save: [0-9:]{8}")}));
  Type("/trivia off");
  Type("/me waves");  // a line the host does not take goes to the server as typed
  ASSERT_TRUE(WaitFor("the emote", [&] { return ServerLogged("emote QuizBot: waves") == 1; }));
  EXPECT_THAT(Status(), Contains("[host] mode: off, no game running"));

  // The plug-in finds the folder's lock held by its own process: the bot's.
  EXPECT_FALSE(HostPrinted("another Quizlark"));
  Type("/quit ");
  EXPECT_EQ(host_->WaitExit(10000), kExitStopped);
  EXPECT_THAT(host_->lines(), Contains(EndsWith("[host] stopped")));
}

// The save fails mid-game: the plug-in's own line, then the host's with the
// path and the system's reason, on the console and in the log.
TEST_F(ConsoleTest, AFailedSaveIsToldWithThePathAndTheReason) {
  struct Case {
    const char* what;
    std::function<void()> breakSave;
    std::string reason;
  } cases[] = {
      {"the folder stops taking files", [&] { ASSERT_EQ(chmod(dir_.c_str(), 0555), 0); },
       "could not save " + dir_ +
           "/triviausers.txt: Permission denied (no file can be created in " + dir_ + ")"},
      {"a folder that holds a file stands at the save's name",
       [&] {
         ASSERT_EQ(mkdir((dir_ + "/triviausers.txt.new").c_str(), 0755), 0);
         std::ofstream(dir_ + "/triviausers.txt.new/kept") << "kept";
       },
       "could not save " + dir_ + "/triviausers.txt: " + dir_ +
           "/triviausers.txt.new: Is a directory"},
  };
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  for (const Case& c : cases) {
    ChatClient* alice = StartWithAlice(true);
    ASSERT_NE(alice, nullptr) << c.what;
    c.breakSave();
    EXPECT_THAT(Answer(alice), HasSubstr("The answer was: Paris")) << c.what;
    ASSERT_TRUE(WaitFor(c.what, [&] { return HostPrinted("[host] " + c.reason); }));
    const std::string output = host_->output();
    EXPECT_LT(output.find("[Quizlark] Could not save triviausers.txt"), output.find(c.reason));
    std::stringstream log;
    log << std::ifstream(dir_ + "/bot.log").rdbuf();
    EXPECT_THAT(log.str(), HasSubstr(c.reason)) << c.what;
    EXPECT_THAT(Status(), Contains(MatchesRegex("\\[host\\] last save: failed at [0-9:]{8} .*")));
    host_.reset();
    server_.reset();
    clients_.clear();
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  }
}

}  // namespace
