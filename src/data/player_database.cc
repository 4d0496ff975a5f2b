/*
 * Keeps the quiz players in one list in memory and as one text line each in a users file.
 * LoadPlayers turns the pieces of the file into records through ScanPlayerLine and AddPlayer, then
 * ranks them all; SavePlayers writes the list to a second file and swaps it in. Records enter at
 * the front and are written from the front, so a load followed by a save reverses the order of the
 * lines. The walks share the list's one cursor, so none may start inside another.
 */
#include "data/player_database.h"

#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <functional>

#include "data/piece_reader.h"
#include "data/text.h"
#include "host/output.h"
#include "platform/windows_api.h"

PlayerDatabase playerDatabase;

const char kUsersFile[] = "triviausers.txt";

namespace {

const char kUsersFileNew[] = "triviausers.txt.new";

// The name comes from malloc in CopyOf and the record from new, so each needs its own way of
// release.
void FreePlayer(UserRecord* record) {
  free(record->name);
  delete record;
}

char* CopyOf(const char* text) {
  const size_t size = strlen(text) + 1;
  char* copy = static_cast<char*>(malloc(size));
  if (copy) memcpy(copy, text, size);
  return copy;
}

// White space as the C library's scanf sees it.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

const char* SkipSpace(const char* text) {
  while (IsSpace(*text)) ++text;
  return text;
}

// A decimal number with an optional sign, kept modulo 2^64 as scanf keeps a
// value with a minus sign: a save writes back the same bits.
bool ScanNumber(const char*& text, uint64_t* value) {
  // Works on a copy of the position, so a failed scan leaves the caller's text where it was.
  const char* at = SkipSpace(text);
  const bool negative = *at == '-';
  if (*at == '-' || *at == '+') ++at;
  if (*at < '0' || *at > '9') return false;
  uint64_t number = 0;
  for (; *at >= '0' && *at <= '9'; ++at) number = number * 10 + uint64_t(*at - '0');
  *value = negative ? 0 - number : number;
  text = at;
  return true;
}

}  // namespace

bool IsStorableName(const char* name) {
  const size_t length = strlen(name);
  if (length == 0 || length > kNameMax) return false;
  for (const char* c = name; *c; ++c)
    if (static_cast<unsigned char>(*c) <= ' ' || *c == 127) return false;
  return true;
}

bool ScanPlayerLine(const char* piece, PlayerLine* line) {
  *line = PlayerLine();
  const char* at = SkipSpace(piece);
  const char* nameEnd = at;
  while (*nameEnd && !IsSpace(*nameEnd)) ++nameEnd;
  const size_t length = size_t(nameEnd - at);
  if (length == 0 || length > kNameMax) return false;
  memcpy(line->name, at, length);
  line->name[length] = '\0';
  if (!IsStorableName(line->name)) return false;
  // Fields that are missing stay 0; the player is kept.
  uint64_t level = 0, score = 0, lastAnswerTime = 0;
  // ScanNumber moves nameEnd past what it read, and the first failure ends the scan: "bob 5" gives
  // level 5, score 0 and time 0.
  if (ScanNumber(nameEnd, &level) && ScanNumber(nameEnd, &score))
    ScanNumber(nameEnd, &lastAnswerTime);
  // The cut to 32 bits keeps small negative values: -1 becomes 4294967295 here, and
  // WritePlayersFile writes it as -1 again.
  line->level = uint32_t(level);
  line->score = uint32_t(score);
  line->lastAnswerTime = lastAnswerTime;
  return true;
}

void CreatePlayerDatabase() {
  DiscardPlayers();
  Clear(playerDatabase.list);
}

void DestroyPlayerDatabase() { CreatePlayerDatabase(); }

UserRecord* AddPlayer(const char* name, uint32_t level, uint32_t score, WallTime lastAnswerTime) {
  if (!IsStorableName(name)) return nullptr;
  char* copy = CopyOf(name);
  if (!copy) return nullptr;
  // Score stands before level here, the reverse of the parameters.
  auto* record = new (std::nothrow) UserRecord{copy, score, level, 0, 0, 0, lastAnswerTime, 0};
  if (!record) {
    free(copy);
    return nullptr;
  }
  if (PushFront(playerDatabase.list, record)) return record;
  FreePlayer(record);
  return nullptr;
}

void SetName(UserRecord* record, const char* name) {
  if (!IsStorableName(name)) return;
  // Copied before the old name is freed: without memory the record keeps its name, and the new
  // name may even point into the old one.
  char* copy = CopyOf(name);
  if (!copy) return;
  free(record->name);
  record->name = copy;
}

void DiscardPlayers() { DiscardAll(playerDatabase.list, FreePlayer); }

void LoadPlayers() {
  PrintConsole(1, "Loading database ...");
  PieceReader reader;
  if (!OpenPieces(&reader, kUsersFile)) {
    CreateEmptyFile(kUsersFile);
    return;
  }
  // Done once the file is open, so a failed open leaves the players in memory.
  DiscardPlayers();
  char piece[kUsersPieceSize];
  PlayerLine line;
  while (NextPiece(&reader, piece, sizeof piece) >= 0)
    if (ScanPlayerLine(piece, &line))
      AddPlayer(line.name, line.level, line.score, line.lastAnswerTime);
  RecomputeRanks();
  PrintConsole(3, "Database loaded (%d users)", Count(playerDatabase.list));
  ClosePieces(&reader);
}

bool WritePlayersFile(const char* path) {
  FILE* file = fopen(path, "wb");
  if (!file) return false;
  bool written = true;
  ForEach(playerDatabase.list, [&](UserRecord* record) {
    if (written)
      written = fprintf(file, "%s %d %d %" PRIu64 "\r\n", record->name, int32_t(record->level),
                        int32_t(record->score), record->lastAnswerTime) > 0;
  });
  // On the disk before the swap: after a power cut the new name never
  // stands for data that was lost.
  written = written && fflush(file) == 0 && FlushFileBuffers(FileHandleOf(file));
  // fclose stands first so that the file is closed even after a failed write, and its own failure
  // counts too.
  return fclose(file) == 0 && written;
}

// The old file stays as it is until the move, so a save that fails while writing costs just the
// temporary file.
void SavePlayers() {
  if (WritePlayersFile(kUsersFileNew) &&
      MoveFileExA(kUsersFileNew, kUsersFile, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return;
  remove(kUsersFileNew);
  PrintConsole(4, "Could not save triviausers.txt");
}

int32_t RankOf(uint32_t score, const std::vector<uint32_t>& scores) {
  int32_t greater = 0;
  for (uint32_t other : scores) greater += other > score;
  return greater + 1;
}

void RecomputeRanks() {
  // Sorted once, highest first: a rank is the position of the first score
  // not above one's own, plus 1 (ties share it).
  std::vector<uint32_t> sorted;
  sorted.reserve(size_t(Count(playerDatabase.list)));
  ForEach(playerDatabase.list, [&](UserRecord* record) { sorted.push_back(record->score); });
  std::sort(sorted.begin(), sorted.end(), std::greater<uint32_t>());
  // With scores 50, 30, 30 and 10 both 30s find place 1 and get rank 2, and 10 finds place 3 and
  // gets rank 4, as RankOf would count.
  ForEach(playerDatabase.list, [&](UserRecord* record) {
    const auto firstNotAbove =
        std::lower_bound(sorted.begin(), sorted.end(), record->score, std::greater<uint32_t>());
    record->rank = int32_t(firstNotAbove - sorted.begin()) + 1;
  });
}

void ResetStreaksAndVotes() {
  ForEach(playerDatabase.list, [](UserRecord* record) {
    record->streak = 0;
    record->skipVote = 0;
  });
}
