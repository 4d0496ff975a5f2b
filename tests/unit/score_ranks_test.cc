// The ranks of a whole set at once agree with RankOf of each score, on sets
// that reach every digit of the sort: ties, scores with the top bit set,
// scores that differ only in their high bits, and large random sets.
#include "2_data/score_ranks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "2_data/player_database.h"

namespace {

std::vector<int32_t> RanksOneByOne(const std::vector<uint32_t>& scores) {
  std::vector<int32_t> ranks;
  for (uint32_t score : scores) ranks.push_back(data::RankOf(score, scores));
  return ranks;
}

TEST(ScoreRanksTest, AgreesWithRankOfEveryScore) {
  std::mt19937 chance(7);
  std::vector<uint32_t> large(5000), wide(5000);
  for (uint32_t& score : large) score = chance() % 100;  // many ties
  for (uint32_t& score : wide) score = chance();
  const std::vector<std::vector<uint32_t>> sets = {
      {},
      {5},
      {10, 10, 5},
      {0, 0, 0, 0},
      {0x80000000u, 7, 0xFFFFFFFFu, 7},  // written with a minus sign, ranked above all
      {1u << 11, 1u << 22, 1, (1u << 22) + 1, 1u << 31},
      large,
      wide,
  };
  data::ScoreRanking ranking = {};  // used again from set to set, as after every answer
  for (const std::vector<uint32_t>& scores : sets) {
    SCOPED_TRACE(scores.size());
    ASSERT_TRUE(data::PrepareRanking(&ranking, scores.size()));
    std::copy(scores.begin(), scores.end(), ranking.scores);
    data::RankAll(&ranking);
    EXPECT_EQ(std::vector<int32_t>(ranking.ranks, ranking.ranks + scores.size()),
              RanksOneByOne(scores));
  }
  data::ReleaseRanking(&ranking);
}

}  // namespace
