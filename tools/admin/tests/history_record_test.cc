// history record, and the players commands' own events: the history follows
// the users file one event per changed player, and a restored backup or an
// operator's change never reads as points won.
#include <gmock/gmock.h>

#include <regex>

#include "admin_fixture.h"
#include "exit_status.h"

namespace admintest {
namespace {

// The time of an event the tool times by its own clock, made fixed.
std::string Timeless(const std::string& lines) {
  // "gain" is left out on purpose of the kinds matched here: its time comes from the player's last
  // answer in the users file, so it is the same on every run and the tests compare it exactly.
  static const std::regex kNow("\"time\":\"[^\"]*\",\"kind\":\"(set|remove|reset|rename|merge)\"");
  // $1 puts the matched kind back. NOW stands without quotes, so it cannot be mistaken for a time
  // the tool wrote.
  return std::regex_replace(lines, kNow, "\"time\":NOW,\"kind\":\"$1\"");
}

// Returns what a command added, given the file's content from before it. This relies on the
// history only growing: substr throws std::out_of_range if the file has become shorter than
// before.
std::string Appended(const std::string& before) {
  return Timeless(ReadFile("quizlark-history.jsonl").substr(before.size()));
}

// Stops just ahead of the time, so that an expected line can go on with either NOW or a quoted
// time.
const char kPrefix[] = "{\"v\":1,\"time\":";

class HistoryRecordTest : public AdminTest {};

TEST_F(HistoryRecordTest, FollowsTheUsersFileOneEventPerChangedPlayer) {
  // The steps share one history and must run in this order, since each is judged against what the
  // earlier ones recorded. A gain needs an answer newer than those seen: ann goes from 10 to 16
  // with a newer time, which gives 6 points. In the last step the same rise from 10 to 16 is a
  // set, because that time was already seen in the third.
  const struct {
    const char* users;
    const char* out;
    // Gains stand in order of time, not of the file: Cid is listed first but answered ten seconds
    // after ann, so ann's event comes first. Times count units of 100 nanoseconds, so 200000000
    // more is 20 seconds, from 04:26:40 to 04:27:00.
    std::string appended;
  } steps[] = {
      {"Ann 1 10 133000000000000000\r\nBob 1 4 133000000010000000\r\n",
       "Began the history quizlark-history.jsonl with 2 score events\n",
       std::string(kPrefix) + "NOW,\"kind\":\"set\",\"player\":\"Ann\",\"score\":10,\"was\":0}\n" +
           kPrefix + "NOW,\"kind\":\"set\",\"player\":\"Bob\",\"score\":4,\"was\":0}\n"},
      {"Ann 1 10 133000000000000000\r\nBob 1 4 133000000010000000\r\n",
       "Nothing changed since the last record in quizlark-history.jsonl\n", ""},
      // Ann answered twice, Cid for the first time; ann's spelling is the winner's.
      {"Cid 1 1 133000000300000000\r\nann 1 16 133000000200000000\r\nBob 1 4 "
       "133000000010000000\r\n",
       "Recorded 2 score events in quizlark-history.jsonl\n",
       std::string(kPrefix) +
           "\"2022-06-18T04:27:00.000Z\",\"kind\":\"gain\",\"player\":\"ann\",\"points\":6,"
           "\"score\":16}\n" +
           kPrefix +
           "\"2022-06-18T04:27:10.000Z\",\"kind\":\"gain\",\"player\":\"Cid\",\"points\":1,"
           "\"score\":1}\n"},
      // The backup of the first step restored: Cid gone, Ann lower.
      {"Ann 1 10 133000000000000000\r\nBob 1 4 133000000010000000\r\n",
       "Recorded 2 score events in quizlark-history.jsonl\n",
       std::string(kPrefix) + "NOW,\"kind\":\"set\",\"player\":\"Ann\",\"score\":10,\"was\":16}\n" +
           kPrefix + "NOW,\"kind\":\"remove\",\"player\":\"Cid\",\"was\":1}\n"},
      // The newer file back again: no answer is newer than one the history saw.
      {"Cid 1 1 133000000300000000\r\nann 1 16 133000000200000000\r\nBob 1 4 "
       "133000000010000000\r\n",
       "Recorded 2 score events in quizlark-history.jsonl\n",
       std::string(kPrefix) + "NOW,\"kind\":\"set\",\"player\":\"Cid\",\"score\":1,\"was\":0}\n" +
           kPrefix + "NOW,\"kind\":\"set\",\"player\":\"ann\",\"score\":16,\"was\":10}\n"},
  };
  for (const auto& step : steps) {
    WriteFile("triviausers.txt", step.users);
    // Before the first step there is no history, and this has to come out empty for the two
    // expected lines to be the whole file.
    const std::string before = ReadFile("quizlark-history.jsonl");
    const ToolRun run = RunAdmin({"history", "record", "triviausers.txt"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, step.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Appended(before), step.appended) << step.users;
  }
}

TEST_F(HistoryRecordTest, PlayersCommandsLeaveTheirOwnEventsWhenTheHistoryExists) {
  const char* users = "Ann 1 10 133000000000000000\r\nBob 1 4 133000000010000000\r\n";
  WriteFile("triviausers.txt", users);
  ASSERT_EQ(RunAdmin({"players", "triviausers.txt", "rename", "Bob", "Rob"}).status, kExitOk);
  // A players command adds to a history but does not begin one.
  EXPECT_FALSE(FileExists("quizlark-history.jsonl"));
  // Undoes the rename, so that the history begins with Bob and not Rob.
  WriteFile("triviausers.txt", users);
  ASSERT_EQ(RunAdmin({"history", "record", "triviausers.txt"}).status, kExitOk);
  const struct {
    std::vector<std::string> command;
    // Null leaves the file as the previous command left it. The reset therefore finds the 13
    // points that the merge made of 10 and 3, and set-level, which adds no event, has not changed
    // them.
    const char* users;  // written first: what a host saved meanwhile
    // Names are matched ignoring case but recorded as the file spells them: "bob" renames "Bob",
    // and "ROB" removes "Rob". The removal first records the one point from 4 to 5, so its "was"
    // is 5.
    std::string appended;
  } steps[] = {
      {{"rename", "bob", "Rob"},
       nullptr,
       std::string(kPrefix) + "NOW,\"kind\":\"rename\",\"player\":\"Bob\",\"to\":\"Rob\"}\n"},
      // The change the history had not seen comes first.
      {{"remove", "ROB", "--yes"},
       "Ann 1 10 133000000000000000\r\nRob 1 5 133000000500000000\r\n",
       std::string(kPrefix) +
           "\"2022-06-18T04:27:30.000Z\",\"kind\":\"gain\",\"player\":\"Rob\",\"points\":1,"
           "\"score\":5}\n" +
           kPrefix + "NOW,\"kind\":\"remove\",\"player\":\"Rob\",\"was\":5}\n"},
      {{"merge", "ann", "--yes"},
       "Ann 1 10 133000000000000000\r\nANN 1 3 133000000000000000\r\n",
       std::string(kPrefix) + "NOW,\"kind\":\"merge\",\"player\":\"Ann\",\"score\":13}\n"},
      {{"set-level", "Ann", "2"}, nullptr, ""},
      {{"reset-scores", "--yes"},
       nullptr,
       std::string(kPrefix) + "NOW,\"kind\":\"reset\",\"player\":\"Ann\",\"was\":13}\n"},
  };
  for (const auto& step : steps) {
    if (step.users) WriteFile("triviausers.txt", step.users);
    const std::string before = ReadFile("quizlark-history.jsonl");
    std::vector<std::string> args = {"players", "triviausers.txt"};
    args.insert(args.end(), step.command.begin(), step.command.end());
    const ToolRun run = RunAdmin(args);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(Appended(before), step.appended) << step.command[0];
  }
  // Every change is in the history now.
  EXPECT_EQ(RunAdmin({"history", "record", "triviausers.txt"}).out,
            "Nothing changed since the last record in quizlark-history.jsonl\n");
}

TEST_F(HistoryRecordTest, SaysWhatItCannotReadOrWrite) {
  WriteFile("triviausers.txt", "Ann 1 10 133000000000000000\r\n");
  mkdir("folder", 0755);
  // Breaks off inside the kind and has no newline, as a write cut short leaves it.
  WriteFile("torn.jsonl", std::string(kPrefix) + "\"2022-06-18T04:26:40Z\",\"kind\":\"ga");
  // The two runs on torn.jsonl depend on each other. The first skips the torn line and adds its
  // event; the second must find that event, so it has to stand on a line of its own and not be
  // glued to the fragment. The fragment is then a complete line that is no event, hence the
  // different warning.
  const struct {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"history", "record", "missing.txt"},
       kExitFile,
       "",
       "quizlark-admin: cannot read missing.txt\n"},
      {{"history", "record", "triviausers.txt", "--history", "folder"},
       kExitFile,
       "",
       "quizlark-admin: cannot read folder: Is a directory\n"},
      {{"history", "record", "triviausers.txt", "--history", "torn.jsonl"},
       kExitOk,
       "Recorded 1 score event in torn.jsonl\n",
       "quizlark-admin: warning: torn.jsonl: the last line is torn (a write cut short); skipped\n"},
      {{"history", "record", "triviausers.txt", "--history", "torn.jsonl"},
       kExitOk,
       "Nothing changed since the last record in torn.jsonl\n",
       "quizlark-admin: warning: torn.jsonl: 1 line is not history events (the first is line 1); "
       "skipped\n"},
      {{"history", "record", "triviausers.txt", "--history"},
       kExitUsage,
       "",
       "quizlark-admin: --history takes a file name\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunAdmin(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_EQ(run.out, c.out) << c.args.back();
    EXPECT_EQ(run.err, c.err) << c.args.back();
  }
  // A word history does not know is a command line the tool cannot read.
  const ToolRun replay = RunAdmin({"history", "replay", "triviausers.txt"});
  EXPECT_EQ(replay.status, kExitUsage);
  // Only the line for this command is compared, which leaves the rest of the usage text free to
  // change.
  EXPECT_THAT(replay.err,
              ::testing::HasSubstr("quizlark-admin history record USERS [--history FILE]\n"));
}

}  // namespace
}  // namespace admintest
