// quizlark-host's command line.
#include "host_options.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// A word that no error text holds by itself: if it is found in an error, the parser has repeated
// what was typed.
constexpr char kSecret[] = "hunter2-Secret";

// Takes the arguments by value because it puts the program's name in front and needs writable
// characters for argv. The pointers are collected only after the insert, which may move the
// strings, and are good until Parse returns.
bool Parse(std::vector<std::string> arguments, headless::HostOptions* options, std::string* error) {
  arguments.insert(arguments.begin(), "quizlark-host");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  return headless::ParseHostOptions(int(argv.size()), argv.data(), options, error);
}

// Name and value in turn, so a value has an odd index: tests replace [1] to change the server, or
// erase two entries to drop an option. There are six words, so the first word a test adds is
// argument 7 in the errors.
const std::vector<std::string> kRequired = {"--server", "bnet.example:6200", "--account",
                                            "QuizBot",  "--channel",         "Trivia"};

TEST(HostOptionsTest, ReadsEveryOption) {
  std::vector<std::string> arguments = kRequired;
  // Mixes both ways to give a value, "--dir games" and "--plugin=lib/quizlark.so", with options
  // that take none.
  for (const char* more :
       {"--create", "--starter-files", "--dir", "games", "--plugin=lib/quizlark.so",
        "--password-file", "pw.txt", "--log", "bot.log", "--log-max-size", "8M",
        "--allow-core-dumps", "--quota-lines", "10", "--quota-time=4", "--quota-wrapline", "50"})
    arguments.push_back(more);
  headless::HostOptions options;
  std::string error;
  ASSERT_TRUE(Parse(arguments, &options, &error)) << error;
  EXPECT_EQ(options.serverHost, "bnet.example");
  EXPECT_EQ(options.serverPort, 6200);
  EXPECT_EQ(options.account, "QuizBot");
  EXPECT_EQ(options.channel, "Trivia");
  EXPECT_TRUE(options.create);
  EXPECT_TRUE(options.starterFiles);
  EXPECT_EQ(options.directory, "games");
  EXPECT_EQ(options.pluginPath, "lib/quizlark.so");
  EXPECT_EQ(options.passwordFile, "pw.txt");
  EXPECT_EQ(options.logFile, "bot.log");
  // 8M is 8 times 2 to the 20th, 8388608 bytes.
  EXPECT_EQ(options.logMaxBytes, 8u << 20);
  EXPECT_TRUE(options.allowCoreDumps);
  EXPECT_EQ(options.quota.lines, 10);
  EXPECT_EQ(options.quota.windowSeconds, 4);
  EXPECT_EQ(options.quota.wrapLength, 50);
}

TEST(HostOptionsTest, LogMaxSizeTakesBytesOrKOrMFrom64KTo1024M) {
  // The rows sit on both sides of each limit: 65536 bytes is 64K and passes, 65535 and 63k (64512)
  // do not; 1024M passes, 1025M does not. The long row of nines is more than 64 bits can hold,
  // even before the M multiplies it, and must be refused rather than wrap round to a size that
  // looks valid.
  struct Case {
    const char* size;
    uint64_t bytes;  // 0: refused
  } cases[] = {
      {"64K", 64 << 10},
      {"65536", 64 << 10},
      {"65535", 0},
      {"63k", 0},
      {"1024M", 1u << 30},
      {"1025M", 0},
      {"4m", 4u << 20},
      {"64KB", 0},
      {"-64K", 0},
      {"K", 0},
      {"99999999999999999999M", 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = kRequired;
    arguments.push_back(std::string("--log-max-size=") + c.size);
    headless::HostOptions options;
    std::string error;
    // Zero can stand for a refusal because the smallest size accepted is 65536.
    EXPECT_EQ(Parse(arguments, &options, &error), c.bytes != 0) << c.size;
    if (c.bytes)
      EXPECT_EQ(options.logMaxBytes, c.bytes) << c.size;
    else
      EXPECT_EQ(error,
                "--log-max-size takes a size from 64K to 1024M (bytes, or a number with K or M)")
          << c.size;
  }
  // Without the option the limit is 4M, set by the struct itself and not by the parser.
  headless::HostOptions defaults;
  EXPECT_EQ(defaults.logMaxBytes, 4u << 20);
}

TEST(HostOptionsTest, ServerTakesAPortOrTheDefault) {
  // Without a port the server gets 6112. An IPv6 address needs its brackets, as its own colons
  // would otherwise look like the one before a port, and they are gone from the host that comes
  // out. Port 65536 is one more than uint16_t holds and would turn into 0 if it were cut down, so
  // it must be refused, as 0 itself is.
  struct Case {
    std::string server;
    bool ok;
    std::string host;
    uint16_t port;
  } cases[] = {
      {"localhost", true, "localhost", 6112},
      {"10.0.0.1:7000", true, "10.0.0.1", 7000},
      {"[::1]:6113", true, "::1", 6113},
      {"[::1]", true, "::1", 6112},
      {"host:0", false, "", 0},
      {"host:65536", false, "", 0},
      {"host:port", false, "", 0},
      {":6112", false, "", 0},
  };
  for (const Case& c : cases) {
    headless::HostOptions options;
    std::string error;
    std::vector<std::string> arguments = kRequired;
    arguments[1] = c.server;
    EXPECT_EQ(Parse(arguments, &options, &error), c.ok) << c.server;
    // Refused rows end here; their host and port columns are only fillers.
    if (!c.ok) continue;
    EXPECT_EQ(options.serverHost, c.host);
    EXPECT_EQ(options.serverPort, c.port);
  }
}

// A password typed on the command line is refused, and no error repeats it.
TEST(HostOptionsTest, RefusesAPasswordOnTheCommandLineWithoutShowingIt) {
  const std::string secret = kSecret;
  // The secret comes as a value, after an equals sign, behind a misspelt option, as a stray word,
  // where a number belongs, and on an option that takes no value. The first entry spells out its
  // type because the loop cannot deduce one from bare braces.
  for (const std::vector<std::string>& extra : {std::vector<std::string>{"--password", secret},
                                                {"--password=" + secret},
                                                {"--pasword=" + secret},
                                                {secret},
                                                {"--quota-lines", secret},
                                                {"--create=" + secret}}) {
    std::vector<std::string> arguments = kRequired;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    headless::HostOptions options;
    std::string error;
    EXPECT_FALSE(Parse(arguments, &options, &error)) << extra[0];
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(error.find(secret), std::string::npos) << error;
  }
}

TEST(HostOptionsTest, NeedsServerAccountAndChannel) {
  // Steps over the name and value pairs, leaving out one pair each time: first the server, then
  // the account, then the channel.
  for (size_t left = 0; left < kRequired.size(); left += 2) {
    std::vector<std::string> arguments = kRequired;
    arguments.erase(arguments.begin() + long(left), arguments.begin() + long(left) + 2);
    headless::HostOptions options;
    std::string error;
    EXPECT_FALSE(Parse(arguments, &options, &error)) << kRequired[left];
  }
}

// Each refusal names the option or the place of the stray word, and what to do.
TEST(HostOptionsTest, NeverTakesAnOptionAsAValueAndNamesAStrayWordByItsPlace) {
  // A value may begin with one dash, and "./--create" gets a file name with two past the check. A
  // stray word is named by its place only: "Room" right after the required six is argument 7, and
  // since it follows an option's value, the error suggests quotes. After --create, which takes no
  // value, it is argument 8 and gets no such hint.
  struct Case {
    std::vector<std::string> extra;  // after the required options
    const char* error;               // empty: accepted
  } cases[] = {
      {{"--log", "--create"}, "--log needs a value, not the option --create"},
      {{"--dir", "--log=bot.log"}, "--dir needs a value, not the option --log"},
      {{"--log=--create"}, "--log needs a value that does not start with --"},
      {{"--quota-lines", "--create"}, "--quota-lines needs a value, not the option --create"},
      {{"--log"}, "--log needs a value"},
      {{"--log="}, "--log needs a value"},
      {{"--log=./--create"}, ""},
      {{"--log", "-bot.log"}, ""},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"Room"},
       "unexpected argument 7, the word after --channel Trivia: options start with --, and a "
       "value with a blank needs quotes (--channel \"Trivia ...\")"},
      {{"--create", "Room"}, "unexpected argument 8 (options start with --)"},
      {{"--"},
       "unexpected argument 7, the word after --channel Trivia: options start with --, "
       "and a value with a blank needs quotes (--channel \"Trivia ...\")"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = kRequired;
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    headless::HostOptions options;
    std::string error;
    EXPECT_EQ(Parse(arguments, &options, &error), !*c.error) << c.extra[0];
    // Compares the whole text, so an accepted row must also leave the error empty.
    EXPECT_EQ(error, c.error) << c.extra[0];
  }
  // Places count from 1, after the program's name. The account and channel are missing here too,
  // but the stray word is what gets reported.
  headless::HostOptions options;
  std::string error;
  EXPECT_FALSE(Parse({"Trivia", "--server", "h"}, &options, &error));
  EXPECT_EQ(error, "unexpected argument 1 (options start with --)");
}

}  // namespace
