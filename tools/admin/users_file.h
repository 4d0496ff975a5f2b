// The users file as the tool reads and writes it. It is read with the
// plug-in's own piece reader and line scanner, and written with the
// plug-in's own writer, beside the old file and then swapped in as one step,
// with copies of the old file kept as FILE.bak.1 and on. A file that changed
// after the tool read it (a running host saved it) is never written over.
#pragma once

#include <stdint.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "2_data/player_database.h"
#include "users_check.h"

struct UsersFile {
  std::string path;
  std::vector<data::PlayerLine> players;  // in file order
  size_t findings = 0;
  bool rewriteChanges = false;  // a rewrite writes some line otherwise or drops it
  std::filesystem::file_time_type modified;
  uintmax_t size = 0;
};

// Reads the file, each finding said on `findings` as it is found ("line 3:
// no level, ..."), after a note of a byte-order mark, or only counted when
// that is null; says on `err` why the file cannot be read.
bool ReadUsersFile(const std::string& path, UsersFile* file, std::ostream* findings,
                   std::ostream& err);

// Fills the plug-in's player list from the lines as its loader does (each
// line pushed at the front, so the last line comes first) and ranks them.
void LoadPlayerList(const std::vector<data::PlayerLine>& players);

enum class SaveResult { kSaved, kChanged, kFailed };

// Writes the players back in their order, keeping `backups` copies of old
// files; says on `err` what went wrong.
SaveResult SaveUsersFile(const UsersFile& file, int backups, std::ostream& err);
