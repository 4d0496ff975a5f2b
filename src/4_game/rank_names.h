// "Ann and Bob (and 2 others)": the players who hold one stored rank, as the
// rank reply and the rank-1 announcement name them.
#pragma once

#include <stdint.h>

namespace game {

constexpr uint32_t kNamesTextSize = 128;  // 127 characters

struct NamesAtRank {
  char text[kNamesTextSize];
  uint32_t count;  // players at the rank
  uint32_t score;  // the score of the last of them met
};

// Walks the players, newest first. Names that would not fit whole are
// counted among the others, so the text always ends whole and the count of
// others stays true; room is kept for the verb a caller appends.
void GatherNamesAtRank(int32_t rank, NamesAtRank* names);

}  // namespace game
