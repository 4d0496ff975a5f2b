/*
 * Checks a users file by a round trip: the players read from it are formatted again and compared
 * with its bytes.
 */
#include "saved_players.h"

#include <inttypes.h>
#include <stdio.h>

#include <sstream>

#include "common/scratch_directory.h"
#include "users_file.h"

bool ReadSavedPlayers(const std::string& path, std::vector<data::PlayerLine>* players) {
  UsersFile file;
  std::ostringstream err;
  const bool read = ReadUsersFile(path, &file, nullptr, err) && file.findings == 0;
  *players = file.players;
  // A bare LF or a missing last line end fails here, since the rewrite ends each line with CR LF.
  return read && UsersFileText(*players) == ReadFile(path);
}

std::string UsersFileText(const std::vector<data::PlayerLine>& players) {
  std::string text;
  for (const data::PlayerLine& player : players) {
    char line[data::kUsersPieceSize + 32];
    snprintf(line, sizeof line, "%s %d %d %" PRIu64 "\r\n", player.name, int32_t(player.level),
             int32_t(player.score), player.lastAnswerTime);
    text += line;
  }
  return text;
}
