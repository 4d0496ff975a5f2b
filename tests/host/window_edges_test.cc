// Every time window and length limit of the game, probed one step before its
// edge, at it and one step after it: the comparison of the rule (more than,
// at most, less than) decides on which side the game acts.
#include <functional>

#include "1_platform/platform_control.h"
#include "common/plugin_fixture.h"

namespace {

constexpr uint64_t kUnitsPerMs = 10000, kUnitsPerSecond = 10000000;

enum class Edge { kMoreThan, kAtMost, kLessThan };

// Whether the rule holds one step before, at and one step after its edge.
std::vector<bool> Holds(Edge edge) {
  switch (edge) {
    case Edge::kMoreThan:
      return {false, false, true};
    case Edge::kAtMost:
      return {true, true, false};
    case Edge::kLessThan:
      break;
  }
  return {true, false, false};
}

class WindowEdgesTest : public ChannelTest {
 protected:
  // "/trivia on" and its first question, asked at 5 s.
  static void OpenQuestion() {
    hostkit::Command("trivia on");
    hostkit::Advance(5000);
  }

  static bool Answered(const std::string& player, const std::string& line) {
    hostkit::ClearRecording();
    hostkit::Talk(player, line);
    return !ChatTexts().empty();
  }

  static bool Skipped(const std::string& player) {
    hostkit::ClearRecording();
    hostkit::Talk(player, ".skip");
    return Sent("/me Question skipped! The answer was: Paris");
  }

  // A phrase start whose question nobody plays: the game stops itself at
  // its time-out, 60 s later.
  static void IdleStop() {
    hostkit::Talk("Ann", "trivia");
    hostkit::Advance(60000);
    EXPECT_EQ(PlatformArmedTimers(), 0);
  }

  static std::string Stamp(uint64_t wallTime) { return std::to_string(wallTime); }
  static uint64_t WallAt(int64_t ms) { return kVirtualClockStart + uint64_t(ms) * kUnitsPerMs; }
};

TEST_F(WindowEdgesTest, EachRuleActsOnTheSideOfItsEdgeThatItsComparisonStates) {
  struct Window {
    const char* rule;
    Edge edge;
    // From a fresh plug-in: puts the measured quantity `step` beyond the
    // edge and tells whether the rule held.
    std::function<bool(int64_t step)> holds;
  } windows[] = {
      {"a query is answered more than 20 s after the channel's last reply", Edge::kMoreThan,
       [&](int64_t step) {
         ReloadWith("Ann 1 40 0\r\nBob 1 20 0\r\n");
         EXPECT_TRUE(Answered("Ann", ".score"));
         hostkit::Advance(20000 + step);
         return Answered("Bob", ".score");
       }},
      {"a player is answered more than 60 s after their own last reply", Edge::kMoreThan,
       [&](int64_t step) {
         ReloadWith("Ann 1 40 0\r\n");
         EXPECT_TRUE(Answered("Ann", ".score"));
         hostkit::Advance(60000 + step);
         return Answered("Ann", ".score");
       }},
      {"another player who answered less than 600 s ago spares the answerer the penalty",
       Edge::kLessThan,
       [&](int64_t step) {  // in 100-ns units of the users file
         const uint64_t bob = WallAt(5000) - 600 * kUnitsPerSecond - uint64_t(step);
         ReloadWith("Ann 1 10 0\r\nBob 1 100 " + Stamp(bob) + "\r\n");
         OpenQuestion();
         fakelibc::ScriptRand({0});
         Answered("Ann", "paris");
         return ChatTexts().at(0).find("(Points: 4 ") != std::string::npos;
       }},
      {"a player who answered less than 600 s ago counts for the vote", Edge::kLessThan,
       [&](int64_t step) {  // one vote of two active players is no majority
         const std::string stamp = Stamp(WallAt(5000) - 600 * kUnitsPerSecond - uint64_t(step));
         ReloadWith("Ann 1 1 " + stamp + "\r\nBob 1 1 " + stamp + "\r\n");
         OpenQuestion();
         return !Skipped("Ann");
       }},
      {"a skip by vote comes more than 600 s after the last", Edge::kMoreThan,
       [&](int64_t step) {
         ReloadWith("Ann 1 1 0\r\n");
         OpenQuestion();
         EXPECT_TRUE(Skipped("Ann"));
         hostkit::SetEcho("");  // the next question stays open, waiting for its echo
         hostkit::Advance(600000 + step);
         return Skipped("Ann");
       }},
      {"a join starts a random game more than 300 s after an idle stop", Edge::kMoreThan,
       [&](int64_t step) {
         ReloadWith("");
         hostkit::Command("trivia random");
         IdleStop();
         hostkit::Advance(300000 + step);
         fakelibc::ScriptRand({5});  // comes up at odds of 1 in 4
         hostkit::Join("Bob");
         return PlatformArmedTimers() == 1;
       }},
      {"a phrase start at most 300 s after an idle stop has the short line", Edge::kAtMost,
       [&](int64_t step) {
         ReloadWith("");
         IdleStop();
         hostkit::Advance(300000 + step);
         hostkit::ClearRecording();
         hostkit::Talk("Ann", "trivia");
         EXPECT_EQ(ChatTexts().size(), 1u);
         return Sent("/me Game starting...");
       }},
      {"the profile is written more than 30 s after the last write", Edge::kMoreThan,
       [&](int64_t step) {
         ReloadWith("");
         OpenQuestion();
         Answered("Ann", "paris");
         EXPECT_EQ(hostkit::Recorded().packets.size(), 1u);
         hostkit::Advance(30000 + step);  // the next question is open from 18 s on
         EXPECT_TRUE(Answered("Bob", "paris"));
         return !hostkit::Recorded().packets.empty();
       }},
      {"the leaders are announced more than 7200 s after start-up", Edge::kMoreThan,
       [&](int64_t step) {
         ReloadWith("Ann 1 40 0\r\n");
         hostkit::Advance(7200000 + step - 53000);
         hostkit::Command("trivia on");
         hostkit::Advance(53000);  // the first time-out
         EXPECT_TRUE(Sent("/me Time's up! The answer was: Paris"));
         return Sent("/me Ann is currently ranked #1 with a score of 40!") ||
                Sent("/me Top players: #1: Ann (40)");
       }},
      {"a line shorter than 25 characters holding the word starts a game", Edge::kLessThan,
       [&](int64_t step) {
         ReloadWith("");
         hostkit::Talk("Ann", "trivia" + std::string(size_t(25 - 6 + step), '?'));
         return PlatformArmedTimers() == 1;
       }},
  };
  for (const Window& window : windows) {
    const std::vector<bool> expected = Holds(window.edge);
    for (int64_t step = -1; step <= 1; ++step)
      EXPECT_EQ(window.holds(step), expected[size_t(step + 1)])
          << window.rule << ", " << step << " step from the edge";
  }
}

// A stamp later than now counts as long past: the unsigned difference is huge.
TEST_F(WindowEdgesTest, AnAnswerTimeLaterThanNowIsLongPast) {
  const std::string later = Stamp(WallAt(5000 + 12000) + 1);  // after the vote and the answer
  ReloadWith("Ann 1 10 0\r\nBob 1 100 " + later + "\r\nCid 1 1 " + later + "\r\n");
  OpenQuestion();
  EXPECT_TRUE(Skipped("Cid"));  // nobody active: one vote skips
  hostkit::Advance(12000);
  fakelibc::ScriptRand({0});
  Answered("Ann", "paris");
  EXPECT_EQ(ChatTexts().at(0),
            "/me EXCELLENT, Ann! The answer was: Paris (Points: 3 Score: 13 Rank: #2)");
}

}  // namespace
