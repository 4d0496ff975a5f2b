// Correct answers: points, streaks, new players, the announcement and the save.
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "1_platform/platform_control.h"
#include "common/failing_calls.h"
#include "common/plugin_fixture.h"

namespace {

using ::testing::ElementsAre;

constexpr uint64_t kUnitsPerMs = 10000;

class ScoringTest : public ChannelTest {
 protected:
  // A question has just been asked; right after hint `hints`, `player` answers.
  // Hints uncover "Paris" from the left and the praise is the first word.
  void Answer(const std::string& player, int hints, const std::string& text = "paris") {
    std::vector<int> draws;
    for (int hint = 0; hint < hints; ++hint) draws.push_back(hint);
    draws.push_back(0);
    fakelibc::ScriptRand(draws);
    hostkit::Advance(12000 * hints);
    hostkit::ClearRecording();
    hostkit::Talk(player, text);
    answeredAt_ = hostkit::NowMs();
    for (const auto& packet : hostkit::Recorded().packets) packets_.push_back(packet);
    hostkit::Advance(18000);  // the next question comes 18 s after the answer
  }

  // The first game: "/trivia on" and its first question.
  static void StartGame() {
    hostkit::Command("trivia on");
    hostkit::Advance(5000);
  }

  static uint64_t WallAt(int64_t ms) { return kVirtualClockStart + uint64_t(ms) * kUnitsPerMs; }

  int64_t answeredAt_ = 0;
  std::vector<hostkit::SentPacket> packets_;  // sent by the answers
};

TEST_F(ScoringTest, PointsByHintWithAndWithoutAnotherActivePlayer) {
  struct Case {
    int hints;
    bool otherActive;
    std::string line;
  } cases[] = {
      {0, true, "/me EXCELLENT, Ann! The answer was: Paris (Points: 4 Score: 14 Rank: #2)"},
      {1, true, "/me Excellent, Ann! The answer was: Paris (Points: 3 Score: 13 Rank: #2)"},
      {2, true, "/me Excellent, Ann! The answer was: Paris (Points: 2 Score: 12 Rank: #2)"},
      {3, true, "/me Excellent, Ann! The answer was: Paris (Points: 1 Score: 11 Rank: #2)"},
      {0, false, "/me EXCELLENT, Ann! The answer was: Paris (Points: 3 Score: 13 Rank: #2)"},
      {1, false, "/me Excellent, Ann! The answer was: Paris (Points: 2 Score: 12 Rank: #2)"},
      {2, false, "/me Excellent, Ann! The answer was: Paris (Points: 1 Score: 11 Rank: #2)"},
      {3, false, "/me Excellent, Ann! The answer was: Paris (Points: 0 Score: 10 Rank: #2)"},
  };
  for (const Case& c : cases) {
    hostkit::Unload();
    // Bob answered at load time (active for 600 s) or a day before.
    const uint64_t bobAnswered =
        c.otherActive ? kVirtualClockStart : kVirtualClockStart - 864000000000ull;
    WriteFile("triviausers.txt", "Ann 1 10 0\r\nBob 1 100 " + std::to_string(bobAnswered) + "\r\n");
    Load();
    hostkit::EnterChannel(kAccount);
    StartGame();
    Answer("Ann", c.hints);
    EXPECT_EQ(hostkit::Recorded().chat.at(0).text, c.line) << c.hints << " hints";
  }
}

TEST_F(ScoringTest, TenQuestionsWithThreePlayers) {
  WriteFile("triviausers.txt", "");
  hostkit::Unload();
  Load();
  hostkit::EnterChannel(kAccount);
  StartGame();
  struct Turn {
    std::string player;
    int hints;
    std::vector<std::string> lines;
    std::string usersLine;  // the answerer's line in the users file after it
  } turns[] = {
      {"Ann",
       0,
       {"/me Welcome aboard, Ann! The answer was: Paris (Points: 3 Score: 3 Rank: #1)"},
       "Ann 1 3"},
      {"Bob",
       1,
       {"/me Welcome aboard, Bob! The answer was: Paris (Points: 3 Score: 3 Rank: #1)"},
       "Bob 1 3"},
      {"Cid",
       2,
       {"/me Welcome aboard, Cid! The answer was: Paris (Points: 2 Score: 2 Rank: #3)"},
       "Cid 1 2"},
      {"Ann",
       0,
       {"/me EXCELLENT, Ann! The answer was: Paris (Points: 4 Score: 7 Rank: #1)"},
       "Ann 1 7"},
      {"Ann",
       3,
       {"/me Excellent, Ann! The answer was: Paris (Points: 1 Score: 8 Rank: #1)"},
       "Ann 1 8"},
      {"Ann",
       1,
       {"/me Excellent, Ann! The answer was: Paris (Points: 3 Score: 11 Rank: #1)"},
       "Ann 1 11"},
      {"Ann",
       0,
       {"/me EXCELLENT, Ann! The answer was: Paris (Points: 4 Score: 15 Rank: #1)"},
       "Ann 1 15"},
      {"Ann",
       2,
       {"/me Excellent, Ann! The answer was: Paris (Points: 3 Score: 18 Streak: 5 Rank: #1)"},
       "Ann 1 18"},
      {"Bob",
       0,
       {"/me Ann's streak of 5 was broken by Bob!",
        "/me EXCELLENT, Bob! The answer was: Paris (Points: 4 Score: 7 Rank: #2)"},
       "Bob 1 7"},
  };
  std::vector<int64_t> answered;
  for (const Turn& turn : turns) {
    Answer(turn.player, turn.hints);
    answered.push_back(answeredAt_);
    std::vector<std::string> said;
    for (const auto& line : hostkit::Recorded().chat)
      if (line.atMs == answeredAt_) said.push_back(line.text);
    EXPECT_EQ(said, turn.lines) << turn.player << " after " << turn.hints << " hints";
    const std::string expected =
        turn.usersLine + " " + std::to_string(WallAt(answeredAt_)) + "\r\n";
    EXPECT_NE(ReadFile("triviausers.txt").find(expected), std::string::npos) << expected;
  }
  // The tenth question times out; a player asks who leads.
  hostkit::Advance(48000);
  EXPECT_EQ(ChatTexts().back(), "/me Time's up! The answer was: Paris");
  hostkit::Talk("Cid", ".rank 1");
  EXPECT_EQ(ChatTexts().back(), "/w Cid Ann has score of 18 (rank #1)");

  EXPECT_EQ(ReadFile("triviausers.txt"), "Cid 1 2 " + std::to_string(WallAt(answered[2])) + "\r\n" +
                                             "Bob 1 7 " + std::to_string(WallAt(answered[8])) +
                                             "\r\n" + "Ann 1 18 " +
                                             std::to_string(WallAt(answered[7])) + "\r\n");
  // A profile write needs more than 30 s since the last: the answers at 0,
  // 30, 72, 18, 72, 30, 48, 42 and 18 s intervals wrote five times.
  bnet::ProfileWrite profile;
  ASSERT_EQ(packets_.size(), 5u);
  ASSERT_TRUE(bnet::DecodeProfileWrite(packets_.back().body, &profile));
  EXPECT_EQ(profile.account, "Lobby");
  EXPECT_EQ(profile.location, "Quizlark by Torvane");
  EXPECT_EQ(profile.description, "#1: Ann (18)\r\n#2: Bob (3)\r\n#3: Cid (2)\r\n");
}

TEST_F(ScoringTest, ANewPlayersFirstAnswerCountsTowardsTheStreak) {
  StartGame();
  for (int answer = 0; answer < 5; ++answer) Answer("Ann", 0);  // alone: 3 points each
  EXPECT_EQ(hostkit::Recorded().chat.at(0).text,
            "/me EXCELLENT, Ann! The answer was: Paris (Points: 4 Score: 16 Streak: 5 Rank: #1)");
}

TEST_F(ScoringTest, TheStoredNameTakesTheAnswerersLetterCase) {
  WriteFile("triviausers.txt", "alice 1 5 0\r\n");
  hostkit::Unload();
  Load();
  hostkit::EnterChannel(kAccount);
  StartGame();
  Answer("ALICE", 0);
  EXPECT_EQ(hostkit::Recorded().chat.at(0).text,
            "/me EXCELLENT, ALICE! The answer was: Paris (Points: 3 Score: 8 Rank: #1)");
  EXPECT_EQ(ReadFile("triviausers.txt").substr(0, 11), "ALICE 1 8 1");
}

TEST_F(ScoringTest, RankComesFromTheScoresBeforeTheAnswer) {
  const std::string active = std::to_string(kVirtualClockStart);
  WriteFile("triviausers.txt", "Ann 1 10 " + active + "\r\nBob 1 8 0\r\nCid 1 6 0\r\n");
  hostkit::Unload();
  Load();
  hostkit::EnterChannel(kAccount);
  StartGame();
  Answer("Cid", 0);  // 6 -> 10, tied with Ann
  EXPECT_EQ(hostkit::Recorded().chat.at(0).text,
            "/me EXCELLENT, Cid! The answer was: Paris (Points: 4 Score: 10 Rank: #1)");
}

TEST_F(ScoringTest, PercentSignsInNamesAndAnswersGoOutUnchanged) {
  hostkit::Unload();
  WriteFile("triviaquestions.txt", "How much is all of it?*100%s\r\n");
  Load();
  hostkit::EnterChannel(kAccount);
  StartGame();
  fakelibc::ScriptRand({0});
  hostkit::Talk("50%nBob", "100s");
  EXPECT_EQ(ChatTexts().back(),
            "/me Welcome aboard, 50%nBob! The answer was: 100%s (Points: 3 Score: 3 Rank: #1)");
}

TEST_F(ScoringTest, ANameTheUsersFileCannotHoldIsScoredAsNoName) {
  WriteFile("triviausers.txt", "Ann 1 10 0\r\n");
  hostkit::Unload();
  Load();
  hostkit::EnterChannel(kAccount);
  StartGame();
  for (const std::string name : {"Mal lory", "Mal\r\nlory 9 9 9"}) {
    hostkit::ClearRecording();
    fakelibc::ScriptRand({0});
    hostkit::Talk(name, "paris");
    EXPECT_THAT(ChatTexts(),
                ElementsAre("/me EXCELLENT, ! The answer was: Paris (Points: 0 Score: 0)"));
    EXPECT_EQ(ReadFile("triviausers.txt"), "Ann 1 10 0\r\n");
    hostkit::Advance(18000);
  }
}

}  // namespace

namespace {

class SaveFailureTest : public ChannelTest {};

TEST_F(SaveFailureTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
  hostkit::Unload();
  WriteFile("triviausers.txt", "Ann 1 10 0\r\n");
  Load();
  hostkit::EnterChannel(kAccount);
  hostkit::Command("trivia on");
  hostkit::Advance(5000);
  failingcalls::FailFileReplace(true);
  hostkit::Talk("Bob", "paris");
  failingcalls::FailFileReplace(false);
  EXPECT_EQ(hostkit::Recorded().console.back().message, "Could not save triviausers.txt");
  EXPECT_EQ(hostkit::Recorded().console.back().colour, 4u);
  EXPECT_EQ(ReadFile("triviausers.txt"), "Ann 1 10 0\r\n");
  EXPECT_FALSE(FileExists("triviausers.txt.new"));
}

// Whatever stands at the new file's name is removed and never written
// through: the save makes a file of its own there, or fails.
TEST_F(SaveFailureTest, APlantedNewFileIsNeverWrittenThrough) {
  struct Case {
    const char* what;
    std::function<void()> plant;
    bool saved;
  } cases[] = {
      {"a link to another file", [] { symlink("precious.txt", "triviausers.txt.new"); }, true},
      {"a link to nothing yet", [] { symlink("nowhere.txt", "triviausers.txt.new"); }, true},
      {"a second name of another file", [] { link("precious.txt", "triviausers.txt.new"); }, true},
      {"a folder that cannot be removed",
       [] {
         mkdir("triviausers.txt.new", 0777);
         WriteFile("triviausers.txt.new/kept.txt", "kept");
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("precious.txt", "precious\r\n");
    ReloadWith("Ann 1 10 0\r\n");
    hostkit::Command("trivia on");
    hostkit::Advance(5000);
    c.plant();
    const uint64_t now = WallNow();
    hostkit::Talk("Bob", "paris");
    EXPECT_EQ(ReadFile("precious.txt"), "precious\r\n");
    EXPECT_FALSE(FileExists("nowhere.txt"));
    struct stat users;
    ASSERT_EQ(lstat("triviausers.txt", &users), 0);
    EXPECT_TRUE(S_ISREG(users.st_mode));
    if (c.saved) {
      EXPECT_EQ(ReadFile("triviausers.txt"),
                "Bob 1 3 " + std::to_string(now) + "\r\nAnn 1 10 0\r\n");
      EXPECT_NE(ConsoleMessages().back(), "Could not save triviausers.txt");
      EXPECT_FALSE(FileExists("triviausers.txt.new"));
    } else {
      EXPECT_EQ(ReadFile("triviausers.txt"), "Ann 1 10 0\r\n");
      EXPECT_EQ(ConsoleMessages().back(), "Could not save triviausers.txt");
      EXPECT_EQ(ReadFile("triviausers.txt.new/kept.txt"), "kept");
    }
  }
}

}  // namespace
