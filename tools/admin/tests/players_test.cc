// players: the list as the plug-in ranks it, and every change written in
// the plug-in's exact format, atomically, with a copy of the old file.
#include <gmock/gmock.h>

#include <chrono>
#include <sstream>

#include "admin_fixture.h"
#include "common/folder_holder.h"
#include "exit_status.h"
#include "players_command.h"
#include "users_file.h"

namespace admintest {
namespace {

using ::testing::HasSubstr;

// Each record is a name, a level, a score and the time of the last answer, ended by CR LF. Ann and
// ANN differ only in case, and cid has a negative score, so one short file reaches both the
// matching without case and the unsigned ranking. Expected texts further down are built on these
// bytes and change with them.
const char kUsers[] =
    "Ann 1 40 133000000000000000\r\n"
    "Bob 2 35 0\r\n"
    "cid 1 -5 10\r\n"
    "ANN 0 10 133100000000000000\r\n";

// What the plug-in reads differently in kUsers, none of it changed by a
// rewrite.
const char kUsersFindings[] =
    "line 3: score -5 is read as 4294967291: ranked above every score that is not negative\n"
    "line 4: name \"ANN\" is \"Ann\" of line 1 ignoring case: the plug-in takes them as one "
    "player\n";

class PlayersTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    // Tests that need other content overwrite this file, and loops that change it write it again
    // on each pass.
    WriteFile("triviausers.txt", kUsers);
  }

  // Puts the command and file names in front, so a test gives only what follows them, such as
  // {"set-level", "ann", "2"}. Tests that need another file or path call RunAdmin themselves.
  static ToolRun Players(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"players", "triviausers.txt"};
    all.insert(all.end(), args.begin(), args.end());
    return RunAdmin(all);
  }
};

TEST_F(PlayersTest, ListsThePlayersByTheirRank) {
  // Times count steps of 100 nanoseconds from 1601: 133000000000000000 is 13300000000 seconds,
  // which is 2022-06-18 04:26:40. A time of 10 is one microsecond and shows as the first second of
  // 1601, while 0 is shown as never.
  const ToolRun run = Players({"list"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  // A score written with a minus sign is a huge unsigned score: first.
  EXPECT_EQ(run.out,
            "rank  name   level       score  last answer\n"
            "#1    cid        1          -5  1601-01-01 00:00:00 UTC\n"
            "#2    Ann        1          40  2022-06-18 04:26:40 UTC\n"
            "#3    Bob        2          35  never\n"
            "#4    ANN        0          10  2022-10-11 22:13:20 UTC\n"
            "4 records\n");
  // Findings go to the error stream and leave the status at kExitOk, so the table on the output
  // stays free of them.
  EXPECT_EQ(run.err, kUsersFindings);
}

// The message in said stops before the note about the backup, which is the same for all cases and
// is added in the loop.
struct ChangeCase {
  std::vector<std::string> args;
  std::string file;  // as written
  std::string said;
};

TEST_F(PlayersTest, WritesEachChangeInThePluginsFormatAndKeepsTheOldFile) {
  const ChangeCase cases[] = {
      {{"set-level", "ann", "2"},
       "Ann 2 40 133000000000000000\r\nBob 2 35 0\r\ncid 1 -5 10\r\nANN 2 10 "
       "133100000000000000\r\n",
       "Set the level of ann to 2 (2 records)"},
      {{"set-level", "Bob", "0"},
       "Ann 1 40 133000000000000000\r\nBob 0 35 0\r\ncid 1 -5 10\r\nANN 0 10 "
       "133100000000000000\r\n",
       "Set the level of Bob to 0 (1 record)"},
      {{"rename", "BOB", "Robert"},
       "Ann 1 40 133000000000000000\r\nRobert 2 35 0\r\ncid 1 -5 10\r\nANN 0 10 "
       "133100000000000000\r\n",
       "Renamed BOB to Robert (1 record)"},
      {{"rename", "ann", "Anna"},
       "Anna 1 40 133000000000000000\r\nBob 2 35 0\r\ncid 1 -5 10\r\nAnna 0 10 "
       "133100000000000000\r\n",
       "Renamed ann to Anna (2 records)"},
      // The spelling of the record that answered last, where the first stood.
      {{"merge", "ann", "--yes"},
       "ANN 1 50 133100000000000000\r\nBob 2 35 0\r\ncid 1 -5 10\r\n",
       "Merged 2 records of ann into ANN"},
      {{"remove", "Ann", "--yes"}, "Bob 2 35 0\r\ncid 1 -5 10\r\n", "Removed Ann (2 records)"},
      {{"reset-scores", "--yes"},
       "Ann 1 0 133000000000000000\r\nBob 2 0 0\r\ncid 1 0 10\r\nANN 0 0 133100000000000000\r\n",
       "Reset the scores of 4 records"},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    WriteFile("triviausers.txt", kUsers);
    // A copy left by the case before would also equal kUsers and would satisfy the backup check
    // even if this run made none. On the first pass there is nothing to remove, and the result is
    // ignored.
    remove("triviausers.txt.bak.1");
    const ToolRun run = Players(c.args);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, c.said + " (previous file kept as triviausers.txt.bak.1)\n");
    // The lines the plug-in reads differently are shown, and kept as they are.
    EXPECT_EQ(run.err, kUsersFindings);
    EXPECT_EQ(ReadFile("triviausers.txt"), c.file);
    EXPECT_EQ(ReadFile("triviausers.txt.bak.1"), kUsers);
    // The new content has to end up under the file's own name, with no .new file left beside it.
    EXPECT_FALSE(FileExists("triviausers.txt.new"));
  }
}

TEST_F(PlayersTest, RefusesBadRequestsAndLeavesTheFileAlone) {
  // The remove and merge of Dan lack --yes and still end in kExitPlayer, so the name is looked up
  // before any confirmation. Renaming Bob to ann is refused with the spelling in the file, Ann.
  // The 64 letters are one more than a name may have.
  const struct {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"set-level", "Dan", "2"},
       kExitPlayer,
       "quizlark-admin: no player named 'Dan' in triviausers.txt\n"},
      {{"remove", "Dan"},
       kExitPlayer,
       "quizlark-admin: no player named 'Dan' in triviausers.txt\n"},
      {{"merge", "Dan"}, kExitPlayer, "quizlark-admin: no player named 'Dan' in triviausers.txt\n"},
      {{"rename", "Dan", "Eve"},
       kExitPlayer,
       "quizlark-admin: no player named 'Dan' in triviausers.txt\n"},
      {{"rename", "Bob", "ann"},
       kExitPlayer,
       "quizlark-admin: a player named 'Ann' already exists; rename that one first or remove it\n"},
      {{"rename", "Bob", "Two Words"},
       kExitUsage,
       "quizlark-admin: 'Two Words' cannot be a player name (1 to 63 characters, no blanks or "
       "control "
       "characters)\n"},
      {{"rename", "Bob", std::string(64, 'b')},
       kExitUsage,
       "quizlark-admin: '" + std::string(64, 'b') +
           "' cannot be a player name (1 to 63 characters, no blanks or control characters)\n"},
  };
  for (const auto& c : cases) {
    // Each case here has at least two arguments; a command of one word would need the size check
    // used in the test above.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const ToolRun run = Players(c.args);
    EXPECT_EQ(run.status, c.status);
    // What the plug-in reads differently comes first, as the file is read.
    EXPECT_EQ(run.err, kUsersFindings + c.err);
  }
  // 2147483648 is one past the range, and 1e3 must fail as a whole rather than pass as 1. The
  // findings stand before the error, so the level is judged after the file is read.
  for (const char* level : {"two", "-1", "2147483648", "", "1e3", "99999999999"}) {
    const ToolRun run = Players({"set-level", "Ann", level});
    EXPECT_EQ(run.status, kExitUsage) << level;
    EXPECT_EQ(
        run.err,
        kUsersFindings +
            std::string(
                "quizlark-admin: the level must be a whole number from 0 to 2147483647, not '") +
            level + "'\n");
  }
  // The upper bound itself is accepted. This run rewrites the file and leaves a backup, so both
  // are reset before the merge below, which expects the old text and no copy.
  EXPECT_EQ(Players({"set-level", "Ann", "2147483647"}).status, kExitOk);
  WriteFile("triviausers.txt", kUsers);
  remove("triviausers.txt.bak.1");

  // With a single record there is nothing to confirm, so the command succeeds without --yes and
  // writes neither the file nor a backup.
  const ToolRun single = Players({"merge", "Bob"});
  EXPECT_EQ(single.status, kExitOk);
  EXPECT_EQ(single.out, "Only one record of Bob: nothing to merge\n");
  EXPECT_EQ(ReadFile("triviausers.txt"), kUsers);
  EXPECT_FALSE(FileExists("triviausers.txt.bak.1"));
}

TEST_F(PlayersTest, SaysWhatIsWrongWithTheCommandLine) {
  // The file has findings, yet none are printed here: the command word is refused before they are
  // reported. The same holds for the missing argument below.
  EXPECT_EQ(
      Players({"promote", "Ann"}).err,
      "quizlark-admin: unknown players command 'promote' (list, set-level, rename, merge, remove, "
      "reset-scores)\n");
  const ToolRun missing = Players({"set-level", "Ann"});
  EXPECT_EQ(missing.status, kExitUsage);
  EXPECT_EQ(missing.err, "usage: quizlark-admin players FILE set-level NAME LEVEL\n");
  const ToolRun noFile = RunAdmin({"players", "nobody.txt", "list"});
  EXPECT_EQ(noFile.status, kExitFile);
  EXPECT_EQ(noFile.err, "quizlark-admin: cannot open nobody.txt: No such file or directory\n");
  // A failed open must not create the file.
  EXPECT_FALSE(FileExists("nobody.txt"));
}

// Calls the reading and saving functions directly, because the host's save has to fall between the
// two.
TEST_F(PlayersTest, NeverWritesOverAFileSavedAfterItWasRead) {
  std::ostringstream err;
  UsersFile file;
  // The text in err is compared whole below, so this read must add nothing to it; with null as the
  // third argument the findings do not appear there.
  ASSERT_TRUE(ReadUsersFile("triviausers.txt", &file, nullptr, err));
  file.players[0].level = 2;
  // A host saves in between: same size, a later time.
  const std::string saved =
      "Ann 1 41 133000000000000000\r\nBob 2 35 0\r\ncid 1 -5 10\r\nANN 0 9 133100000000000000\r\n";
  WriteFile("triviausers.txt", saved);
  // The time is set by hand from the one the read stored, since two writes close together could
  // otherwise carry the same time.
  std::filesystem::last_write_time("triviausers.txt", file.modified + std::chrono::seconds(1));
  EXPECT_EQ(SaveUsersFile(file, kDefaultBackups, err), SaveResult::kChanged);
  EXPECT_EQ(err.str(),
            "quizlark-admin: triviausers.txt changed after it was read (is the host running?); "
            "nothing written\n");
  EXPECT_EQ(ReadFile("triviausers.txt"), saved);
  EXPECT_FALSE(FileExists("triviausers.txt.new"));
  EXPECT_FALSE(FileExists("triviausers.txt.bak.1"));

  // Read again, the change goes through.
  ASSERT_TRUE(ReadUsersFile("triviausers.txt", &file, nullptr, err));
  // The second read replaced the records as well as the stored time, so the edit has to be made
  // again.
  file.players[0].level = 2;
  EXPECT_EQ(SaveUsersFile(file, kDefaultBackups, err), SaveResult::kSaved);
  // The first line is 29 characters with its CR LF. Its 41 shows that the host's score survived
  // beside the new level.
  EXPECT_EQ(ReadFile("triviausers.txt").substr(0, 29), "Ann 2 41 133000000000000000\r\n");
  EXPECT_EQ(ReadFile("triviausers.txt.bak.1"), saved);
}

TEST_F(PlayersTest, ReadsTheFileAsThePluginsLoaderDoes) {
  // Blank lines yield no player; a line of more than 127 characters is
  // scanned as two pieces; fields that are missing are 0.
  WriteFile("triviausers.txt",
            "\r\n   \r\nAnn 1 40 5\r\n" + std::string(130, 'x') + " 1 2 3\r\nBob\r\n");
  std::ostringstream err;
  UsersFile file;
  ASSERT_TRUE(ReadUsersFile("triviausers.txt", &file, nullptr, err));
  std::vector<std::string> names;
  for (const data::PlayerLine& line : file.players) names.push_back(line.name);
  // The 130 letters break after 127. The first piece is a name longer than 63 characters and
  // yields no player; the second is "xxx 1 2 3", with level 1 and score 2.
  EXPECT_EQ(names, (std::vector<std::string>{"Ann", "xxx", "Bob"}));
  EXPECT_EQ(file.players[1].score, 2u);
  EXPECT_EQ(file.players[2].level, 0u);
}

TEST_F(PlayersTest, KeepsAHistoryOfBackups) {
  // Scores reset, then a level set: the scores are still in a backup.
  ASSERT_EQ(Players({"reset-scores", "--yes"}).status, kExitOk);
  const std::string reset = ReadFile("triviausers.txt");
  ASSERT_EQ(Players({"set-level", "Bob", "1"}).status, kExitOk);
  // The second change moves the first copy from .bak.1 to .bak.2 before it stores its own.
  EXPECT_EQ(ReadFile("triviausers.txt.bak.1"), reset);
  EXPECT_EQ(ReadFile("triviausers.txt.bak.2"), kUsers);

  // At most as many as asked for, the newest first.
  std::vector<std::string> versions = {ReadFile("triviausers.txt")};
  // The current file stays at the front, so versions[n] is what .bak.n should hold. After the loop
  // the file has level 7, .bak.1 level 6 and .bak.5 level 2; the older copies have dropped out.
  for (const char* level : {"2", "3", "4", "5", "6", "7"}) {
    ASSERT_EQ(Players({"set-level", "Bob", level}).status, kExitOk);
    versions.insert(versions.begin(), ReadFile("triviausers.txt"));
  }
  for (int number = 1; number <= 5; ++number)
    EXPECT_EQ(ReadFile("triviausers.txt.bak." + std::to_string(number)), versions[size_t(number)])
        << number;
  EXPECT_FALSE(FileExists("triviausers.txt.bak.6"));

  // Only two copies take part: level 7 goes to .bak.1, level 6 to .bak.2, and level 5 is lost.
  // .bak.3 still holds level 4.
  const ToolRun two = Players({"set-level", "Bob", "8", "--backups", "2"});
  EXPECT_EQ(two.status, kExitOk);
  EXPECT_EQ(ReadFile("triviausers.txt.bak.1"), versions[0]);
  EXPECT_EQ(ReadFile("triviausers.txt.bak.2"), versions[1]);
  EXPECT_EQ(ReadFile("triviausers.txt.bak.3"), versions[3]);  // beyond the count: left alone
  // An empty file leaves the copies as they are.
  WriteFile("empty.txt", "");
  const ToolRun empty = RunAdmin({"players", "empty.txt", "reset-scores", "--yes"});
  EXPECT_EQ(empty.out, "Reset the scores of 0 records\n");
  EXPECT_FALSE(FileExists("empty.txt.bak.1"));

  // One value on each side of the range, and one that is no number.
  for (const char* count : {"0", "100", "x"}) {
    const ToolRun bad = Players({"set-level", "Bob", "9", "--backups", count});
    EXPECT_EQ(bad.status, kExitUsage) << count;
    EXPECT_EQ(bad.err, "quizlark-admin: --backups takes a count from 1 to 99\n");
  }
}

TEST_F(PlayersTest, AsksBeforeWhatOnlyABackupUndoes) {
  // Not on a terminal: --yes or nothing.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"reset-scores"}, {"remove", "Bob"}, {"merge", "ann"}}) {
    SCOPED_TRACE(args[0]);
    const ToolRun run = Players(args);
    EXPECT_EQ(run.status, kExitFindings);
    // Other text comes before this on the error stream, so only the end is compared.
    EXPECT_THAT(run.err, ::testing::EndsWith(" Add --yes to do it; nothing written\n"));
    EXPECT_EQ(ReadFile("triviausers.txt"), kUsers);
    EXPECT_FALSE(FileExists("triviausers.txt.bak.1"));
  }
  // On a terminal: the answer decides.
  const struct {
    // A bare line end and the end of input both count as no.
    const char* answer;
    bool done;
  } answers[] = {{"y\n", true}, {"yes\n", true}, {"n\n", false}, {"\n", false}, {"", false}};
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.answer);
    WriteFile("triviausers.txt", kUsers);
    std::istringstream in(answer.answer);
    std::ostringstream out, err;
    // The direct call supplies its own input and passes true for a terminal. The word "players" is
    // not among the arguments at this level.
    const int status =
        ManagePlayers({"triviausers.txt", "reset-scores"}, Options(), in, true, out, err);
    EXPECT_EQ(status, answer.done ? kExitOk : kExitFindings);
    EXPECT_THAT(err.str(), HasSubstr("Reset the scores of 4 records in triviausers.txt? [y/N] "));
    // The file must differ from kUsers exactly when the answer was yes.
    EXPECT_EQ(ReadFile("triviausers.txt") == kUsers, !answer.done);
  }
}

// Lines the plug-in reads differently: a change shows them and refuses to
// rewrite them unless forced, and then writes them as the plug-in reads them.
TEST_F(PlayersTest, RefusesToRewriteLinesThePluginReadsDifferently) {
  using namespace std::string_literals;
  // Unlike the findings of kUsers, these lines would not survive a rewrite. 99999999999 less 23
  // times 4294967296 gives 1215752191. The s suffix keeps the characters after the NUL, where a
  // plain literal would end. An empty written means the line disappears.
  const struct {
    std::string line;
    std::string finding;
    std::string written;  // with --force
  } cases[] = {
      {"BigLvl 99999999999 3 0", "level 99999999999 is out of range: read as 1215752191",
       "BigLvl 1215752191 3 0"},
      {"bad line here",
       "no level, score or time of the last answer: read as 0\nline 2: \"line here\" is ignored",
       "bad 0 0 0"},
      {"Nu\0ll 1 2 3"s,
       "NUL byte at character 3: the plug-in reads the line only up to it\nline 2: no level, "
       "score or time of the last answer: read as 0",
       "Nu 0 0 0"},
      {std::string(64, 'n') + " 1 2 3", "name of 64 characters (at most 63): line skipped", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string users = "Bob 1 5 0\r\n" + c.line + "\r\n";
    WriteFile("triviausers.txt", users);
    remove("triviausers.txt.bak.1");
    const ToolRun refused = Players({"set-level", "Bob", "2"});
    EXPECT_EQ(refused.status, kExitFindings);
    EXPECT_EQ(refused.err,
              "line 2: " + c.finding +
                  "\nquizlark-admin: writing triviausers.txt would change or drop lines as "
                  "listed above (check-users lists them); nothing written (--force writes them "
                  "as the plug-in reads them)\n");
    EXPECT_EQ(ReadFile("triviausers.txt"), users);
    EXPECT_FALSE(FileExists("triviausers.txt.bak.1"));

    const ToolRun forced = Players({"set-level", "Bob", "2", "--force"});
    EXPECT_EQ(forced.status, kExitOk);
    EXPECT_EQ(ReadFile("triviausers.txt"),
              "Bob 2 5 0\r\n" + (c.written.empty() ? "" : c.written + "\r\n"));
    // The backup keeps the old bytes, so what --force altered or dropped can still be found there.
    EXPECT_EQ(ReadFile("triviausers.txt.bak.1"), users);
  }
}

// A bot on the folder saves its own memory over the file after every
// correct answer: a change is refused while one holds the folder, by any
// path to it, and goes through once it is gone or when forced.
TEST_F(PlayersTest, RefusesToChangeTheFileWhileABotHoldsItsFolder) {
  // The link gives the same folder a second path, which must not get around the lock.
  ASSERT_EQ(symlink(directory_.path().c_str(), "alias"), 0);
  FolderHolder bot(directory_.path());
  ASSERT_TRUE(bot.took());
  // The commands that ask for confirmation carry --yes, so a refusal can only come from the held
  // folder.
  const std::vector<std::string> changes[] = {
      {"triviausers.txt", "set-level", "Bob", "1"},
      {"./triviausers.txt", "rename", "Bob", "Robert"},
      {directory_.path() + "/triviausers.txt", "merge", "ann", "--yes"},
      {"alias/triviausers.txt", "remove", "Bob", "--yes"},
      {"triviausers.txt", "reset-scores", "--yes"},
  };
  for (const auto& args : changes) {
    SCOPED_TRACE(args[0] + " " + args[1]);
    std::vector<std::string> all = {"players"};
    all.insert(all.end(), args.begin(), args.end());
    const ToolRun run = RunAdmin(all);
    EXPECT_EQ(run.status, kExitBotRunning);
    // The message repeats the path as it was typed. No findings precede it, so the refusal comes
    // before they are reported.
    EXPECT_EQ(run.err, "quizlark-admin: a bot (process " + std::to_string(bot.pid()) +
                           ") is running on " + args[0] +
                           ": its next save would undo this change; stop it first (--force "
                           "changes it anyway)\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFile("triviausers.txt"), kUsers);
    EXPECT_FALSE(FileExists("triviausers.txt.bak.1"));
  }
  // Looking changes nothing, and is not refused.
  EXPECT_EQ(Players({"list"}).status, kExitOk);
  const ToolRun forced = Players({"set-level", "Bob", "1", "--force"});
  EXPECT_EQ(forced.status, kExitOk) << forced.err;
  EXPECT_THAT(ReadFile("triviausers.txt"), HasSubstr("\r\nBob 1 35 0\r\n"));

  // A killed bot leaves the folder free at once.
  bot.Kill();
  // This succeeds without --force, which shows that the lock went with the process.
  const ToolRun after = Players({"set-level", "Bob", "2"});
  EXPECT_EQ(after.status, kExitOk) << after.err;
  EXPECT_THAT(ReadFile("triviausers.txt"), HasSubstr("\r\nBob 2 35 0\r\n"));
}

// Answers the tool's question, noting whether a bot could have taken the
// folder while it waited.
class LockProbe : public std::streambuf {
 public:
  // Starts as kLocked, so the test fails if the tool never asks: it expects kHeldElsewhere.
  data::FolderLockResult seen = data::FolderLockResult::kLocked;
  uint32_t holder = 0;

 protected:
  // The stream calls this when it has no characters left. The first call tries the lock while the
  // tool waits for its answer, then supplies "y" and a line end. Later calls report the end of
  // input, so the lock is tried only once.
  int_type underflow() override {
    if (answered_) return traits_type::eof();
    data::FolderLock lock;
    seen = data::LockFolder("", &lock);
    holder = lock.holderProcess;
    // Released whatever the result, so that a lock the probe did get is not kept.
    data::ReleaseFolder(&lock);
    answered_ = true;
    // The read position stays on the first character, because underflow returns it without
    // consuming it.
    setg(answer_, answer_, answer_ + 2);
    return traits_type::to_int_type(answer_[0]);
  }

 private:
  char answer_[2] = {'y', '\n'};
  bool answered_ = false;
};

TEST_F(PlayersTest, HoldsTheFolderForTheChangeAndLetsItGoAfter) {
  LockProbe probe;
  std::istream in(&probe);
  std::ostringstream out, err;
  EXPECT_EQ(ManagePlayers({"triviausers.txt", "reset-scores"}, Options(), in, true, out, err),
            kExitOk);
  EXPECT_EQ(probe.seen, data::FolderLockResult::kHeldElsewhere);
  // ManagePlayers runs in this process, so the holder is the test's own process: the lock turns
  // away a second taker even there.
  EXPECT_EQ(probe.holder, uint32_t(getpid()));
  data::FolderLock lock;
  // A lock kept past the return would give kHeldElsewhere here, as it did for the probe.
  EXPECT_EQ(data::LockFolder("", &lock), data::FolderLockResult::kLocked);
  data::ReleaseFolder(&lock);
}

}  // namespace
}  // namespace admintest
