// The scores the history holds against a users file: what changed becomes
// one event a player, and a backup restored never reads as points won.
#include "score_state.h"

#include <gtest/gtest.h>

#include "common/scratch_directory.h"
#include "rfc3339.h"

namespace {

// Turns a text stamp into a WallTime. A text that does not parse fails the test and is printed,
// but the test goes on with whatever time then holds.
data::WallTime At(const char* text) {
  data::WallTime time = 0;
  EXPECT_TRUE(ParseRfc3339(text, &time)) << text;
  return time;
}

std::string Lines(const std::vector<HistoryEvent>& events) {
  std::string lines;
  for (const HistoryEvent& event : events) lines += EventLine(event);
  return lines;
}

// Rebuilds a state the way a reader of the history would, by parsing each written line and
// applying it, so the tests cover the text form as well as the events. Every line must end in a
// newline, because the search for the next line counts on finding one.
ScoreState Replayed(const std::string& lines) {
  ScoreState state;
  size_t at = 0;
  while (at < lines.size()) {
    const size_t feed = lines.find('\n', at);
    HistoryEvent event;
    EXPECT_EQ(ParseEventLine(lines.data() + at, lines.data() + feed, &event), LineVerdict::kEvent);
    ApplyScoreEvent(event, &state);
    at = feed + 1;
  }
  return state;
}

// Each case starts from the same held scores: Ann 10, Bob 4, Cid 6, Dan 2. The file is compared
// with them, then the resulting events are applied and the same file compared again, which must
// yield nothing.
TEST(ScoreChangesTest, OneEventPerChangedPlayerAndNoneTheSecondTime) {
  const data::WallTime now = At("2024-05-10T12:00:00Z");
  const char* prefix = "{\"v\":1,\"time\":\"";
  // Starting from an empty state with false as the last argument makes these scores gains at their
  // answer times. The backup case below depends on those times.
  const std::string held = Lines(ScoreChanges({},
                                              {{"Ann", 10, At("2024-05-01T10:00:00Z")},
                                               {"Bob", 4, At("2024-05-01T11:00:00Z")},
                                               {"Cid", 6, At("2024-05-01T12:00:00Z")},
                                               {"Dan", 2, At("2024-05-01T13:00:00Z")}},
                                              At("2024-05-02T00:00:00Z"), false));
  const ScoreState state = Replayed(held);
  // A higher score with a newer answer is a gain at that answer's time: Ann from 10 to 13 gives 3
  // points. Bob's 9 over 4 carries the very stamp already held, so it is a set and not 5 points
  // won. A player gone from the file is removed as of now, and a new one with 0 points, like Fay,
  // gives no event.
  const struct {
    const char* what;
    std::vector<FileScore> file;
    std::string events;
  } cases[] = {
      {"nothing changed",
       {{"Ann", 10, At("2024-05-01T10:00:00Z")}, {"Bob", 4, 0}, {"Cid", 6, 0}, {"Dan", 2, 0}},
       ""},
      {"a gain at the answer's time, a new player, a case-only respelling, a removal",
       {{"ann", 13, At("2024-05-09T08:00:00Z")},
        {"Bob", 4, 0},
        {"Cid", 6, 0},
        {"Eve", 1, At("2024-05-09T09:00:00Z")},
        {"Fay", 0, 0}},
       std::string(prefix) +
           "2024-05-09T08:00:00.000Z\",\"kind\":\"gain\",\"player\":\"ann\",\"points\":3,"
           "\"score\":13}\n" +
           prefix +
           "2024-05-09T09:00:00.000Z\",\"kind\":\"gain\",\"player\":\"Eve\",\"points\":1,"
           "\"score\":1}\n" +
           prefix +
           "2024-05-10T12:00:00.000Z\",\"kind\":\"remove\",\"player\":\"Dan\",\"was\":2}\n"},
      {"a stamp no calendar holds counts as now",
       {{"Ann", 11, UINT64_MAX}, {"Bob", 4, 0}, {"Cid", 6, 0}, {"Dan", 2, 0}},
       std::string(prefix) +
           "2024-05-10T12:00:00.000Z\",\"kind\":\"gain\",\"player\":\"Ann\",\"points\":1,"
           "\"score\":11}\n"},
      {"an older backup: lower, and higher with no newer answer",
       {{"Ann", 7, At("2024-04-30T10:00:00Z")},
        {"Bob", 9, At("2024-05-01T11:00:00Z")},
        {"Cid", 6, 0},
        {"Dan", 2, 0}},
       std::string(prefix) +
           "2024-05-10T12:00:00.000Z\",\"kind\":\"set\",\"player\":\"Ann\",\"score\":7,"
           "\"was\":10}\n" +
           prefix +
           "2024-05-10T12:00:00.000Z\",\"kind\":\"set\",\"player\":\"Bob\",\"score\":9,"
           "\"was\":4}\n"},
  };
  for (const auto& c : cases) {
    const std::vector<HistoryEvent> events = ScoreChanges(state, c.file, now, false);
    EXPECT_EQ(Lines(events), c.events) << c.what;
    // The old lines and the new ones are replayed together, as one continuous history.
    const ScoreState after = Replayed(held + Lines(events));
    EXPECT_TRUE(ScoreChanges(after, c.file, now, false).empty()) << c.what;
  }
}

// With true as the last argument, a score already in the file becomes a set from 0, stamped with
// the time of the comparison and not with Ann's last answer. Bob's 0 gives no event.
TEST(ScoreChangesTest, WhereTheHistoryBeginsScoresAreSetNotWon) {
  const std::vector<HistoryEvent> events =
      ScoreChanges({}, {{"Ann", 10, At("2024-05-01T10:00:00Z")}, {"Bob", 0, 0}},
                   At("2024-05-02T00:00:00Z"), true);
  EXPECT_EQ(Lines(events),
            "{\"v\":1,\"time\":\"2024-05-02T00:00:00.000Z\",\"kind\":\"set\",\"player\":\"Ann\","
            "\"score\":10,\"was\":0}\n");
}

TEST(ScoreStateTest, OperatorEventsMoveResetAndRemove) {
  const data::WallTime t = At("2024-05-02T00:00:00Z");
  ScoreState state;
  auto apply = [&](EventKind kind, const char* player, int64_t score, const char* to = "") {
    HistoryEvent event;
    event.kind = kind, event.time = t, event.player = player, event.score = score, event.to = to;
    ApplyScoreEvent(event, &state);
  };
  apply(EventKind::kGain, "Ann", 10);
  apply(EventKind::kGain, "Bob", 5);
  // The lookup ignores case, so "ANN" finds the entry kept under "ann" and moves it to "anna" with
  // its score.
  apply(EventKind::kRename, "ANN", 0, "Anna");
  apply(EventKind::kReset, "bob", 0);
  // Counted first, because a lookup with brackets may itself create the entry.
  ASSERT_EQ(state.count("ann"), 0u);
  EXPECT_EQ(state["anna"].name, "Anna");
  EXPECT_EQ(state["anna"].score, 10);
  EXPECT_EQ(state["anna"].lastGain, t);
  EXPECT_EQ(state["bob"].score, 0);
  EXPECT_TRUE(state["bob"].present);
  apply(EventKind::kRemove, "Bob", 0);
  EXPECT_FALSE(state["bob"].present);
  // A merge carries the final total: 25 replaces the 10 held and is not added to it.
  apply(EventKind::kMerge, "Anna", 25);
  EXPECT_EQ(state["anna"].score, 25);
}

class FileScoresTest : public ::testing::Test {
 protected:
  ScratchDirectory directory_;
};

TEST_F(FileScoresTest, OnePlayerPerNameTheFirstLineOfIt) {
  // The byte order mark is a literal of its own because a hex escape swallows every hex digit
  // after it, and the A of Ann is one. The fields after the name are level, score and last answer
  // time. The second "ann" is dropped as a repeat, and the blank line is skipped.
  WriteFile("triviausers.txt",
            "\xEF\xBB\xBF"
            "Ann 1 10 5\r\nann 1 99 6\r\n\r\nBob 2 -1 7\r\n");
  std::vector<FileScore> scores;
  ASSERT_TRUE(ReadFileScores("triviausers.txt", &scores));
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[0].name, "Ann");
  EXPECT_EQ(scores[0].score, 10u);
  EXPECT_EQ(scores[0].lastAnswerTime, 5u);
  EXPECT_EQ(scores[0].level, 1u);
  // The file's -1 wraps to the largest unsigned 32-bit value.
  EXPECT_EQ(scores[1].score, 4294967295u);
  EXPECT_EQ(scores[1].level, 2u);
  EXPECT_FALSE(ReadFileScores("missing.txt", &scores));
}

}  // namespace
