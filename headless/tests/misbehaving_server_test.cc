// quizlark-host against a server that misbehaves, as a broken or hostile
// one would: it answers nothing or half a packet, sends short answers,
// accepts no connection, stops reading, or floods the channel. The host
// stops within 2 s of SIGTERM whatever it is waiting for, gives up a login
// at its deadline, drops a connection the server no longer reads, and
// keeps what it shows and logs bounded.
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "live_test.h"

namespace {

using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr int kStopBoundMs = 2000;

int LinesEndingWith(const std::string& text, const std::string& end) {
  int count = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    count +=
        line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
  return count;
}

class MisbehavingServerTest : public LiveTest {
 protected:
  std::vector<std::string> WithPassword(std::vector<std::string> environment = {}) {
    environment.push_back(std::string("QUIZLARK_PASSWORD=") + kBotPassword);
    return environment;
  }

  // Keeps everything running for `ms`.
  void Pause(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    WaitFor(
        "a pause", [&] { return std::chrono::steady_clock::now() >= until; }, ms / 1000 + 5);
  }

  int HostPrintedLines(const std::string& end) const {
    return LinesEndingWith(host_->output(), end);
  }

  std::string ReadFile(const std::string& path) const {
    std::stringstream content;
    content << std::ifstream(path, std::ios::binary).rdbuf();
    return content.str();
  }
};

// Each state the host can be in, the server's part in it, and when the test
// knows the host is there.
struct StopCase {
  const char* state;
  std::vector<std::string> serverOptions;
  std::vector<std::string> hostOptions;
  const char* serverLine;  // logged once the host is in that state; nullptr: none
  const char* hostLine;    // printed once the host is in that state; nullptr: none
  int settleMs;            // then it stays there this long
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.state; }

class StopTest : public MisbehavingServerTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StopTest, StopsWithinTwoSecondsOfSigterm) {
  const StopCase& c = GetParam();
  ASSERT_TRUE(StartServer(c.serverOptions));
  StartHost(c.hostOptions, WithPassword());
  if (c.serverLine) {
    ASSERT_TRUE(WaitFor(c.serverLine, [&] { return ServerLogged(c.serverLine) > 0; }));
  }
  if (c.hostLine) {
    ASSERT_TRUE(WaitFor(c.hostLine, [&] { return HostPrinted(c.hostLine); }));
  }
  Pause(c.settleMs);
  ASSERT_EQ(host_->WaitExit(0), -1) << "the host ended by itself";
  host_->Signal(SIGTERM);
  EXPECT_EQ(host_->WaitExit(kStopBoundMs), 0) << c.state;
  EXPECT_THAT(host_->lines(), Contains(EndsWith("] [host] stopped"))) << c.state;
}

const StopCase kStopCases[] = {
    {"connecting, to a server whose queue is full",
     {"--misbehave", "no-accept"},
     {},
     nullptr,
     "[host] connecting to",
     500},
    {"waiting for the answer to 0x50, with pings every second",
     {"--reply", "0x50=", "--latency", "1"},
     {},
     "pong - ok",
     nullptr,
     1500},
    {"waiting for the answer to 0x51", {"--reply", "0x51="}, {}, "answered 0x51", nullptr, 500},
    {"waiting for the answer to 0x3D",
     {"--reply", "0x3D="},
     {"--create"},
     "answered 0x3D",
     nullptr,
     500},
    {"waiting for the answer to 0x3A",
     {"--reply", "0x3A="},
     {"--create"},
     "answered 0x3A",
     nullptr,
     500},
    {"5 bytes into a packet", {"--reply", "0x50=FF50400001"}, {}, "answered 0x50", nullptr, 500},
    {"in the channel", {}, {"--create"}, "join QuizBot", nullptr, 500},
    {"with the server not reading",
     {"--misbehave", "deaf"},
     {"--create"},
     "deaf to QuizBot",
     nullptr,
     1000},
    {"in a flood", {"--misbehave", "flood"}, {"--create"}, "flooding QuizBot", nullptr, 1000},
    {"in the pause before a reconnect",
     {"--reply", "0x3A=FF3A050000"},
     {"--create"},
     nullptr,
     "[host] reconnecting in 2 s",
     300},
};

INSTANTIATE_TEST_SUITE_P(EveryState, StopTest, ::testing::ValuesIn(kStopCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) {
                           return "State" + std::to_string(info.index);
                         });

// The line names the packet and what was wrong with it; the host tries again.
TEST_F(MisbehavingServerTest, ALoginFailureNamesThePacketAndWhatWasWrongWithIt) {
  struct Case {
    std::vector<std::string> serverOptions;
    const char* line;
  } cases[] = {
      {{"--reply", "0x3A=FF3A050000"},
       "[host] login failed: the server's answer 0x3A (SID_LOGONRESPONSE2) holds 1 byte, too "
       "short for its result (4 bytes)"},
      {{"--reply", "0x50=FF5006000100"},
       "[host] login failed: the server's answer 0x50 (SID_AUTH_INFO) holds 2 bytes, too short "
       "for its logon type and server token (8 bytes)"},
      {{"--reply", "0x51=FF510400"},
       "[host] login failed: the server's answer 0x51 (SID_AUTH_CHECK) holds 0 bytes, too short "
       "for its result (4 bytes)"},
      {{"--reply", "0x3D=FF3D070000AA00"},
       "[host] login failed: the server's answer 0x3D (SID_CREATEACCOUNT2) holds 3 bytes, too "
       "short for its result (4 bytes)"},
      {{"--reply", "0x51=FF510200"},
       "[host] login interrupted: the server sent a packet 0x51 (SID_AUTH_CHECK) that gives its "
       "length as 2 bytes, before the answer to 0x51 (SID_AUTH_CHECK)"},
      {{"--reply", "0x50=FF50400001"},
       "[host] login interrupted: no answer to 0x50 (SID_AUTH_INFO) within the login's 2 s (5 "
       "bytes of a packet came, not the rest)"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(StartServer(c.serverOptions));
    StartHost({"--create"}, WithPassword({"QUIZLARK_TEST_LOGIN_SECONDS=2"}));
    EXPECT_TRUE(WaitFor(c.line, [&] { return HostPrinted("[host] reconnecting in 1 s"); }));
    EXPECT_THAT(host_->lines(), Contains(EndsWith(std::string("] ") + c.line))) << c.line;
    EXPECT_FALSE(HostPrinted(": \n")) << "a line with an empty reason";
    host_.reset();
    server_.reset();
    port_ = 0;
  }
}

// Pings every second do not put off the login's one deadline, which they
// used to restart.
TEST_F(MisbehavingServerTest, PingsDoNotPutOffTheLoginsDeadline) {
  ASSERT_TRUE(StartServer({"--reply", "0x50=", "--latency", "1"}));
  StartHost({}, WithPassword({"QUIZLARK_TEST_LOGIN_SECONDS=3"}));
  const std::string line =
      "] [host] login interrupted: no answer to 0x50 (SID_AUTH_INFO) within the login's 3 s";
  ASSERT_TRUE(WaitFor(
      "the deadline", [&] { return HostPrintedLines(line) == 1; }, 20));
  EXPECT_GE(ServerLogged("pong - ok"), 2);
  EXPECT_EQ(ServerLogged("pong - wrong"), 0);
}

TEST_F(MisbehavingServerTest, AServerThatStopsReadingEndsInAReconnect) {
  ASSERT_TRUE(StartServer({"--misbehave", "deaf"}));
  StartHost({"--create"}, WithPassword({"QUIZLARK_TEST_STALL_SECONDS=2"}));
  ASSERT_TRUE(WaitFor("the second login", [&] { return ServerLogged("login QuizBot") == 2; }));
  EXPECT_TRUE(HostPrinted("[host] connection lost: the server has read nothing for 2 s ("));
  EXPECT_TRUE(HostPrinted(" bytes wait to be sent)\n"));
  EXPECT_TRUE(HostPrinted("[host] reconnecting in 1 s"));
}

// Talk of 32,000-byte names and texts, each line unlike the others: what the
// console shows is cut, the log is rotated at its cap, and three old files
// are kept.
TEST_F(MisbehavingServerTest, AFloodLeavesTheLogUnderItsCap) {
  constexpr uint64_t kCap = 64 * 1024;
  ASSERT_TRUE(StartServer({"--misbehave", "flood"}));
  const std::string log = dir_ + "/bot.log";
  StartHost({"--create", "--log", log, "--log-max-size", "64K"}, WithPassword());
  ASSERT_TRUE(WaitFor("the flood", [&] { return ServerLogged("flooding QuizBot") == 1; }));
  Pause(3000);
  host_->Signal(SIGTERM);
  EXPECT_EQ(host_->WaitExit(kStopBoundMs), 0);
  namespace fs = std::filesystem;
  for (const std::string& file : {log, log + ".1", log + ".2", log + ".3"}) {
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_LE(fs::file_size(file), kCap) << file;
  }
  EXPECT_FALSE(fs::exists(log + ".4"));
  // "<" and the numbered name, "> " and the text: 64,003 bytes, 1,024 of them shown.
  const std::string cut = std::string(1013, 'F') + " (62979 more bytes)";
  EXPECT_EQ(HostPrintedLines("] <0000000001" + cut), 1);
  EXPECT_GT(HostPrintedLines(cut), 10);
  EXPECT_GT(LinesEndingWith(ReadFile(log + ".1"), cut), 10);
}

// A player plants terminal controls: the 8-bit CSI raw and in UTF-8, ESC,
// a right-to-left override and an isolate, a byte no UTF-8 holds.
TEST_F(MisbehavingServerTest, PlantedControlAndBidiBytesAreShownAsEscapes) {
  ASSERT_TRUE(StartServer());
  ChatClient* mallory = Join("Mallory");
  ASSERT_NE(mallory, nullptr);
  const std::string log = dir_ + "/bot.log";
  StartHost({"--create", "--log", log}, WithPassword());
  ASSERT_TRUE(WaitFor("the bot", [&] { return ServerLogged("join QuizBot") == 1; }));
  mallory->Say(
      "a\xC2\x9B"
      "31mb\x9B"
      "c\xE2\x80\xAE"
      "d\x1B[2Je\xE2\x81\xA6"
      "f\xFF");
  const std::string shown = "<Mallory> a\\x9b31mb\\x9bc\\u202ed\\x1b[2Je\\u2066f\\xff";
  ASSERT_TRUE(WaitFor("the line", [&] { return HostPrinted(shown); }));
  host_->Signal(SIGTERM);
  EXPECT_EQ(host_->WaitExit(kStopBoundMs), 0);
  for (const std::string& output : {host_->output(), ReadFile(log)}) {
    EXPECT_THAT(output, HasSubstr(shown + "\n"));
    for (const char* raw : {"\x9B", "\x1B", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xFF"})
      EXPECT_THAT(output, Not(HasSubstr(raw)));
  }
}

// Three in a row are shown; from the fourth on they are counted, and the
// count is told when another line comes.
TEST_F(MisbehavingServerTest, ALineRepeatedInARowIsFolded) {
  ASSERT_TRUE(StartServer({"--quota-lines", "100", "--quota-dobae", "100"}));
  ChatClient* mallory = Join("Mallory");
  ASSERT_NE(mallory, nullptr);
  const std::string log = dir_ + "/bot.log";
  StartHost({"--create", "--log", log}, WithPassword());
  ASSERT_TRUE(WaitFor("the bot", [&] { return ServerLogged("join QuizBot") == 1; }));
  struct Case {
    int times;
    const char* fold;  // nullptr: none
  } cases[] = {{3, nullptr},
               {4, "[host] last line repeated 1 time"},
               {9, "[host] last line repeated 6 times"}};
  for (const Case& c : cases) {
    const std::string line = "spam " + std::to_string(c.times);
    for (int time = 0; time < c.times; ++time) mallory->Say(line);
    mallory->Say("done " + std::to_string(c.times));
    ASSERT_TRUE(WaitFor("the next line",
                        [&] { return HostPrinted("<Mallory> done " + std::to_string(c.times)); }));
    std::vector<std::string> shown;
    for (const std::string& printed : host_->lines()) {
      const std::string text = printed.substr(printed.find("] ") + 2);
      if (text == "<Mallory> " + line || (c.fold && text == c.fold)) shown.push_back(text);
    }
    std::vector<std::string> expected(3, "<Mallory> " + line);
    if (c.fold) expected.push_back(c.fold);
    EXPECT_EQ(shown, expected) << c.times;
  }
  EXPECT_THAT(ReadFile(log), HasSubstr("[host] last line repeated 6 times\n"));
}

TEST_F(MisbehavingServerTest, ALogThatTakesNoLineIsToldOnce) {
  ASSERT_TRUE(StartServer());
  StartHost({"--create", "--log", "/dev/full"}, WithPassword());
  ASSERT_TRUE(WaitFor("the bot", [&] { return ServerLogged("join QuizBot") == 1; }));
  ASSERT_TRUE(WaitFor("the channel", [&] { return HostPrinted("This server is for tests."); }));
  EXPECT_EQ(HostPrintedLines("] [host] cannot write the log file /dev/full: No space left on "
                             "device; it misses lines until it takes them again"),
            1);
}

// What another process of the bot's user can read: with core dumps allowed,
// an environment without the password; without, nothing at all.
TEST_F(MisbehavingServerTest, TheEnvironmentHoldsNoPasswordAndOthersCannotReadIt) {
  ASSERT_TRUE(StartServer());
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);  // the bot runs as nobody
  struct Case {
    bool allowCoreDumps;
    bool readable;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    StartHost(c.allowCoreDumps ? std::vector<std::string>{"--create", "--allow-core-dumps"}
                               : std::vector<std::string>{"--create"},
              WithPassword(), true);
    ASSERT_TRUE(WaitFor("the bot", [&] { return HostPrinted("[host] logged in"); }));
    const std::string proc = "/proc/" + std::to_string(host_->pid());
    ChildProcess reader({"/bin/cat", proc + "/environ"}, {}, true);
    const int status = reader.WaitExit(5000);
    EXPECT_EQ(status == 0, c.readable) << reader.output();
    if (c.readable) {
      EXPECT_THAT(reader.output(), HasSubstr("PATH="));
      EXPECT_THAT(reader.output(), Not(HasSubstr(kBotPassword)));
      EXPECT_THAT(reader.output(), Not(HasSubstr("QUIZLARK_PASSWORD")));
    } else {
      EXPECT_THAT(reader.output(), HasSubstr("Permission denied"));
      EXPECT_THAT(ReadFile(proc + "/limits"),
                  ::testing::MatchesRegex("(.|\n)*Max core file size +0 +0 (.|\n)*"));
    }
    host_.reset();
  }
}

}  // namespace
