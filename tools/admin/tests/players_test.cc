// players: the list as the plug-in ranks it, and every change written in
// the plug-in's exact format, atomically, with a copy of the old file.
#include <chrono>
#include <sstream>

#include "admin_fixture.h"
#include "exit_status.h"
#include "users_file.h"

namespace admintest {
namespace {

const char kUsers[] =
    "Ann 1 40 133000000000000000\r\n"
    "Bob 2 35 0\r\n"
    "cid 1 -5 10\r\n"
    "ANN 0 10 133100000000000000\r\n";

class PlayersTest : public AdminTest {
 protected:
  void SetUp() override {
    AdminTest::SetUp();
    WriteFile("triviausers.txt", kUsers);
  }

  static ToolRun Players(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"players", "triviausers.txt"};
    all.insert(all.end(), args.begin(), args.end());
    return RunAdmin(all);
  }
};

TEST_F(PlayersTest, ListsThePlayersByTheirRank) {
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
}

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
      {{"merge", "ann"},
       "ANN 1 50 133100000000000000\r\nBob 2 35 0\r\ncid 1 -5 10\r\n",
       "Merged 2 records of ann into ANN"},
      {{"remove", "Ann"}, "Bob 2 35 0\r\ncid 1 -5 10\r\n", "Removed Ann (2 records)"},
      {{"reset-scores"},
       "Ann 1 0 133000000000000000\r\nBob 2 0 0\r\ncid 1 0 10\r\nANN 0 0 133100000000000000\r\n",
       "Reset the scores of 4 records"},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    WriteFile("triviausers.txt", kUsers);
    remove("triviausers.txt.bak");
    const ToolRun run = Players(c.args);
    EXPECT_EQ(run.status, kExitOk) << run.err;
    EXPECT_EQ(run.out, c.said + " (previous file kept as triviausers.txt.bak)\n");
    EXPECT_EQ(ReadFile("triviausers.txt"), c.file);
    EXPECT_EQ(ReadFile("triviausers.txt.bak"), kUsers);
    EXPECT_FALSE(FileExists("triviausers.txt.new"));
  }
}

TEST_F(PlayersTest, RefusesBadRequestsAndLeavesTheFileAlone) {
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
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const ToolRun run = Players(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
  }
  for (const char* level : {"two", "-1", "2147483648", "", "1e3", "99999999999"}) {
    const ToolRun run = Players({"set-level", "Ann", level});
    EXPECT_EQ(run.status, kExitUsage) << level;
    EXPECT_EQ(run.err,
              std::string(
                  "quizlark-admin: the level must be a whole number from 0 to 2147483647, not '") +
                  level + "'\n");
  }
  EXPECT_EQ(Players({"set-level", "Ann", "2147483647"}).status, kExitOk);
  WriteFile("triviausers.txt", kUsers);
  remove("triviausers.txt.bak");

  const ToolRun single = Players({"merge", "Bob"});
  EXPECT_EQ(single.status, kExitOk);
  EXPECT_EQ(single.out, "Only one record of Bob: nothing to merge\n");
  EXPECT_EQ(ReadFile("triviausers.txt"), kUsers);
  EXPECT_FALSE(FileExists("triviausers.txt.bak"));
}

TEST_F(PlayersTest, SaysWhatIsWrongWithTheCommandLine) {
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
  EXPECT_FALSE(FileExists("nobody.txt"));
}

TEST_F(PlayersTest, NeverWritesOverAFileSavedAfterItWasRead) {
  std::ostringstream err;
  UsersFile file;
  ASSERT_TRUE(ReadUsersFile("triviausers.txt", &file, err));
  file.players[0].level = 2;
  // A host saves in between: same size, a later time.
  const std::string saved =
      "Ann 1 41 133000000000000000\r\nBob 2 35 0\r\ncid 1 -5 10\r\nANN 0 9 133100000000000000\r\n";
  WriteFile("triviausers.txt", saved);
  std::filesystem::last_write_time("triviausers.txt", file.modified + std::chrono::seconds(1));
  EXPECT_EQ(SaveUsersFile(file, err), SaveResult::kChanged);
  EXPECT_EQ(err.str(),
            "quizlark-admin: triviausers.txt changed after it was read (is the host running?); "
            "nothing written\n");
  EXPECT_EQ(ReadFile("triviausers.txt"), saved);
  EXPECT_FALSE(FileExists("triviausers.txt.new"));
  EXPECT_FALSE(FileExists("triviausers.txt.bak"));

  // Read again, the change goes through.
  ASSERT_TRUE(ReadUsersFile("triviausers.txt", &file, err));
  file.players[0].level = 2;
  EXPECT_EQ(SaveUsersFile(file, err), SaveResult::kSaved);
  EXPECT_EQ(ReadFile("triviausers.txt").substr(0, 29), "Ann 2 41 133000000000000000\r\n");
  EXPECT_EQ(ReadFile("triviausers.txt.bak"), saved);
}

TEST_F(PlayersTest, ReadsTheFileAsThePluginsLoaderDoes) {
  // Blank lines yield no player; a line of more than 127 characters is
  // scanned as two pieces; fields that are missing are 0.
  WriteFile("triviausers.txt",
            "\r\n   \r\nAnn 1 40 5\r\n" + std::string(130, 'x') + " 1 2 3\r\nBob\r\n");
  std::ostringstream err;
  UsersFile file;
  ASSERT_TRUE(ReadUsersFile("triviausers.txt", &file, err));
  std::vector<std::string> names;
  for (const PlayerLine& line : file.players) names.push_back(line.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Ann", "xxx", "Bob"}));
  EXPECT_EQ(file.players[1].score, 2u);
  EXPECT_EQ(file.players[2].level, 0u);
}

}  // namespace
}  // namespace admintest
