#include "data/score_ranks.h"

namespace {

constexpr int kDigitBits = 11;  // three passes at most, two for scores below 2^22
constexpr uint32_t kDigitValues = 1u << kDigitBits;

// One stable pass of a least-significant-digit radix sort; false, moving
// nothing, when every key has the same digit (scores rarely fill 32 bits).
bool SortByDigit(const std::vector<RankEntry>& from, std::vector<RankEntry>& to, int shift) {
  uint32_t counts[kDigitValues] = {};
  for (const RankEntry& entry : from) ++counts[(entry.key >> shift) % kDigitValues];
  for (uint32_t count : counts)
    if (count == from.size()) return false;
  uint32_t start = 0;
  for (uint32_t& count : counts) {
    const uint32_t digitCount = count;
    count = start;
    start += digitCount;
  }
  for (const RankEntry& entry : from) to[counts[(entry.key >> shift) % kDigitValues]++] = entry;
  return true;
}

}  // namespace

void RankAll(ScoreRanking* ranking) {
  const std::vector<uint32_t>& scores = ranking->scores;
  const size_t count = scores.size();
  std::vector<RankEntry>& sorted = ranking->sorted;
  sorted.resize(count);
  ranking->spare.resize(count);
  ranking->ranks.resize(count);
  // Ascending keys are descending scores.
  for (size_t i = 0; i < count; ++i) sorted[i] = RankEntry{~scores[i], uint32_t(i)};
  for (int shift = 0; shift < 32; shift += kDigitBits)
    if (SortByDigit(sorted, ranking->spare, shift)) sorted.swap(ranking->spare);
  // A rank is 1 + the place of the first of its equals.
  int32_t rank = 1;
  for (size_t place = 0; place < count; ++place) {
    if (place > 0 && sorted[place].key != sorted[place - 1].key) rank = int32_t(place) + 1;
    ranking->ranks[sorted[place].position] = rank;
  }
}

void ReleaseRanking(ScoreRanking* ranking) { *ranking = ScoreRanking(); }
