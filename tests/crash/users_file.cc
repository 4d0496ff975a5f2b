/*
 * Scans the users file piece by piece into players, then formats them again to prove that the file
 * holds exactly those lines.
 */
#include "users_file.h"

#include <inttypes.h>
#include <stdio.h>

#include "2_data/piece_reader.h"
#include "common/scratch_directory.h"

bool ReadUsersFile(const std::string& path, std::vector<PlayerLine>* players) {
  players->clear();
  PieceReader reader;
  if (!OpenPieces(&reader, path.c_str())) return false;
  char piece[kUsersPieceSize];
  PlayerLine line;
  bool everyPieceLoads = true;
  while (NextPiece(&reader, piece, sizeof piece) >= 0) {
    // A piece that does not scan is left out and reading goes on, so the list holds the other
    // players even when the result is false.
    if (ScanPlayerLine(piece, &line))
      players->push_back(line);
    else
      everyPieceLoads = false;
  }
  ClosePieces(&reader);
  return everyPieceLoads && UsersFileText(*players) == ReadFile(path);
}

std::string UsersFileText(const std::vector<PlayerLine>& players) {
  std::string text;
  for (const PlayerLine& player : players) {
    char line[kUsersPieceSize + 32];
    // The casts print the numbers signed: a score of 4294967295 is written as -1.
    snprintf(line, sizeof line, "%s %d %d %" PRIu64 "\r\n", player.name, int32_t(player.level),
             int32_t(player.score), player.lastAnswerTime);
    text += line;
  }
  return text;
}
