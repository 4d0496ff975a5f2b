// leaderboard: the ranks and the profile's top-ten text as the plug-in
// computes them, published as JSON and as a self-contained page.
#include "leaderboard.h"

#include <sstream>

#include "admin_fixture.h"
#include "exit_status.h"
#include "users_file.h"

namespace admintest {
namespace {

// Ranks player records and checks each form the board is shown in: top-ten text, JSON, HTML page
// and terminal table. Lines writes its text to triviausers.txt and reads it back with
// ReadUsersFile, so MakeBoard gets records parsed as they would be from a real file, and BoardJson
// and BoardHtml work from the Board it returns. The later tests run the whole command through
// RunAdmin and look at statuses, messages and the files left behind. Each call of Lines replaces
// triviausers.txt, so a test that also runs the command must keep the two contents in step.
std::vector<data::PlayerLine> Lines(const std::string& content) {
  WriteFile("triviausers.txt", content);
  std::ostringstream err;
  UsersFile file;
  EXPECT_TRUE(ReadUsersFile("triviausers.txt", &file, nullptr, err));
  return file.players;
}

class LeaderboardTest : public AdminTest {};

TEST_F(LeaderboardTest, RanksTiesAsThePluginListsThem) {
  // The plug-in holds the file reversed, so within a rank the later line
  // comes first.
  const Board board =
      MakeBoard(Lines("Ann 1 10 0\r\nBob 2 10 133000000000000000\r\nCid 1 5 0\r\nDan 1 0 0\r\n"));
  // Equal scores share a rank and the next rank counts the players above it: Bob and Ann are both
  // #1, so Cid is #3.
  EXPECT_EQ(board.topTen, "#1: Bob (10)\r\n#1: Ann (10)\r\n#3: Cid (5)\r\n#4: Dan (0)\r\n");
  // Times count 100-nanosecond steps from the start of 1601 in UTC. 133000000000000000 is
  // 13300000000 seconds, which falls on 2022-06-18 at 04:26:40. A zero means no answer yet and
  // becomes null.
  EXPECT_EQ(
      BoardJson(board),
      "{\n"
      "  \"players\": [\n"
      "    {\"rank\": 1, \"name\": \"Bob\", \"level\": 2, \"score\": 10, \"lastAnswer\": "
      "\"2022-06-18T04:26:40Z\"},\n"
      "    {\"rank\": 1, \"name\": \"Ann\", \"level\": 1, \"score\": 10, \"lastAnswer\": null},\n"
      "    {\"rank\": 3, \"name\": \"Cid\", \"level\": 1, \"score\": 5, \"lastAnswer\": null},\n"
      "    {\"rank\": 4, \"name\": \"Dan\", \"level\": 1, \"score\": 0, \"lastAnswer\": null}\n"
      "  ],\n"
      "  \"topTen\": \"#1: Bob (10)\\r\\n#1: Ann (10)\\r\\n#3: Cid (5)\\r\\n#4: Dan (0)\\r\\n\"\n"
      "}\n");
  // With no players the list closes on its own line and topTen is an empty string, not null.
  EXPECT_EQ(BoardJson(MakeBoard({})), "{\n  \"players\": [],\n  \"topTen\": \"\"\n}\n");
}

TEST_F(LeaderboardTest, WritesATimeNoCalendarDateHoldsAsNull) {
  // Ann's time is the last step of the year 9999 and Bob's, one step later, would need a
  // five-digit year. Ann's fraction is cut off, since rounding up would carry her over the same
  // edge. Cid has the largest unsigned 64-bit value, which must not wrap round to an early date.
  const std::string json = BoardJson(
      MakeBoard(Lines("Ann 1 3 2650467743999999999\r\nBob 1 2 2650467744000000000\r\nCid 1 1 "
                      "18446744073709551615\r\n")));
  EXPECT_NE(json.find("\"name\": \"Ann\", \"level\": 1, \"score\": 3, \"lastAnswer\": "
                      "\"9999-12-31T23:59:59Z\"}"),
            std::string::npos);
  EXPECT_NE(json.find("\"name\": \"Bob\", \"level\": 1, \"score\": 2, \"lastAnswer\": null}"),
            std::string::npos);
  EXPECT_NE(json.find("\"name\": \"Cid\", \"level\": 1, \"score\": 1, \"lastAnswer\": null}"),
            std::string::npos);
}

TEST_F(LeaderboardTest, ProfileListsRanksOneToTenWithinItsBound) {
  std::string users;
  // Scores run from 100 down to 89, so P10 with 90 and P11 with 89 are the two left out.
  for (int player = 0; player < 12; ++player)
    users += "P" + std::to_string(player) + " 1 " + std::to_string(100 - player) + " 0\r\n";
  EXPECT_EQ(MakeBoard(Lines(users)).topTen,
            "#1: P0 (100)\r\n#2: P1 (99)\r\n#3: P2 (98)\r\n#4: P3 (97)\r\n#5: P4 (96)\r\n"
            "#6: P5 (95)\r\n#7: P6 (94)\r\n#8: P7 (93)\r\n#9: P8 (92)\r\n#10: P9 (91)\r\n");

  // Thirty players tied with long names: whole entries only, up to 511 characters.
  users.clear();
  // All thirty have 7 points and share rank 1, so a limit by rank cuts nobody off and only the
  // length limit does.
  for (int player = 0; player < 30; ++player)
    users += std::string(60, 'a' + player % 26) + std::to_string(player) + " 1 7 0\r\n";
  const std::string topTen = MakeBoard(Lines(users)).topTen;
  // The last line comes first among ties, so the list opens with player 29, whose letter is 'd'
  // because 29 % 26 is 3.
  const std::string entry = "#1: " + std::string(60, 'a' + 29 % 26) + "29 (7)\r\n";
  // An entry is 72 characters: 4 for "#1: ", 62 for the name, 6 for the score and line end. Seven
  // make 504; an eighth would reach 576, past 511. The seven listed are players 29 to 23, whose
  // numbers all have two digits, so their entries are equally long.
  EXPECT_EQ(topTen.size(), 7 * entry.size());
  EXPECT_EQ(topTen.substr(0, entry.size()), entry);
}

TEST_F(LeaderboardTest, PageShowsNamesAsTextNeverAsMarkup) {
  const std::string page = BoardHtml(MakeBoard(Lines("<i>Eve</i> 1 9 0\r\nJos\xE9 2 3 0\r\n")));
  EXPECT_NE(page.find("<td class=\"name\">&lt;i&gt;Eve&lt;/i&gt;</td>"), std::string::npos);
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  // The single byte E9 is not valid UTF-8 here and is read as Windows-1252, giving character 233.
  // The moderator badge comes from level 2.
  EXPECT_NE(page.find("Jos&#233;<span class=\"moderator\">moderator</span>"), std::string::npos);
  // The top-ten text puts the names on the page a second time, so it needs its own escaping.
  EXPECT_NE(
      page.find(
          "<pre class=\"top-ten\">#1: &lt;i&gt;Eve&lt;/i&gt; (9)\r\n#2: Jos&#233; (3)\r\n</pre>"),
      std::string::npos);
  // Self-contained: nothing is fetched.
  EXPECT_EQ(page.find("src="), std::string::npos);
  EXPECT_EQ(page.find("href="), std::string::npos);
  EXPECT_EQ(page.find("url("), std::string::npos);
}

TEST_F(LeaderboardTest, WritesTheFilesItIsAskedFor) {
  WriteFile("triviausers.txt", "Ann 1 10 0\r\n");
  const ToolRun run =
      RunAdmin({"leaderboard", "triviausers.txt", "--json", "board.json", "--html", "board.html"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  // The page is reported before the JSON document, although the command line names them the other
  // way round.
  EXPECT_EQ(run.out, "Wrote board.html\nWrote board.json\n");
  // Lines rewrites triviausers.txt with the same record, so the failure cases below still find the
  // file they name.
  EXPECT_EQ(ReadFile("board.json"), BoardJson(MakeBoard(Lines("Ann 1 10 0\r\n"))));
  EXPECT_EQ(ReadFile("board.html").substr(0, 15), "<!DOCTYPE html>");

  const struct {
    std::vector<std::string> args;
    int status;
    // Left empty where only the status is checked.
    std::string err;
  } failures[] = {
      {{"leaderboard", "triviausers.txt", "--pdf", "x"},
       kExitUsage,
       "quizlark-admin: unknown option '--pdf'\n"
       "usage: quizlark-admin leaderboard FILE [--html OUT] [--json OUT] [--history FILE [--tz "
       "ZONE] "
       "[--at TIME]]\n"},
      {{"leaderboard", "triviausers.txt", "--html"}, kExitUsage, ""},
      {{"leaderboard", "missing.txt", "--html", "x.html"},
       kExitFile,
       "quizlark-admin: cannot open missing.txt: No such file or directory\n"},
      {{"leaderboard", "triviausers.txt", "--html", "no/such/folder/x.html"},
       kExitFile,
       "quizlark-admin: cannot write no/such/folder/x.html.new: No such file or directory\n"},
  };
  // The last case names x.html.new in its message: output is first written under that name, so a
  // folder that does not exist shows up there.
  for (const auto& failure : failures) {
    const ToolRun failed = RunAdmin(failure.args);
    EXPECT_EQ(failed.status, failure.status) << failure.args[2];
    if (!failure.err.empty()) {
      EXPECT_EQ(failed.err, failure.err);
    }
  }
}

// With no output named, the board goes to the terminal as players list
// shows it: names through the escape filter, so that a C1 control or a
// bidirectional override in a name is seen and never acted on.
TEST_F(LeaderboardTest, PrintsTheBoardOnTheTerminalWithNoOutputNamed) {
  // The literal is split after \x9B because the digit 2 would otherwise join the escape. Ev has
  // the control as UTF-8 and it is shown as \x9b. In Jos the same byte stands alone, is read as
  // Windows-1252 and becomes a printable quotation mark.
  WriteFile("triviausers.txt",
            "Ann 1 10 0\r\nEv\xC2\x9B"
            "2Jil 1 5 0\r\nRi\xE2\x80\xAEght 2 3 0\r\nJos\x9B 1 1 0\r\n");
  const ToolRun run = RunAdmin({"leaderboard", "triviausers.txt"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.out,
            "rank  name          level       score  last answer\n"
            "#1    Ann               1          10  never\n"
            "#2    Ev\\x9b2Jil        1           5  never\n"
            "#3    Ri\\u202eght       2           3  never\n"
            "#4    Jos\xE2\x80\xBA              1           1  never\n"
            "4 records\n");
  EXPECT_EQ(run.err, "");
  // Ties this table to the one players list prints: a change to either layout has to be made in
  // both.
  EXPECT_EQ(RunAdmin({"players", "triviausers.txt", "list"}).out, run.out);
  EXPECT_FALSE(FileExists("triviausers.txt.new"));
}

TEST_F(LeaderboardTest, WritesOverNothingButItsOwnPagesAndDocuments) {
  const std::string users = "Ann 1 10 0\r\n";
  const struct {
    const char* name;
    const char* existing;  // null: no such file
    bool written;
  } cases[] = {
      {"no file", nullptr, true},
      {"an empty file", "", true},
      {"a users file", "Ann 1 10 0\r\n", false},
      {"another page", "<!DOCTYPE html>\n<html><head><title>Mine</title></head></html>\n", false},
      {"a text", "notes\n", false},
  };
  for (const char* option : {"--html", "--json"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(option) + " over " + c.name);
      WriteFile("triviausers.txt", users);
      // The case before, or the option before, may have left this file; without the removal "no
      // file" would not test a missing one.
      remove("out");
      if (c.existing) WriteFile("out", c.existing);
      // Used only in the refused cases, where the file exists.
      const std::string before = ReadFile("out");
      const ToolRun run = RunAdmin({"leaderboard", "triviausers.txt", option, "out"});
      EXPECT_EQ(run.status, c.written ? kExitOk : kExitFindings);
      if (!c.written) {
        EXPECT_EQ(run.err,
                  "quizlark-admin: out is not a leader board page or JSON document this tool "
                  "wrote; nothing written\n");
        EXPECT_EQ(ReadFile("out"), before);
      }
      EXPECT_EQ(ReadFile("triviausers.txt"), users);
    }
  }
  // Its own, of either kind, are written over; the users file never is.
  WriteFile("triviausers.txt", users);
  ASSERT_EQ(RunAdmin({"leaderboard", "triviausers.txt", "--html", "a", "--json", "b"}).status,
            kExitOk);
  // The names are swapped, so each kind has to recognise the other's earlier output as the tool's
  // own.
  EXPECT_EQ(RunAdmin({"leaderboard", "triviausers.txt", "--html", "b", "--json", "a"}).status,
            kExitOk);
  EXPECT_EQ(ReadFile("a").substr(0, 1), "{");
  EXPECT_EQ(ReadFile("b").substr(0, 15), "<!DOCTYPE html>");
  const ToolRun self = RunAdmin({"leaderboard", "triviausers.txt", "--html", "triviausers.txt"});
  EXPECT_EQ(self.status, kExitFindings);
  EXPECT_EQ(ReadFile("triviausers.txt"), users);
  // "a" and "./a" are one file under two spellings, so comparing the names as text would not catch
  // the clash.
  const ToolRun both = RunAdmin({"leaderboard", "triviausers.txt", "--html", "a", "--json", "./a"});
  EXPECT_EQ(both.status, kExitUsage);
  EXPECT_EQ(both.err, "quizlark-admin: the page and the JSON document need files of their own\n");
}

}  // namespace
}  // namespace admintest
