/*
 * Builds the list of names in one walk: at most two are written out, and the rest are only counted
 * and added as a number at the end.
 */
#include "4_game/rank_names.h"

#include <stdio.h>
#include <string.h>

#include "2_data/player_database.h"
#include "2_data/text.h"

namespace game {

namespace {
constexpr size_t kSuffixRoom = sizeof " (and 4294967295 others) have" - 1;
constexpr uint32_t kNamesListed = 2;
}  // namespace

void GatherNamesAtRank(int32_t rank, NamesAtRank* names) {
  *names = NamesAtRank();
  uint32_t listed = 0;
  data::ForEach(data::playerDatabase.list, [&](data::UserRecord* player) {
    if (player->rank != rank) return;
    ++names->count;
    names->score = player->score;
    if (names->count > kNamesListed) return;
    char entry[kNamesTextSize];
    snprintf(entry, sizeof entry, listed ? " and %s" : "%s", player->name);
    // Only names that went in whole raise listed: with 3 players and both names fitting, 3 - 2
    // gives "(and 1 other)".
    listed += data::AppendWhole(names->text, sizeof names->text - kSuffixRoom, entry);
  });
  const uint32_t others = names->count - listed;
  if (others > 0)
    data::AppendFormat(names->text, sizeof names->text, " (and %u other%s)", others,
                       others > 1 ? "s" : "");
}

}  // namespace game
