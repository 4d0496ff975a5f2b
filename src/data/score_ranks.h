// The rank of every score of a set at once, as RankOf gives each (1 + the
// number of strictly greater scores, unsigned; ties share), in time linear
// in their number: the ranks are recomputed after every correct answer. The
// buffers stay from one computation to the next, so that a large set is not
// allocated and paged in again each time.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

struct RankEntry {
  uint32_t key, position;
};

struct ScoreRanking {
  std::vector<uint32_t> scores;  // filled by the caller
  std::vector<int32_t> ranks;    // ranks[i] is the rank of scores[i]
  std::vector<RankEntry> sorted, spare;
};

void RankAll(ScoreRanking* ranking);

// Gives every buffer back.
void ReleaseRanking(ScoreRanking* ranking);
