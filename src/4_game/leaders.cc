/*
 * Turns the stored ranks of the players into text for two outlets. AnnounceLeaders says either the
 * holders of rank 1 or the top three ranks in the channel, and UpdateProfile packs the top ten
 * into one user-data packet for the own account. Both compare the wall clock with their own stamp
 * in state and return silently when too little time has passed. Ranks are read as stored, so they
 * have to be recomputed after a score changes and before either one runs.
 */
#include "4_game/leaders.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "2_data/player_database.h"
#include "2_data/random_generator.h"
#include "2_data/text.h"
#include "3_host/clocks.h"
#include "3_host/host_record.h"
#include "3_host/output.h"
#include "4_game/game_state.h"
#include "4_game/game_timer.h"
#include "4_game/rank_names.h"
#include "bnet/protocol.h"

namespace game {

namespace {

constexpr data::WallTime kLeaderSpacing = 7200 * data::kUnitsPerSecond;
constexpr data::WallTime kProfileSpacing = 30 * data::kUnitsPerSecond;
constexpr int32_t kTopPlayersRanks = 3, kProfileRanks = 10;

const char kLocationKey[] = "profile\\location";
const char kDescriptionKey[] = "profile\\description";
const char kLocationValue[] = "Quizlark by Torvane";

// Appends one formatted entry for every player at ranks 1 to `lastRank`, rank
// by rank, newest first within a rank; an entry that would not fit whole
// ends the list. One walk gathers the players on the board.
template <size_t N>
void AppendRankEntries(char (&text)[N], int32_t lastRank, const char* format) {
  std::vector<const data::UserRecord*> board;
  data::ForEach(data::playerDatabase.list, [&](data::UserRecord* player) {
    if (player->rank >= 1 && player->rank <= lastRank) board.push_back(player);
  });
  for (int32_t rank = 1; rank <= lastRank; ++rank) {
    for (const data::UserRecord* player : board) {
      if (player->rank != rank) continue;
      char entry[host::kChatBufferSize];
      // Every format passed in has to take an int, a string and an int in this order: rank, name,
      // score.
      snprintf(entry, sizeof entry, format, int(rank), player->name, int(player->score));
      if (!data::AppendWhole(text, N, entry)) return;
    }
  }
}

void SayRankOne() {
  NamesAtRank names;
  GatherNamesAtRank(1, &names);
  host::Say("/me %s %s currently ranked #1 with a score of %d!", names.text,
            names.count > 1 ? "are" : "is", int(names.score));
}

void SayTopPlayers() {
  char line[host::kChatBufferSize] = "/me Top players:";
  AppendRankEntries(line, kTopPlayersRanks, " #%d: %s (%d)");
  host::SayLine(line);
}

void Append(char*& at, const void* bytes, size_t size) {
  memcpy(at, bytes, size);
  at += size;
}

}  // namespace

void ComposeTopTen(char (&text)[kTopTenTextSize]) {
  // AppendRankEntries adds behind what is there, so the text has to start empty.
  text[0] = '\0';
  AppendRankEntries(text, kProfileRanks, "#%d: %s (%d)\r\n");
}

void AnnounceLeaders() {
  const data::WallTime now = host::NowWallTime();
  if (now - state.lastLeaderAnnouncement <= kLeaderSpacing) return;
  // Zero means no stamp yet: the first call that gets this far only starts the two-hour wait and
  // announces nothing.
  if (state.lastLeaderAnnouncement == 0) {
    state.lastLeaderAnnouncement = now;
    return;
  }
  // With nobody on the board there is nothing to announce; the first time-out
  // after someone scores does it.
  if (data::Count(data::playerDatabase.list) == 0) return;
  if (data::Rand15() % 2)
    SayRankOne();
  else
    SayTopPlayers();
  state.lastLeaderAnnouncement = now;
}

void UpdateProfile() {
  if (!state.ownName[0]) return;
  const data::WallTime now = host::NowWallTime();
  // A write refused here is not queued; the next one carries the whole list anyway.
  if (now - state.lastProfileWrite <= kProfileSpacing) return;
  char topTen[kTopTenTextSize];
  ComposeTopTen(topTen);
  state.lastProfileWrite = now;

  const uint32_t accounts = 1, keys = 2;
  // The sum of the largest sizes of all parts, which Append relies on because it checks no bounds.
  char body[8 + kAccountBufferSize + sizeof kLocationKey + sizeof kDescriptionKey +
            sizeof kLocationValue + kTopTenTextSize];
  char* at = body;
  Append(at, &accounts, 4);  // little-endian, as the hosts are
  Append(at, &keys, 4);
  // Each string goes with its terminator, and the values follow in the order of their keys.
  Append(at, state.ownName, strlen(state.ownName) + 1);
  Append(at, kLocationKey, sizeof kLocationKey);
  Append(at, kDescriptionKey, sizeof kDescriptionKey);
  Append(at, kLocationValue, sizeof kLocationValue);
  Append(at, topTen, strlen(topTen) + 1);
  host::HostSendPacket(bnet::kWriteUserData, body, uint32_t(at - body));
}

}  // namespace game
