// The player database: every player who ever answered correctly, newest
// first. Name, level, score and the time of the last correct answer persist
// in "triviausers.txt"; streak, rank, skip vote and the time of the last
// score query live in memory only.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <optional>
#include <vector>

#include "2_data/block_storage.h"
#include "2_data/record_list.h"
#include "2_data/score_ranks.h"
#include "2_data/wall_time.h"

namespace data {

constexpr uint32_t kPlayerLevel = 1;     // every new player
constexpr uint32_t kModeratorLevel = 2;  // and above: set only in the file

struct UserRecord {
  char* name;  // never empty, no blank, control character or DEL
  uint32_t score;
  uint32_t level;  // 0 none, 1 player, 2 or more moderator
  uint32_t streak;
  int32_t rank;  // 1 + players with a higher score, as of RecomputeRanks
  uint32_t skipVote;
  WallTime lastAnswerTime;
  WallTime lastQueryTime;
};

struct PlayerDatabase {
  RecordList<UserRecord> list;
  BlockStorage storage;       // the records and their names
  ScoreRanking ranking = {};  // RecomputeRanks's buffers
};

extern PlayerDatabase playerDatabase;

// A player is active for 600 s after a correct answer; a stamp later than
// now never counts. The rule of the penalty for playing alone and of the vote.
constexpr WallTime kActiveWindow = 600 * kUnitsPerSecond;

inline bool IsActive(const UserRecord& player, WallTime now) {
  return now - player.lastAnswerTime < kActiveWindow;
}

// Every record of the player of this name, in list order, so the oldest
// last: names match as whole strings, ignoring ASCII letter case. The file
// may hold a name twice; every such record is that player.
std::vector<UserRecord*> FindPlayer(const char* name);

extern const char kUsersFile[];

constexpr int kNameMax = 63;
constexpr int kUsersPieceSize = 128;  // 127 characters

// A name the users file can hold: not empty, at most 63 characters, and no
// blank, control character or DEL, so it can never break or forge a line.
bool IsStorableName(const char* name);

// One line of the users file as the loader reads it.
struct PlayerLine {
  char name[kNameMax + 1];
  uint32_t level, score;
  WallTime lastAnswerTime;
};

// Scans a piece of the users file; false when it yields no storable name.
bool ScanPlayerLine(const char* piece, PlayerLine* line);

void CreatePlayerDatabase();
void DestroyPlayerDatabase();

// Reads the users file and ranks the players; returns how many there are,
// or nothing when the file was missing (it is then created empty).
std::optional<int32_t> LoadPlayers();

// Writes the users file beside the old one, flushes it to the disk and swaps
// it in as one step; false when that failed, and the old file stays as it was.
bool SavePlayers();

// Writes the players to a new file at `path` in the file's exact format and
// flushes it to the disk; false on failure. A file or link of that name is
// removed first and never written through.
bool WritePlayersFile(const char* path);

void RecomputeRanks();

// 1 + the number of scores strictly greater than `score`, unsigned.
int32_t RankOf(uint32_t score, const std::vector<uint32_t>& scores);

void ResetStreaksAndVotes();

// Adds a player at the front and returns it; nothing (null) for a name the
// file cannot hold.
UserRecord* AddPlayer(const char* name, uint32_t level, uint32_t score, WallTime lastAnswerTime);

// Stores a copy of `name`; keeps the old name when the file cannot hold it.
void SetName(UserRecord* record, const char* name);

void DiscardPlayers();

}  // namespace data
