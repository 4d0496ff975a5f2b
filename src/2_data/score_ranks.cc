#include "2_data/score_ranks.h"

#include <stdlib.h>

namespace data {

namespace {

constexpr int kDigitBits = 11;  // three passes at most, two for scores below 2^22
constexpr uint32_t kDigitValues = 1u << kDigitBits;

// One stable pass of a least-significant-digit radix sort; false, moving
// nothing, when every key has the same digit (scores rarely fill 32 bits).
bool SortByDigit(const RankEntry* from, RankEntry* to, size_t size, int shift) {
  uint32_t counts[kDigitValues] = {};
  for (size_t i = 0; i < size; ++i) ++counts[(from[i].key >> shift) % kDigitValues];
  for (uint32_t count : counts)
    if (count == size) return false;
  uint32_t start = 0;
  for (uint32_t& count : counts) {
    const uint32_t digitCount = count;
    count = start;
    start += digitCount;
  }
  for (size_t i = 0; i < size; ++i) to[counts[(from[i].key >> shift) % kDigitValues]++] = from[i];
  return true;
}

}  // namespace

bool PrepareRanking(ScoreRanking* ranking, size_t count) {
  ranking->count = 0;
  if (count > ranking->capacity) {
    ReleaseRanking(ranking);
    ranking->scores = static_cast<uint32_t*>(malloc(count * sizeof(uint32_t)));
    ranking->ranks = static_cast<int32_t*>(malloc(count * sizeof(int32_t)));
    ranking->sorted = static_cast<RankEntry*>(malloc(count * sizeof(RankEntry)));
    ranking->spare = static_cast<RankEntry*>(malloc(count * sizeof(RankEntry)));
    if (!ranking->scores || !ranking->ranks || !ranking->sorted || !ranking->spare) {
      ReleaseRanking(ranking);
      return false;
    }
    ranking->capacity = count;
  }
  ranking->count = count;
  return true;
}

void RankAll(ScoreRanking* ranking) {
  const size_t count = ranking->count;
  const uint32_t* scores = ranking->scores;
  // Ascending keys are descending scores.
  for (size_t i = 0; i < count; ++i) ranking->sorted[i] = RankEntry{~scores[i], uint32_t(i)};
  for (int shift = 0; shift < 32; shift += kDigitBits) {
    if (!SortByDigit(ranking->sorted, ranking->spare, count, shift)) continue;
    RankEntry* sorted = ranking->spare;
    ranking->spare = ranking->sorted;
    ranking->sorted = sorted;
  }
  // A rank is 1 + the place of the first of its equals.
  const RankEntry* sorted = ranking->sorted;
  int32_t rank = 1;
  for (size_t place = 0; place < count; ++place) {
    if (place > 0 && sorted[place].key != sorted[place - 1].key) rank = int32_t(place) + 1;
    ranking->ranks[sorted[place].position] = rank;
  }
}

void ReleaseRanking(ScoreRanking* ranking) {
  free(ranking->scores);
  free(ranking->ranks);
  free(ranking->sorted);
  free(ranking->spare);
  *ranking = ScoreRanking();
}

}  // namespace data
