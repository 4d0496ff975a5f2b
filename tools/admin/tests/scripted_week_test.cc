// A week of play in the embedded host, a day's session at a time on its
// virtual clock, with a backup, its restore and a reset of the scores in
// between. The sim keeps the history as it plays; history record, run after
// each session on the same users file into a history of its own, must write
// the very score events the sim wrote. The test works out from the script
// alone every event and every period board, and holds both histories to
// them.
#include <gmock/gmock.h>
#include <stdio.h>
#include <time.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "admin_fixture.h"
#include "exit_status.h"

namespace admintest {
namespace {

// What the operator does after a session.
enum class Then { kNothing, kBackUp, kRestoreBackup, kResetScores };

struct Session {
  const char* date;                    // the sim's virtual day, from 00:00 UTC
  int startSecond;                     // "/trivia on" this long after midnight
  std::vector<const char*> answerers;  // in turn, each once, each before the first hint
  Then then;
};

// The first question comes 5 s after "/trivia on", each next one 18 s after
// a correct answer; every answer comes 3 s into its question.
constexpr int kFirstAnswer = 8, kBetweenAnswers = 21;
// Before any hint a correct answer earns 4 points, one less when nobody
// else answered in the 10 minutes before (playing alone).
constexpr int kPoints = 4, kActiveSeconds = 600;

const char kAt[] = "2026-05-10T23:59:59Z";  // the boards as they stand at the week's end

const Session kWeek[] = {
    {"2026-04-30", 20 * 3600, {"Ann", "Bob"}, Then::kNothing},               // the month before
    {"2026-05-01", 12 * 3600, {"Cid", "Dan", "Ann"}, Then::kNothing},        // the week before
    {"2026-05-03", 86400 - 60, {"Dan"}, Then::kNothing},                     // its last minute
    {"2026-05-04", 0, {"Bob", "Eve", "Cid"}, Then::kBackUp},                 // Monday at 00:00:08
    {"2026-05-05", 18 * 3600, {"Ann", "Bob", "Eve"}, Then::kRestoreBackup},  // scores go down
    {"2026-05-06", 21 * 3600, {"Cid", "Bob"}, Then::kResetScores},
    {"2026-05-09", 9 * 3600, {"Dan", "Eve"}, Then::kNothing},
    {"2026-05-10", 86400 - 120, {"ANN", "Cid"}, Then::kNothing},  // Ann by another case, today
};

int64_t UnixSeconds(const char* date, int second) {
  struct tm day = {};
  strptime(date, "%Y-%m-%d", &day);
  return int64_t(timegm(&day)) + second;
}

std::string Rfc3339(int64_t seconds) {
  const time_t t = time_t(seconds);
  char text[32];
  strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", gmtime(&t));
  return text;
}

std::string Key(std::string name) {
  for (char& c : name) c = char(tolower(static_cast<unsigned char>(c)));
  return name;
}

struct Row {
  int rank;
  std::string name;
  int64_t points, answers;
  bool operator==(const Row& o) const {
    return rank == o.rank && name == o.name && points == o.points && answers == o.answers;
  }
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "#" << row.rank << " " << row.name << " " << row.points << " " << row.answers;
}

// Ranked as the boards rank: 1 + the number of strictly greater points;
// ties listed by name.
std::vector<Row> Ranked(std::vector<Row> rows) {
  for (Row& row : rows)
    row.rank = 1 + int(std::count_if(rows.begin(), rows.end(),
                                     [&](const Row& other) { return other.points > row.points; }));
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.rank != b.rank ? a.rank < b.rank : Key(a.name) < Key(b.name);
  });
  return rows;
}

// The rows of one period of the board's JSON document, in the same order.
std::vector<Row> RowsOf(const std::string& json, const std::string& period) {
  const size_t start = json.find("\n    \"" + period + "\": {");
  EXPECT_NE(start, std::string::npos) << period;
  if (start == std::string::npos) return {};
  const std::string line = json.substr(start + 1, json.find('\n', start + 1) - start - 1);
  static const std::regex kRow(
      R"re(\{"rank": (\d+), "name": "([^"]*)", "points": (-?\d+), "answers": (\d+)\})re");
  std::vector<Row> rows;
  for (std::sregex_iterator it(line.begin(), line.end(), kRow), end; it != end; ++it)
    rows.push_back({std::stoi((*it)[1]), (*it)[2], std::stoll((*it)[3]), std::stoll((*it)[4])});
  return Ranked(rows);  // the tool's order within a tie, made the test's
}

// The lines of `text` of one kind, in order.
std::string LinesOfKind(const std::string& text, const std::string& kind) {
  std::string lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(",\"kind\":\"" + kind + "\"") != std::string::npos) lines += line + "\n";
  return lines;
}

std::vector<std::string> Sorted(const std::string& lines) {
  std::vector<std::string> sorted;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) sorted.push_back(line);
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

class ScriptedWeekTest : public AdminTest {};

TEST_F(ScriptedWeekTest, BoardsAndScoreEventsFollowFromTheScript) {
  WriteFile("triviaquestions.txt", "Capital of France?*Paris\r\n");
  WriteFile("quizlark.cfg", "name=Quizlark\r\n");
  WriteFile("triviausers.txt", "");
  const std::string sims = "quizlark-history.jsonl", records = "recorded.jsonl";
  ASSERT_EQ(RunAdmin({"history", "record", "triviausers.txt", "--history", records}).status,
            kExitOk);

  // What the script gives: each player's score in the file and last
  // answer, and each period's points and answers, by name in any case.
  struct Player {
    std::string name;
    int64_t score = 0, lastAnswer = 0;
  };
  std::map<std::string, Player> file, backup, held;  // held: as the sim's history holds them
  const int64_t at = UnixSeconds("2026-05-10", 86399);
  const std::pair<const char*, int64_t> periods[] = {{"today", UnixSeconds("2026-05-10", 0)},
                                                     {"week", UnixSeconds("2026-05-04", 0)},
                                                     {"month", UnixSeconds("2026-05-01", 0)}};
  std::map<std::string, std::map<std::string, Row>> tallies;  // period, key
  std::map<std::string, int64_t> allAnswers;

  for (const Session& session : kWeek) {
    SCOPED_TRACE(session.date);
    // A restored backup is seen as the sim starts: scores set, at its clock's start.
    std::string sets;
    for (const auto& [key, player] : file)
      if (held[key].score != player.score)
        sets += "{\"v\":1,\"time\":\"" + Rfc3339(UnixSeconds(session.date, 0)) +
                "\",\"kind\":\"set\",\"player\":\"" + player.name +
                "\",\"score\":" + std::to_string(player.score) +
                ",\"was\":" + std::to_string(held[key].score) + "}\n";
    std::string script = "@" + std::to_string(session.startSecond) + " /trivia on\n";
    std::string gains, answered;
    for (size_t turn = 0; turn < session.answerers.size(); ++turn) {
      const std::string name = session.answerers[turn];
      const int offset = session.startSecond + kFirstAnswer + int(turn) * kBetweenAnswers;
      script += "@" + std::to_string(offset) + " " + name + ": paris\n";
      const int64_t when = UnixSeconds(session.date, offset);
      const bool alone = std::none_of(file.begin(), file.end(), [&](const auto& entry) {
        return entry.first != Key(name) && when - entry.second.lastAnswer < kActiveSeconds;
      });
      const int points = kPoints - (alone ? 1 : 0);
      Player& player = file[Key(name)];
      player = {name, player.score + points, when};
      gains += "{\"v\":1,\"time\":\"" + Rfc3339(when) + "\",\"kind\":\"gain\",\"player\":\"" +
               name + "\",\"points\":" + std::to_string(points) +
               ",\"score\":" + std::to_string(player.score) + "}\n";
      answered += "{\"v\":1,\"time\":\"" + Rfc3339(when) +
                  "\",\"kind\":\"answered\",\"player\":\"" + name +
                  "\",\"ms\":3000,\"hints\":0,\"points\":" + std::to_string(points) + "}\n";
      ++allAnswers[Key(name)];
      for (const auto& [period, from] : periods) {
        if (when < from || when > at) continue;
        Row& row = tallies[period][Key(name)];
        row = {0, name, row.points + points, row.answers + 1};
      }
    }
    held = file;
    WriteFile("week.txt", script + "@" +
                              std::to_string(session.startSecond + kFirstAnswer +
                                             int(session.answerers.size()) * kBetweenAnswers) +
                              " /trivia off\n");
    const std::string before = ReadFile(sims);
    const std::string command = ShellQuoted(QUIZLARK_SIM) + " --script week.txt --dir . --start " +
                                session.date + " >sim.out 2>&1";
    ASSERT_EQ(system(command.c_str()), 0) << ReadFile("sim.out");

    // The sim's history, as it played.
    const std::string played = ReadFile(sims).substr(before.size());
    EXPECT_EQ(LinesOfKind(played, "gain"), gains) << ReadFile("sim.out");
    EXPECT_THAT(Sorted(LinesOfKind(played, "set")), ::testing::ElementsAreArray(Sorted(sets)));
    EXPECT_EQ(LinesOfKind(played, "answered"), answered);
    EXPECT_EQ(RunAdmin({"history", "record", "triviausers.txt"}).out,
              "Nothing changed since the last record in " + sims + "\n");
    // The record, on the same users file, into a history of its own.
    const std::string recordedBefore = ReadFile(records);
    const ToolRun record = RunAdmin({"history", "record", "triviausers.txt", "--history", records});
    ASSERT_EQ(record.status, kExitOk) << record.err;
    EXPECT_EQ(ReadFile(records).substr(recordedBefore.size()), gains);

    if (session.then == Then::kBackUp) {
      WriteFile("backup.txt", ReadFile("triviausers.txt"));
      backup = file;
    } else if (session.then == Then::kRestoreBackup) {
      WriteFile("triviausers.txt", ReadFile("backup.txt"));
      file = backup;
      // Lower scores are set, never points lost; the boards keep what was won.
      const ToolRun restored =
          RunAdmin({"history", "record", "triviausers.txt", "--history", records});
      EXPECT_EQ(restored.out, "Recorded 3 score events in " + records + "\n");
    } else if (session.then == Then::kResetScores) {
      // The players command notes the reset in the history beside the file.
      ASSERT_EQ(RunAdmin({"players", "triviausers.txt", "reset-scores", "--yes"}).status, kExitOk);
      for (auto& [key, player] : file) held[key].score = player.score = 0;
      EXPECT_EQ(RunAdmin({"history", "record", "triviausers.txt"}).out,
                "Nothing changed since the last record in " + sims + "\n");
      ASSERT_EQ(RunAdmin({"history", "record", "triviausers.txt", "--history", records}).status,
                kExitOk);
    }
  }

  std::vector<Row> all;
  for (const auto& [key, player] : file)
    all.push_back({0, player.name, player.score, allAnswers[key]});
  for (const std::string& history : {sims, records}) {
    SCOPED_TRACE(history);
    const ToolRun board = RunAdmin({"leaderboard", "triviausers.txt", "--history", history, "--tz",
                                    "UTC", "--at", kAt, "--json", "board.json"});
    ASSERT_EQ(board.status, kExitOk) << board.err;
    const std::string json = ReadFile("board.json");
    for (const auto& [period, from] : periods) {
      std::vector<Row> rows;
      for (const auto& [key, row] : tallies[period]) rows.push_back(row);
      EXPECT_THAT(RowsOf(json, period), ::testing::ElementsAreArray(Ranked(rows))) << period;
    }
    EXPECT_THAT(RowsOf(json, "all"), ::testing::ElementsAreArray(Ranked(all)));
    // Ann's answers of every case are one player's, under the latest spelling.
    EXPECT_THAT(json, ::testing::Not(::testing::HasSubstr("\"name\": \"Ann\"")));
  }
}

}  // namespace
}  // namespace admintest
