// questions-report: each question's asks, answers, median time, hints and
// skips from the history, and the lists at their edges.
#include <gmock/gmock.h>

#include "admin_fixture.h"
#include "exit_status.h"

namespace admintest {
namespace {

// rest is the members after the time, without braces. All events share one time, so the medians
// expected below can only come from the ms member.
std::string Line(const std::string& rest) {
  return "{\"v\":1,\"time\":\"2024-05-08T10:00:00Z\"," + rest + "}\n";
}
// The texts go into the JSON unescaped, so they must hold no quote or backslash.
std::string Asked(const char* question, const char* answer) {
  return Line(std::string("\"kind\":\"asked\",\"question\":\"") + question + "\",\"answer\":\"" +
              answer + "\",\"line\":0");
}
// The event names no question: it belongs to the asked line before it, so the order in the history
// matters.
std::string Answered(int ms, int hints) {
  return Line("\"kind\":\"answered\",\"player\":\"Ann\",\"ms\":" + std::to_string(ms) +
              ",\"hints\":" + std::to_string(hints) + ",\"points\":1");
}
// Its 3 hints must not reach the report: Hard2? times out twice and still shows 0.0, as hints are
// averaged over answered asks alone.
const std::string kTimeout = Line("\"kind\":\"timeout\",\"hints\":3");
const std::string kSkip = Line("\"kind\":\"skipped\",\"by\":\"vote\"");

class QuestionsReportTest : public AdminTest {};

TEST_F(QuestionsReportTest, CountsEachQuestionAndListsItsEdges) {
  // Hard: never answered in 3 asks (Hard2 in 2 is not yet listed). Easy:
  // 2 of 3 asks within 3000 ms (Easy2: 3001 ms and one skip, not listed).
  WriteFile("h.jsonl", Asked("Hard?", "x") + kTimeout + Asked("Hard?", "x") + kTimeout +
                           Asked("Hard?", "x") + kSkip + Asked("Hard2?", "y") + kTimeout +
                           Asked("Hard2?", "y") + kTimeout + Asked("Easy?", "e") +
                           Answered(3000, 0) + Asked("Easy?", "e") + Answered(1200, 0) +
                           Asked("Easy?", "e") + Answered(9000, 2) + Asked("Easy2?", "f") +
                           Answered(3001, 1) + Asked("Easy2?", "f") + kSkip);
  WriteFile("q.txt", "Easy?*e\r\nNew?*n\r\nHard?*x\r\n");
  const ToolRun run = RunAdmin({"questions-report", "h.jsonl", "q.txt"});
  EXPECT_EQ(run.status, kExitOk) << run.err;
  // Rows go by question text, and '2' sorts before '?', so Easy2? precedes Easy?. The median of
  // 1200, 3000 and 9000 ms is 3.0s, and hints of 0, 0 and 2 average 0.7.
  EXPECT_EQ(run.out,
            "asked  answered  median  hints  skips  question\n"
            "    2       50%    3.0s    1.0      1  Easy2?\n"
            "    3      100%    3.0s    0.7      0  Easy?\n"
            "    2        0%       -    0.0      0  Hard2?\n"
            "    3        0%       -    0.0      1  Hard?\n"
            "\n"
            "Never answered in 3 or more asks:\n"
            "  Hard?\n"
            "\n"
            "Answered within 3 s in more than half of the asks:\n"
            "  Easy?\n"
            "\n"
            "Skipped most:\n"
            "  1  Easy2?\n"
            "  1  Hard?\n"
            "\n"
            "Never asked yet (1):\n"
            "  line 2: New?\n");
  // The question file is optional. The JSON gives hints as the sum, 2, where the table gives the
  // mean.
  const ToolRun json = RunAdmin({"questions-report", "h.jsonl", "--json", "report.json"});
  EXPECT_EQ(json.status, kExitOk) << json.err;
  EXPECT_EQ(json.out, "Wrote report.json\n");
  EXPECT_THAT(ReadFile("report.json"),
              ::testing::HasSubstr(
                  "{\"question\": \"Easy?\", \"answer\": \"e\", \"line\": 0, \"asked\": 3, "
                  "\"answered\": 3, \"medianMs\": 3000, \"hints\": 2, \"skipped\": 0, "
                  "\"neverAnswered\": false, \"givenAway\": true}"));
  EXPECT_EQ(RunAdmin({"questions-report", "missing.jsonl"}).status, kExitFile);
}

}  // namespace
}  // namespace admintest
