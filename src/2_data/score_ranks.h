// The rank of every score of a set at once, as RankOf gives each (1 + the
// number of strictly greater scores, unsigned; ties share), in time linear
// in their number: the ranks are recomputed after every correct answer. The
// buffers stay from one computation to the next, so that a large set is not
// allocated and paged in again each time; they are plain memory, so that
// they outlive every destructor when the library is unloaded.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace data {

struct RankEntry {
  uint32_t key, position;
};

struct ScoreRanking {
  size_t count, capacity;
  uint32_t* scores;  // `count` of them, filled by the caller
  int32_t* ranks;    // ranks[i] is the rank of scores[i]
  RankEntry* sorted;
  RankEntry* spare;
};

// Room for `count` scores; false, with nothing to rank, when no memory is left.
bool PrepareRanking(ScoreRanking* ranking, size_t count);

void RankAll(ScoreRanking* ranking);

// Gives every buffer back.
void ReleaseRanking(ScoreRanking* ranking);

}  // namespace data
