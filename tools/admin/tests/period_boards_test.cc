// leaderboard --history: today, this week and this month in a time zone,
// each period's edge just inside and just outside, ties as the plug-in
// ranks them, and what a removal, a rename and a restored backup do.
#include <gmock/gmock.h>

#include "admin_fixture.h"
#include "exit_status.h"

namespace admintest {
namespace {

using ::testing::HasSubstr;

// Replays a play history, one JSON object to a line, into boards for today, this week, this month
// and all time. Gain and Operator build the lines, kHistory strings them together around the
// period edges, and SetUp writes them beside a small users file. The tests then run the
// leaderboard command on both files and compare the terminal text, the page and the JSON document.
// Expected boards are tied to --at, which stands in for the present moment; without it the results
// would change with the clock.
std::string Gain(const char* time, const char* player, int points) {
  return std::string("{\"v\":1,\"time\":\"") + time + "\",\"kind\":\"gain\",\"player\":\"" +
         player + "\",\"points\":" + std::to_string(points) + ",\"score\":0}\n";
}

// rest holds further JSON members as raw text, without a leading comma or closing brace. The time
// is fixed at 09:00Z, which is after the gains of Fay and Gus at 08:00Z that the remove and the
// rename act on.
std::string Operator(const char* kind, const char* player, const char* rest) {
  return std::string("{\"v\":1,\"time\":\"2024-05-08T09:00:00Z\",\"kind\":\"") + kind +
         "\",\"player\":\"" + player + "\"," + rest + "}\n";
}

// Berlin in May is UTC+2: the Wednesday 2024-05-08 began at 05-07T22:00Z,
// its ISO week at 05-05T22:00Z, its month at 04-30T22:00Z.
const std::string kHistory =
    Gain("2024-05-07T22:00:00Z", "Ann", 3) + Gain("2024-05-07T21:59:59.999Z", "Bob", 2) +
    Gain("2024-05-05T22:00:00Z", "Cid", 5) + Gain("2024-05-05T21:59:59.999Z", "Dan", 4) +
    Gain("2024-04-30T21:59:59.999Z", "Eve", 1) + Gain("2024-04-30T22:00:00Z", "Eve", 1) +
    Operator("set", "Bob", "\"score\":0,\"was\":2") + Gain("2024-05-08T12:00:00Z", "Ann", 2) +
    Gain("2024-05-08T12:00:00.001Z", "Ann", 9) + Gain("2024-05-08T08:00:00Z", "Fay", 5) +
    Operator("remove", "fay", "\"was\":5") + Gain("2024-05-08T08:00:00Z", "Gus", 3) +
    Operator("rename", "Gus", "\"to\":\"Hal\"") + Gain("2024-05-08T08:30:00Z", "Ivy", 3) +
    Gain("2024-05-08T10:00:00Z", "ANN", 1) + "{\"v\":1,\"time\":\"2024-05-08T10:00:00Z\"," +
    "\"kind\":\"asked\",\"question\":\"Q?\",\"answer\":\"A\",\"line\":1}\n";

class PeriodBoardsTest : public AdminTest {
 protected:
  // gtest calls the override alone, so the fixture's own setup has to be called by hand, and it
  // goes before the files are written.
  void SetUp() override {
    AdminTest::SetUp();
    // Bob, Dan, Eve and Ivy are absent on purpose: they can appear on the period boards, but not
    // under All time.
    WriteFile("triviausers.txt", "ANN 1 20 0\r\nCid 1 5 0\r\nHal 1 3 0\r\n");
    WriteFile("h.jsonl", kHistory);
  }
};

TEST_F(PeriodBoardsTest, EachPeriodCountsFromItsStartInTheZone) {
  const ToolRun run = RunAdmin({"leaderboard", "triviausers.txt", "--history", "h.jsonl", "--tz",
                                "Europe/Berlin", "--at", "2024-05-08T12:00:00Z"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  EXPECT_EQ(run.err, "");
  // Ann and ANN are one player: 3 + 2 + 1 points make 6 from 3 answers. Her gain exactly at --at
  // counts, while the 9 points a millisecond later do not. Fay is gone although the removal spells
  // her "fay", and the 3 points Gus won are listed under Hal. Setting Bob's score to 0 does not
  // take away the 2 points he had won. Dan's gain falls a millisecond before the week and counts
  // for the month only. All time takes points from the users file, 20 for ANN, and answers from
  // the history.
  EXPECT_EQ(run.out,
            "Today (since 2024-05-07 22:00:00 UTC)\n"
            "rank  name      points  answers\n"
            "#1    ANN            6        3\n"
            "#2    Hal            3        1\n"
            "#2    Ivy            3        1\n"
            "\n"
            "This week (since 2024-05-05 22:00:00 UTC)\n"
            "rank  name      points  answers\n"
            "#1    ANN            6        3\n"
            "#2    Cid            5        1\n"
            "#3    Hal            3        1\n"
            "#3    Ivy            3        1\n"
            "#5    Bob            2        1\n"
            "\n"
            "This month (since 2024-04-30 22:00:00 UTC)\n"
            "rank  name      points  answers\n"
            "#1    ANN            6        3\n"
            "#2    Cid            5        1\n"
            "#3    Dan            4        1\n"
            "#4    Hal            3        1\n"
            "#4    Ivy            3        1\n"
            "#6    Bob            2        1\n"
            "#7    Eve            1        1\n"
            "\n"
            "All time\n"
            "rank  name      points  answers\n"
            "#1    ANN           20        3\n"
            "#2    Cid            5        1\n"
            "#3    Hal            3        1\n"
            "\n");
}

TEST_F(PeriodBoardsTest, TheZoneDecidesWhereADayBegins) {
  // At midnight UTC Ann's 3 points from 22:00Z the evening before drop out, leaving 1 + 2 from two
  // answers. New York is four hours behind in May, and the day still starts before the gains at
  // 08:00Z, so its board is the same. On Kiritimati 12:00Z is already 02:00 on Thursday: Hal and
  // Ivy drop out, and ANN's gain at exactly 10:00Z still counts.
  const struct {
    const char* zone;
    const char* today;
  } cases[] = {
      {"UTC",
       "Today (since 2024-05-08 00:00:00 UTC)\n"
       "rank  name      points  answers\n"
       "#1    ANN            3        2\n"
       "#1    Hal            3        1\n"
       "#1    Ivy            3        1\n"},
      {"America/New_York",
       "Today (since 2024-05-08 04:00:00 UTC)\n"
       "rank  name      points  answers\n"
       "#1    ANN            3        2\n"
       "#1    Hal            3        1\n"
       "#1    Ivy            3        1\n"},
      {"Pacific/Kiritimati",  // UTC+14: its Thursday began at 10:00Z
       "Today (since 2024-05-08 10:00:00 UTC)\n"
       "rank  name      points  answers\n"
       "#1    ANN            3        2\n"},
  };
  for (const auto& c : cases) {
    const ToolRun run = RunAdmin({"leaderboard", "triviausers.txt", "--history", "h.jsonl", "--tz",
                                  c.zone, "--at", "2024-05-08T12:00:00Z"});
    EXPECT_EQ(run.status, kExitOk) << run.err;
    // Boards are separated by a blank line. Cutting one past the first "\n" of the pair keeps the
    // line end of the last row and leaves only the Today board.
    EXPECT_EQ(run.out.substr(0, run.out.find("\n\n") + 1), c.today) << c.zone;
  }
  const ToolRun bad =
      RunAdmin({"leaderboard", "triviausers.txt", "--history", "h.jsonl", "--tz", "Mars/Olympus"});
  // A bad zone or time is a mistake on the command line, so the status is kExitUsage and not
  // kExitFile, and the message repeats the text that was given.
  EXPECT_EQ(bad.status, kExitUsage);
  EXPECT_EQ(bad.err, "quizlark-admin: no time zone named 'Mars/Olympus'\n");
  const ToolRun badTime =
      RunAdmin({"leaderboard", "triviausers.txt", "--history", "h.jsonl", "--at", "yesterday"});
  EXPECT_EQ(badTime.status, kExitUsage);
  EXPECT_EQ(badTime.err,
            "quizlark-admin: --at takes a time such as 2024-05-06T12:00:00Z, not 'yesterday'\n");
}

TEST_F(PeriodBoardsTest, PageAndJsonCarryThePeriodsWithNamesAsText) {
  // Replaces the history SetUp wrote, with two more gains of one point at 11:00Z. Both fall within
  // today in UTC, and both players take rank 4 behind the three who share rank 1.
  WriteFile("h.jsonl", kHistory + Gain("2024-05-08T11:00:00Z", "<i>Eve</i>", 1) +
                           Gain("2024-05-08T11:00:00Z", "Jos\xC3\xA9", 1));
  const ToolRun run =
      RunAdmin({"leaderboard", "triviausers.txt", "--history", "h.jsonl", "--tz", "UTC", "--at",
                "2024-05-08T12:00:00Z", "--html", "board.html", "--json", "board.json"});
  ASSERT_EQ(run.status, kExitOk) << run.err;
  const std::string page = ReadFile("board.html");
  // Each period needs a tab and a panel with matching ids.
  for (const char* id : {"today", "week", "month", "all"}) {
    EXPECT_THAT(page, HasSubstr(std::string("id=\"tab-") + id + "\""));
    EXPECT_THAT(page, HasSubstr(std::string("<section id=\"panel-") + id + "\">"));
  }
  EXPECT_THAT(page, HasSubstr("<td class=\"name\">&lt;i&gt;Eve&lt;/i&gt;</td>"));
  // The history holds this name in UTF-8, and the page still shows it as the plain ASCII reference
  // for character 233.
  EXPECT_THAT(page, HasSubstr("<td class=\"name\">Jos&#233;</td>"));
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  EXPECT_THAT(page, HasSubstr("<svg class=\"chart\""));
  // The page reloads itself by script, which fits with the checks below that it links to nothing
  // else.
  EXPECT_THAT(page, HasSubstr("location.reload()"));
  EXPECT_EQ(page.find("src="), std::string::npos);
  EXPECT_EQ(page.find("href="), std::string::npos);
  const std::string json = ReadFile("board.json");
  EXPECT_THAT(json, HasSubstr("\"today\": {\"from\": \"2024-05-08T00:00:00.000Z\", \"players\": "
                              "[{\"rank\": 1, \"name\": \"ANN\", \"points\": 3, \"answers\": 2}, "
                              "{\"rank\": 1, \"name\": \"Hal\", \"points\": 3, \"answers\": 1}, "
                              "{\"rank\": 1, \"name\": \"Ivy\", \"points\": 3, \"answers\": 1}, "
                              "{\"rank\": 4, \"name\": \"<i>Eve</i>\", \"points\": 1, "
                              "\"answers\": 1}, {\"rank\": 4, \"name\": \"Jos\\u00e9\""));
  // The chart: 30 days, today last.
  EXPECT_THAT(json, HasSubstr("\"2024-05-08T00:00:00.000Z\"],\n  \"chart\": [{\"name\": \"ANN\""));
  // The tool writes over its own document again.
  EXPECT_EQ(
      RunAdmin({"leaderboard", "triviausers.txt", "--history", "h.jsonl", "--json", "board.json"})
          .status,
      kExitOk);
}

}  // namespace
}  // namespace admintest
