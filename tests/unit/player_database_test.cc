// The users file: its exact format both ways, ranks, and safe saves.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "common/failing_calls.h"
#include "data_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// Most tests write a users file in the scratch directory, load it into the player list and compare
// names and ranks, or save the list and compare the file's bytes. Each player added goes to the
// front of the list, so loading reverses the file's order, and saving, which follows the list,
// writes it back reversed.
class PlayerDatabaseTest : public DataTest {
 protected:
  static std::vector<std::pair<std::string, int32_t>> NamesAndRanks() {
    std::vector<std::pair<std::string, int32_t>> players;
    ForEach(data::playerDatabase.list, [&](data::UserRecord* r) {
      players.push_back({r->name, r->rank});
    });
    return players;
  }
};

TEST_F(PlayerDatabaseTest, LoadsReversedRanksAndSavesBackReversedWithEveryValue) {
  // The scores are 5, 9 and 5, so Y ranks first and X and Z share rank 2. The empty line and the
  // blank one add no player.
  WriteFile(data::kUsersFile,
            "X 1 5 133000000000000000\r\nY 2 9 0\r\n\r\n   \r\nZ -1 5 18446744073709551615\r\n");
  data::LoadPlayers();
  EXPECT_THAT(NamesAndRanks(), ElementsAre(Pair("Z", 2), Pair("Y", 1), Pair("X", 2)));
  const data::UserRecord* z = data::playerDatabase.list.first->item;
  EXPECT_EQ(z->level, 0xFFFFFFFFu);  // a minus sign keeps its bits
  EXPECT_EQ(z->lastAnswerTime, 18446744073709551615ull);
  data::SavePlayers();
  // The level read from -1 is written as -1 again, while the time keeps its full unsigned 64-bit
  // value.
  EXPECT_EQ(ReadFile(data::kUsersFile),
            "Z -1 5 18446744073709551615\r\nY 2 9 0\r\nX 1 5 133000000000000000\r\n");
}

TEST_F(PlayerDatabaseTest, LineRules) {
  struct Case {
    const char* line;
    const char* name;  // null: skipped
    uint32_t level, score;
    uint64_t lastAnswerTime;
  } cases[] = {
      {"Ann 1 40 7\n", "Ann", 1, 40, 7},
      {"  Ann\t1  40 7\r\n", "Ann", 1, 40, 7},
      {"Ann 2 -3 0\n", "Ann", 2, 0xFFFFFFFD, 0},
      {"Ann 1 4294967295 0\n", "Ann", 1, 0xFFFFFFFF, 0},
      {"Ann 1\n", "Ann", 1, 0, 0},  // missing fields are 0, the player is kept
      {"Ann\n", "Ann", 0, 0, 0},
      {"\n", nullptr, 0, 0, 0},
      {"    \n", nullptr, 0, 0, 0},
      {"Bad\x01Name 1 1 1\n", nullptr, 0, 0, 0},  // a control character cannot be stored
  };
  for (const Case& c : cases) {
    data::PlayerLine line;
    const bool scanned = data::ScanPlayerLine(c.line, &line);
    ASSERT_EQ(scanned, c.name != nullptr) << c.line;
    // A refused line has no fields to compare, so the case ends here.
    if (!scanned) continue;
    EXPECT_STREQ(line.name, c.name);
    EXPECT_EQ(line.level, c.level) << c.line;
    EXPECT_EQ(line.score, c.score) << c.line;
    EXPECT_EQ(line.lastAnswerTime, c.lastAnswerTime) << c.line;
  }
}

TEST_F(PlayerDatabaseTest, NamesLongerThanAnAccountAreSkipped) {
  data::PlayerLine line;
  // 63 characters is the longest name accepted; one more and the whole line is refused.
  EXPECT_TRUE(data::ScanPlayerLine((std::string(63, 'n') + " 1 1 1").c_str(), &line));
  EXPECT_FALSE(data::ScanPlayerLine((std::string(64, 'n') + " 1 1 1").c_str(), &line));
}

TEST_F(PlayerDatabaseTest, ALongLineIsReadIn127CharacterPieces) {
  // The first piece holds the long name alone (skipped); the rest reads as a line.
  WriteFile(data::kUsersFile, std::string(127, 'n') + "Bob 1 3 0\r\nAnn 1 4 0\r\n");
  data::LoadPlayers();
  EXPECT_THAT(NamesAndRanks(), ElementsAre(Pair("Ann", 1), Pair("Bob", 2)));
}

TEST_F(PlayerDatabaseTest, RanksCompareUnsignedAndTiesShare) {
  WriteFile(data::kUsersFile, "A 1 10 0\nB 1 10 0\nC 1 5 0\nD 1 -1 0\n");
  data::LoadPlayers();
  // -1 reads as 4294967295 and so ranks first. A and B, with one higher score, share rank 2; C has
  // three above it and gets 4, as a tie uses up the ranks it covers.
  EXPECT_THAT(NamesAndRanks(), ElementsAre(Pair("D", 1), Pair("C", 4), Pair("B", 2), Pair("A", 2)));
  // A rank is one more than the number of strictly higher scores: equal scores do not count, and
  // no scores at all give 1.
  EXPECT_EQ(data::RankOf(5, {}), 1);
  EXPECT_EQ(data::RankOf(7, {7, 7, 7}), 1);
  EXPECT_EQ(data::RankOf(7, {8, 0xFFFFFFFF, 6}), 3);
}

TEST_F(PlayerDatabaseTest, RecomputeMatchesTheRuleForManyScores) {
  std::vector<uint32_t> scores;
  for (uint32_t i = 0; i < 300; ++i) {
    // The remainder allows at most 50 values, which forces many ties among 300 players. Every 13th
    // score also has its top bit set, so a signed comparison would rank those last instead of
    // first.
    scores.push_back(i * 7919 % 50 + (i % 13 == 0 ? 0x80000000u : 0));
    data::AddPlayer(("p" + std::to_string(i)).c_str(), 1, scores.back(), 0);
  }
  data::RecomputeRanks();
  ForEach(data::playerDatabase.list, [&](data::UserRecord* r) {
    // RankOf works from the plain list of scores, which checks the ranks stored by RecomputeRanks
    // independently.
    EXPECT_EQ(r->rank, data::RankOf(r->score, scores)) << r->name;
  });
}

TEST_F(PlayerDatabaseTest, AMissingFileIsCreatedEmpty) {
  data::LoadPlayers();
  EXPECT_EQ(data::Count(data::playerDatabase.list), 0);
  EXPECT_EQ(ReadFile(data::kUsersFile), "");
}

TEST_F(PlayerDatabaseTest, NamesTheFileCannotHoldAreNeverStored) {
  for (const char* name : {"", "two words", "line\nbreak", "cr\rname", "tab\tname", "del\x7f"}) {
    EXPECT_FALSE(data::IsStorableName(name)) << name;
    EXPECT_EQ(data::AddPlayer(name, 2, 1, 0), nullptr) << name;
  }
  data::UserRecord* ann = data::AddPlayer("Ann", 1, 1, 0);
  ASSERT_NE(ann, nullptr);
  // Written to the file, this name would add a second line that reads as another player. SetName
  // refuses it and the old name stays.
  data::SetName(ann, "Ann\r\nMallory 9 9 9");
  EXPECT_STREQ(ann->name, "Ann");
  data::SetName(ann, "ANN");
  EXPECT_STREQ(ann->name, "ANN");
  EXPECT_EQ(data::Count(data::playerDatabase.list), 1);
}

TEST_F(PlayerDatabaseTest, AFailedSaveLeavesThePreviousFileExactly) {
  WriteFile(data::kUsersFile, "Old 1 1 1\r\n");
  data::LoadPlayers();
  data::AddPlayer("New", 1, 2, 0);
  // Makes the step that puts the new file in place of the old one fail, after the old file has
  // been loaded and a player added.
  failingcalls::FailFileReplace(true);
  data::SavePlayers();
  EXPECT_EQ(ReadFile(data::kUsersFile), "Old 1 1 1\r\n");
  EXPECT_EQ(ReadFile("triviausers.txt.new"), "");  // removed, not left behind
  failingcalls::FailFileReplace(false);
  data::SavePlayers();
  // The failed save left the list untouched, so a later save writes both players, the newest
  // first.
  EXPECT_EQ(ReadFile(data::kUsersFile), "New 1 2 0\r\nOld 1 1 1\r\n");
}

TEST_F(PlayerDatabaseTest, StreaksAndVotesResetTogether) {
  data::UserRecord* ann = data::AddPlayer("Ann", 1, 1, 0);
  // Both start nonzero, so the zeros below can only come from the reset.
  ann->streak = 6;
  ann->skipVote = 1;
  data::ResetStreaksAndVotes();
  EXPECT_EQ(ann->streak, 0u);
  EXPECT_EQ(ann->skipVote, 0u);
  data::DiscardPlayers();
  data::ResetStreaksAndVotes();  // an empty database: nothing to do
  EXPECT_EQ(data::Count(data::playerDatabase.list), 0);
}

}  // namespace
