#include "2_data/player_database.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "1_platform/windows_api.h"
#include "2_data/block_storage.h"
#include "2_data/piece_reader.h"
#include "2_data/text.h"

namespace data {

PlayerDatabase playerDatabase;

const char kUsersFile[] = "triviausers.txt";

namespace {

const char kUsersFileNew[] = "triviausers.txt.new";

// The longest line of the users file: a name, two 32-bit numbers with their
// signs, a 64-bit number, three blanks, CR LF.
constexpr size_t kUsersLineMax = kNameMax + 2 * 11 + 20 + 3 + 2;

// The lines are composed here and written a chunk at a time; one buffer for
// every save, so that a save pages in no fresh memory.
char saveChunk[64 * 1024];

// A copy of `text` in the players' storage.
char* StoredCopyOf(const char* text) {
  const size_t size = strlen(text) + 1;
  char* copy = static_cast<char*>(Carve(&playerDatabase.storage, size, 1));
  if (copy) memcpy(copy, text, size);
  return copy;
}

// Writes the last `count` digits of `value` at `at`, two at a time.
void FormatDigits(uint32_t value, int count, char* at) {
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  for (; count >= 2; count -= 2, value /= 100) memcpy(at + count - 2, kPairs + value % 100 * 2, 2);
  if (count) at[0] = char('0' + value % 10);
}

// Without a loop: the lengths of the numbers vary from line to line, and a
// branch on each would be guessed wrong half the time.
int DigitCount(uint32_t value) {
  return 1 + (value >= 10) + (value >= 100) + (value >= 1000) + (value >= 10000) +
         (value >= 100000) + (value >= 1000000) + (value >= 10000000) + (value >= 100000000) +
         (value >= 1000000000);
}

// Writes `value` in decimal at `at`; returns the end. In pieces of eight
// digits, so that the arithmetic stays 32-bit.
char* FormatUnsigned(uint64_t value, char* at) {
  constexpr uint32_t kPiece = 100000000;
  if (value >= kPiece) {
    at = FormatUnsigned(value / kPiece, at);
    FormatDigits(uint32_t(value % kPiece), 8, at);
    return at + 8;
  }
  const int count = DigitCount(uint32_t(value));
  FormatDigits(uint32_t(value), count, at);
  return at + count;
}

// A 32-bit value written as a signed number, as "%d" writes it.
char* FormatSigned(uint32_t value, char* at) {
  if (int32_t(value) >= 0) return FormatUnsigned(value, at);
  *at++ = '-';
  return FormatUnsigned(0u - value, at);
}

// "%s %d %d %I64u\r\n": name, level, score, lastAnswerTime; at most
// kUsersLineMax characters.
char* FormatPlayerLine(const UserRecord& record, char* at) {
  const size_t length = strlen(record.name);
  memcpy(at, record.name, length);
  at += length;
  *at++ = ' ';
  at = FormatSigned(record.level, at);
  *at++ = ' ';
  at = FormatSigned(record.score, at);
  *at++ = ' ';
  at = FormatUnsigned(record.lastAnswerTime, at);
  *at++ = '\r';
  *at++ = '\n';
  return at;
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
  const char* at = piece;
  while (bnet::IsBlank(*at)) ++at;
  const char* nameEnd = at;
  while (*nameEnd && !bnet::IsBlank(*nameEnd)) ++nameEnd;
  const size_t length = size_t(nameEnd - at);
  if (length == 0 || length > kNameMax) return false;
  memcpy(line->name, at, length);
  line->name[length] = '\0';
  if (!IsStorableName(line->name)) return false;
  // Fields that are missing stay 0; the player is kept.
  uint64_t level = 0, score = 0, lastAnswerTime = 0;
  if (ReadDecimal(nameEnd, &level) && ReadDecimal(nameEnd, &score))
    ReadDecimal(nameEnd, &lastAnswerTime);
  line->level = uint32_t(level);
  line->score = uint32_t(score);
  line->lastAnswerTime = lastAnswerTime;
  return true;
}

std::vector<UserRecord*> FindPlayer(const char* name) {
  std::vector<UserRecord*> records;
  ForEach(playerDatabase.list, [&](UserRecord* record) {
    if (EqualsIgnoreCase(record->name, name)) records.push_back(record);
  });
  return records;
}

void CreatePlayerDatabase() {
  DiscardPlayers();
  Clear(playerDatabase.list);
  ReleaseRanking(&playerDatabase.ranking);
}

void DestroyPlayerDatabase() { CreatePlayerDatabase(); }

UserRecord* AddPlayer(const char* name, uint32_t level, uint32_t score, WallTime lastAnswerTime) {
  if (!IsStorableName(name)) return nullptr;
  void* room = Carve(&playerDatabase.storage, sizeof(UserRecord), alignof(UserRecord));
  if (!room) return nullptr;
  char* copy = StoredCopyOf(name);
  if (!copy) return nullptr;  // the record's room waits for the discard
  auto* record = new (room) UserRecord{copy, score, level, 0, 0, 0, lastAnswerTime, 0};
  return PushFront(playerDatabase.list, record) ? record : nullptr;
}

void SetName(UserRecord* record, const char* name) {
  if (!IsStorableName(name)) return;
  // A name that fits takes the old one's place: a player's names differ in
  // letter case only, so that is every time in play.
  if (strlen(name) <= strlen(record->name)) {
    memmove(record->name, name, strlen(name) + 1);
  } else if (char* copy = StoredCopyOf(name)) {
    record->name = copy;
  }
}

void DiscardPlayers() {
  DiscardAll(playerDatabase.list, [](UserRecord*) {});  // their storage goes with it
  FreeBlocks(&playerDatabase.storage);
}

std::optional<int32_t> LoadPlayers() {
  const bool read =
      ReadDataFile(kUsersFile, kUsersPieceSize, DiscardPlayers, [](const PieceView& piece) {
        char text[kUsersPieceSize];
        CopyPieceText(piece, text);
        PlayerLine line;
        if (ScanPlayerLine(text, &line))
          AddPlayer(line.name, line.level, line.score, line.lastAnswerTime);
      });
  if (!read) return std::nullopt;
  RecomputeRanks();
  return Count(playerDatabase.list);
}

bool WritePlayersFile(const char* path) {
  // Never through what stands at `path`: a link planted there would have the
  // players written over the file it points to. What is there goes, and the
  // file is made anew, or not at all if something takes the name meanwhile.
  DeleteFileA(path);
  const HANDLE created =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (created == INVALID_HANDLE_VALUE) return false;
  FILE* file = StreamOn(created, "wb");
  if (!file) return false;
  size_t used = 0;
  bool written = true;
  ForEach(playerDatabase.list, [&](UserRecord* record) {
    if (sizeof saveChunk - used < kUsersLineMax) {
      written = written && fwrite(saveChunk, 1, used, file) == used;
      used = 0;
    }
    used += size_t(FormatPlayerLine(*record, saveChunk + used) - (saveChunk + used));
  });
  written = written && fwrite(saveChunk, 1, used, file) == used;
  // On the disk before the swap: after a power cut the new name never
  // stands for data that was lost.
  written = written && fflush(file) == 0 && FlushFileBuffers(FileHandleOf(file));
  return fclose(file) == 0 && written;
}

bool SavePlayers() {
  if (WritePlayersFile(kUsersFileNew) &&
      MoveFileExA(kUsersFileNew, kUsersFile, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileA(kUsersFileNew);
  return false;
}

int32_t RankOf(uint32_t score, const std::vector<uint32_t>& scores) {
  int32_t greater = 0;
  for (uint32_t other : scores) greater += other > score;
  return greater + 1;
}

void RecomputeRanks() {
  ScoreRanking& ranking = playerDatabase.ranking;
  if (!PrepareRanking(&ranking, size_t(Count(playerDatabase.list)))) return;  // ranks stay
  size_t position = 0;
  ForEach(playerDatabase.list,
          [&](UserRecord* record) { ranking.scores[position++] = record->score; });
  RankAll(&ranking);
  position = 0;
  ForEach(playerDatabase.list,
          [&](UserRecord* record) { record->rank = ranking.ranks[position++]; });
}

void ResetStreaksAndVotes() {
  ForEach(playerDatabase.list, [](UserRecord* record) {
    record->streak = 0;
    record->skipVote = 0;
  });
}

}  // namespace data
