// Player commands in chat: queries with their time limits, votes, moderators.
#include "1_platform/platform_control.h"
#include "common/plugin_fixture.h"

namespace {

using ::testing::ElementsAre;

class PlayerCommandsTest : public ChannelTest {
 protected:
  // Replaces the players and reloads; the game is not running.
  void Players(const std::string& users) {
    hostkit::Unload();
    WriteFile("triviausers.txt", users);
    Load();
    hostkit::EnterChannel(kAccount);
    hostkit::ClearRecording();
  }

  // Starts a game and waits for its first question.
  static void OpenQuestion() {
    hostkit::Command("trivia on");
    hostkit::Advance(5000);
    hostkit::ClearRecording();
  }

  // What `player` is whispered (or the channel told) in reply to `line`.
  static std::vector<std::string> Reply(const std::string& player, const std::string& line) {
    hostkit::ClearRecording();
    hostkit::Talk(player, line);
    return ChatTexts();
  }

  static std::string Active() { return std::to_string(kVirtualClockStart); }
};

TEST_F(PlayerCommandsTest, OwnScoreAndRank) {
  // Eve is in the file twice: her first line is the last record met, and counts.
  Players("Ann 1 40 0\r\nBob 1 20 0\r\nCid 1 12 0\r\nDee 1 0 0\r\nEve 1 5 0\r\neve 1 1 0\r\n");
  struct Case {
    std::string player, line;
    std::vector<std::string> reply;
  } cases[] = {
      {"Cid", ".score", {"/w Cid Your score is 12 (rank #3)"}},
      {"EVE", ".score", {"/w EVE Your score is 5 (rank #4)"}},
      {"Cid", ".RANK", {"/w Cid Your score is 12 (rank #3)"}},
      {"Cid", "score", {}},
      {"Zed", ".score", {}},  // never answered correctly
      {"Dee", ".score", {}},  // no points
      {"Bob", ".scores", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Reply(c.player, c.line), c.reply) << c.player << ": " << c.line;
    hostkit::Advance(61000);  // past both limits
  }
}

TEST_F(PlayerCommandsTest, AnotherPlayersScoreNamesThemAsTyped) {
  const std::string longest(25, 'x'), tooLong(26, 'y');  // a target name has at most 25
  Players("Ann 1 40 0\r\nBob 1 20 0\r\nDee 1 0 0\r\n" + longest + " 1 30 0\r\n" + tooLong +
          " 1 30 0\r\nEve 1 5 0\r\neve 1 1 0\r\n");
  struct Case {
    std::string line;
    std::vector<std::string> reply;
  } cases[] = {
      {".score Ann", {"/w Bob Ann has score of 40 (rank #1)"}},
      {".score " + longest, {"/w Bob " + longest + " has score of 30 (rank #2)"}},
      {".score " + tooLong, {}},  // read as its first 25 characters: nobody
      {".score ANN", {"/w Bob ANN has score of 40 (rank #1)"}},
      {".score ", {}},
      {".score Dee", {}},
      {".score Nobody", {}},
      {".score eve", {"/w Bob eve has score of 5 (rank #5)"}},  // her first line counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Reply("Bob", c.line), c.reply) << c.line;
    hostkit::Advance(61000);
  }
}

TEST_F(PlayerCommandsTest, PlayersAtARank) {
  std::string thousand = "Ann 1 0 0\r\n";  // P1 to P1000 at ranks 1 to 1000
  for (int rank = 1; rank <= 1000; ++rank)
    thousand += "P" + std::to_string(rank) + " 1 " + std::to_string(1001 - rank) + " 0\r\n";
  struct Case {
    std::string users, line;
    std::vector<std::string> reply;
  } cases[] = {
      {"Ann 1 40 0\r\n", ".rank 1", {"/w Ann Ann has score of 40 (rank #1)"}},
      {"Bob 1 40 0\r\nAnn 1 40 0\r\n",
       ".rank 1",
       {"/w Ann Ann and Bob have score of 40 (rank #1)"}},
      {"Cid 1 40 0\r\nBob 1 40 0\r\nAnn 1 40 0\r\n",
       ".rank 1",
       {"/w Ann Ann and Bob (and 1 other) have score of 40 (rank #1)"}},
      {"Dee 1 40 0\r\nCid 1 40 0\r\nBob 1 40 0\r\nAnn 1 40 0\r\n",
       ".rank 1",
       {"/w Ann Ann and Bob (and 2 others) have score of 40 (rank #1)"}},
      {"Bob 1 40 0\r\nAnn 1 40 0\r\n", ".rank 2", {}},  // tied at 1: nobody holds 2
      {"Ann 1 40 0\r\nBob 1 30 0\r\n", ".rank 2nd", {"/w Ann Bob has score of 30 (rank #2)"}},
      {"Ann 1 40 0\r\nBob 1 30 0\r\n", ".rank 20001", {}},  // read as 2000
      {thousand, ".rank 1000", {"/w Ann P1000 has score of 1 (rank #1000)"}},
      {thousand, ".rank 10001", {"/w Ann P1000 has score of 1 (rank #1000)"}},  // read as 1000
      {"Ann 1 40 0\r\nBob 1 30 0\r\n", ".rank x", {}},
      {"Ann 1 40 0\r\nBob 1 30 0\r\n", ".rank 0", {}},
      {"Ann 1 40 0\r\nBob 1 0 0\r\n", ".rank 2", {}},  // no points
  };
  for (const Case& c : cases) {
    Players(c.users);
    EXPECT_EQ(Reply("Ann", c.line), c.reply) << c.users << c.line;
  }
}

TEST_F(PlayerCommandsTest, LongTiedNamesAreLeftOutWholeAndCounted) {
  const std::string a(60, 'a'), b(60, 'b');
  Players(b + " 1 40 0\r\n" + a + " 1 40 0\r\n");
  EXPECT_THAT(Reply(a, ".rank 1"),
              ElementsAre("/w " + a + " " + a + " (and 1 other) have score of 40 (rank #1)"));
}

TEST_F(PlayerCommandsTest, RepliesAreSpacedPerChannelAndPerPlayer) {
  Players("Mod 2 50 0\r\nAnn 1 40 0\r\nBob 1 20 0\r\n");
  EXPECT_EQ(Reply("Ann", ".score").size(), 1u);
  hostkit::Advance(20000);
  EXPECT_EQ(Reply("Bob", ".score").size(), 0u);  // within 20 s of any reply
  EXPECT_EQ(Reply("Bob", ".score Nobody").size(), 0u);
  hostkit::Advance(1);
  EXPECT_EQ(Reply("Bob", ".score").size(), 1u);  // the refusals did not restart it
  hostkit::Advance(21000);
  EXPECT_EQ(Reply("Ann", ".score").size(), 0u);  // 41 s since Ann's own reply
  EXPECT_EQ(Reply("Mod", ".score").size(), 1u);
  hostkit::Advance(21000);
  EXPECT_EQ(Reply("Mod", ".score").size(), 1u);  // a moderator: only the 20 s
  hostkit::Advance(21000);
  EXPECT_EQ(Reply("Ann", ".score").size(), 1u);  // 63 s
}

TEST_F(PlayerCommandsTest, VotesSkipWithAMajorityOfTheActivePlayers) {
  Players("Ann 1 1 " + Active() + "\r\nBob 1 1 " + Active() + "\r\nCid 1 1 " + Active() + "\r\n");
  OpenQuestion();
  EXPECT_TRUE(Reply("Ann", ".skip").empty());
  EXPECT_THAT(Reply("Bob", ".skip"), ElementsAre("/me Question skipped! The answer was: Paris"));
  hostkit::Advance(12000);
  EXPECT_EQ(ChatTexts().back(), "/me Q: What is the capital of France?");
  // Votes stay set after a skip, but within 600 s no number of them skips.
  EXPECT_TRUE(Reply("Cid", ".skip").empty());
}

TEST_F(PlayerCommandsTest, WithNobodyActiveOneVoteSkips) {
  Players("Ann 1 1 0\r\n");
  EXPECT_TRUE(Reply("Ann", ".skip").empty());  // no question open: no vote recorded
  OpenQuestion();
  EXPECT_THAT(Reply("Ann", ".skip"), ElementsAre("/me Question skipped! The answer was: Paris"));
}

TEST_F(PlayerCommandsTest, AVoteLeftWithNoQuestionOpenIsNotRecorded) {
  Players("Ann 1 1 " + Active() + "\r\nBob 1 1 " + Active() + "\r\n");
  Reply("Ann", ".skip");  // before any question
  OpenQuestion();
  EXPECT_TRUE(Reply("Bob", ".skip").empty());  // 1 vote of 2 active players
}

TEST_F(PlayerCommandsTest, ModeratorsSkipAtOnceAndAskForTheAnswer) {
  Players("Mod 2 1 " + Active() + "\r\nAnn 1 1 " + Active() + "\r\nBob 1 1 " + Active() + "\r\n");
  EXPECT_THAT(Reply("Mod", ".skip"), ElementsAre("/w Mod No question has been asked!"));
  EXPECT_TRUE(Reply("Mod", ".answer").empty());
  OpenQuestion();
  EXPECT_THAT(Reply("Mod", ".answer"), ElementsAre("/w Mod The answer is: Paris"));
  EXPECT_THAT(Reply("Ann", ".answer"), ElementsAre());
  EXPECT_THAT(Reply("Mod", ".skip"), ElementsAre("/me Question skipped! The answer was: Paris"));
  hostkit::Advance(12000);
  EXPECT_THAT(Reply("Mod", ".skip"), ElementsAre("/me Question skipped! The answer was: Paris"));
}

// "/trivia off" keeps the open question's answer but stops the game: no
// question is open for a moderator then.
TEST_F(PlayerCommandsTest, AfterTriviaOffAModeratorCanNeitherSkipNorAskForTheAnswer) {
  Players("Mod 2 1 0\r\n");
  OpenQuestion();
  hostkit::Command("trivia off");
  EXPECT_THAT(Reply("Mod", ".skip"), ElementsAre("/w Mod No question has been asked!"));
  EXPECT_TRUE(Reply("Mod", ".answer").empty());
  hostkit::Advance(600000);
  EXPECT_TRUE(ChatTexts().empty());  // nor did a vote restart it
}

TEST_F(PlayerCommandsTest, AModeratorWhoseVoteCompletesASkipIsNotToldNothingWasAsked) {
  Players("Mod 2 1 0\r\n");
  OpenQuestion();
  EXPECT_THAT(Reply("Mod", ".skip"), ElementsAre("/me Question skipped! The answer was: Paris"));
}

TEST_F(PlayerCommandsTest, ALevelWithAMinusSignIsAModerator) {
  Players("Mod -1 1 0\r\nAnn 0 5 0\r\n");
  OpenQuestion();
  EXPECT_THAT(Reply("Mod", ".answer"), ElementsAre("/w Mod The answer is: Paris"));
  EXPECT_TRUE(Reply("Ann", ".score").empty());  // level 0: not heard at all
}

TEST_F(PlayerCommandsTest, TheConfiguredTriggerCharacterBeginsCommands) {
  hostkit::Unload();
  WriteFile("quizlark.cfg", "name=Lobby\r\ntrigger=!\r\n");
  WriteFile("triviausers.txt", "Ann 1 4 0\r\n");
  Load();
  EXPECT_TRUE(Reply("Ann", ".score").empty());
  EXPECT_THAT(Reply("Ann", "!score"), ElementsAre("/w Ann Your score is 4 (rank #1)"));
}

TEST_F(PlayerCommandsTest, ACorrectAnswerIsScoredFirstThenHandledAsACommand) {
  hostkit::Unload();
  WriteFile("triviaquestions.txt", "Which command asks for your points?*.score\r\n");
  Load();
  hostkit::EnterChannel(kAccount);
  OpenQuestion();
  fakelibc::ScriptRand({0});
  EXPECT_THAT(
      Reply("Ann", ".score"),
      ElementsAre("/me Welcome aboard, Ann! The answer was: .score (Points: 3 Score: 3 Rank: #1)",
                  "/w Ann Your score is 3 (rank #1)"));
}

}  // namespace
