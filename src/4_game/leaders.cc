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

namespace {

constexpr WallTime kLeaderSpacing = 7200 * kUnitsPerSecond;
constexpr WallTime kProfileSpacing = 30 * kUnitsPerSecond;
constexpr int32_t kTopPlayersRanks = 3, kProfileRanks = 10;

const char kLocationKey[] = "profile\\location";
const char kDescriptionKey[] = "profile\\description";
const char kLocationValue[] = "Quizlark by Torvane";

// Appends one formatted entry for every player at ranks 1 to `lastRank`, rank
// by rank, newest first within a rank; an entry that would not fit whole
// ends the list. One walk gathers the players on the board.
template <size_t N>
void AppendRankEntries(char (&text)[N], int32_t lastRank, const char* format) {
  std::vector<const UserRecord*> board;
  ForEach(playerDatabase.list, [&](UserRecord* player) {
    if (player->rank >= 1 && player->rank <= lastRank) board.push_back(player);
  });
  for (int32_t rank = 1; rank <= lastRank; ++rank) {
    for (const UserRecord* player : board) {
      if (player->rank != rank) continue;
      char entry[kChatBufferSize];
      snprintf(entry, sizeof entry, format, int(rank), player->name, int(player->score));
      if (!AppendWhole(text, N, entry)) return;
    }
  }
}

void SayRankOne() {
  NamesAtRank names;
  GatherNamesAtRank(1, &names);
  Say("/me %s %s currently ranked #1 with a score of %d!", names.text,
      names.count > 1 ? "are" : "is", int(names.score));
}

void SayTopPlayers() {
  char line[kChatBufferSize] = "/me Top players:";
  AppendRankEntries(line, kTopPlayersRanks, " #%d: %s (%d)");
  SayLine(line);
}

void Append(char*& at, const void* bytes, size_t size) {
  memcpy(at, bytes, size);
  at += size;
}

}  // namespace

void ComposeTopTen(char (&text)[kTopTenTextSize]) {
  text[0] = '\0';
  AppendRankEntries(text, kProfileRanks, "#%d: %s (%d)\r\n");
}

void AnnounceLeaders() {
  const WallTime now = NowWallTime();
  if (now - game.lastLeaderAnnouncement <= kLeaderSpacing) return;
  if (game.lastLeaderAnnouncement == 0) {
    game.lastLeaderAnnouncement = now;
    return;
  }
  // With nobody on the board there is nothing to announce; the first time-out
  // after someone scores does it.
  if (Count(playerDatabase.list) == 0) return;
  if (Rand15() % 2)
    SayRankOne();
  else
    SayTopPlayers();
  game.lastLeaderAnnouncement = now;
}

void UpdateProfile() {
  if (!game.ownName[0]) return;
  const WallTime now = NowWallTime();
  if (now - game.lastProfileWrite <= kProfileSpacing) return;
  char topTen[kTopTenTextSize];
  ComposeTopTen(topTen);
  game.lastProfileWrite = now;

  const uint32_t accounts = 1, keys = 2;
  char body[8 + kAccountBufferSize + sizeof kLocationKey + sizeof kDescriptionKey +
            sizeof kLocationValue + kTopTenTextSize];
  char* at = body;
  Append(at, &accounts, 4);  // little-endian, as the hosts are
  Append(at, &keys, 4);
  Append(at, game.ownName, strlen(game.ownName) + 1);
  Append(at, kLocationKey, sizeof kLocationKey);
  Append(at, kDescriptionKey, sizeof kDescriptionKey);
  Append(at, kLocationValue, sizeof kLocationValue);
  Append(at, topTen, strlen(topTen) + 1);
  HostSendPacket(bnet::kWriteUserData, body, uint32_t(at - body));
}
