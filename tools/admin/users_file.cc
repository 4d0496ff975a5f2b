/*
 * Reads a users file into a UsersFile and writes it back by way of the plug-in's player list.
 * ReadUsersFile notes the file's time and size, which SaveUsersFile compares before it swaps, so a
 * save needs a UsersFile filled by a read. LoadPlayerList and SaveUsersFile both empty and refill
 * that one shared list.
 */
#include "users_file.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <memory>

#include "admin_files.h"
#include "shown_text.h"

namespace {

// A file that can no longer be examined counts as changed, so the save stops.
bool ChangedSinceRead(const UsersFile& file) {
  std::error_code error;
  const auto modified = std::filesystem::last_write_time(file.path, error);
  if (error) return true;
  const uintmax_t size = std::filesystem::file_size(file.path, error);
  return error || modified != file.modified || size != file.size;
}

}  // namespace

bool ReadUsersFile(const std::string& path, UsersFile* file, std::ostream* findings,
                   std::ostream& err) {
  *file = UsersFile();
  file->path = path;
  // Taken before the read: a save that comes in between shows as a change.
  std::error_code error;
  file->modified = std::filesystem::last_write_time(path, error);
  file->size = std::filesystem::file_size(path, error);
  auto reader = std::make_unique<data::PieceReader>();
  if (!OpenInput(reader.get(), path, err)) return false;
  if (findings) *findings << ByteOrderNote(*reader);
  char piece[data::kUsersPieceSize];
  data::PlayerLine line;
  UsersChecker checker([&](const UsersFinding& finding) {
    ++file->findings;
    file->rewriteChanges = file->rewriteChanges || finding.rewriteChanges;
    if (findings) *findings << finding.where << ": " << finding.text << "\n";
  });
  long length;
  while ((length = data::NextPiece(reader.get(), piece, sizeof piece)) >= 0) {
    checker.Piece(piece, size_t(length));
    // The checker gets the length and sees past a NUL; the scanner gets only the text. Lines it
    // refuses are not kept, so a save drops them.
    if (data::ScanPlayerLine(piece, &line)) file->players.push_back(line);
  }
  checker.Finish();
  return CloseInput(reader.get(), path, err);
}

void LoadPlayerList(const std::vector<data::PlayerLine>& players) {
  data::DiscardPlayers();
  for (const data::PlayerLine& line : players)
    data::AddPlayer(line.name, line.level, line.score, line.lastAnswerTime);
  // Ranks depend on all players, so they come after the last one is added.
  data::RecomputeRanks();
}

SaveResult SaveUsersFile(const UsersFile& file, int backups, std::ostream& err) {
  // The writer writes from the front: the first line goes in last.
  data::DiscardPlayers();
  for (auto line = file.players.rbegin(); line != file.players.rend(); ++line)
    data::AddPlayer(line->name, line->level, line->score, line->lastAnswerTime);
  // The plug-in's writer creates the file afresh, never through a link.
  const std::string fresh = file.path + ".new";
  // Cleared so that the message cannot show an earlier call's error.
  errno = 0;
  if (!data::WritePlayersFile(fresh.c_str())) {
    err << "quizlark-admin: cannot write " << Shown(fresh) << ": " << strerror(errno) << "\n";
    return SaveResult::kFailed;
  }
  // Checked after the new file is written, to leave little time for another save before the swap.
  if (ChangedSinceRead(file)) {
    remove(fresh.c_str());
    err << "quizlark-admin: " << file.path
        << " changed after it was read (is the host running?); nothing written\n";
    return SaveResult::kChanged;
  }
  // The old file must be copied before the swap replaces it.
  if (!KeepBackup(file.path, backups, err)) {
    remove(fresh.c_str());
    return SaveResult::kFailed;
  }
  return SwapIn(fresh, file.path, err) ? SaveResult::kSaved : SaveResult::kFailed;
}
