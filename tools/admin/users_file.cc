#include "users_file.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <memory>

#include "admin_files.h"
#include "platform/windows_api.h"

namespace {

constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

bool ChangedSinceRead(const UsersFile& file) {
  std::error_code error;
  const auto modified = std::filesystem::last_write_time(file.path, error);
  if (error) return true;
  const uintmax_t size = std::filesystem::file_size(file.path, error);
  return error || modified != file.modified || size != file.size;
}

// Copies `from` to `to` through a file beside `to`, swapped in as one step.
bool CopyBeside(const std::string& from, const std::string& to) {
  const std::string fresh = to + ".new";
  FILE* source = fopen(from.c_str(), "rb");
  if (!source) return false;
  FILE* copy = fopen(fresh.c_str(), "wb");
  bool copied = copy != nullptr;
  char buffer[65536];
  size_t length;
  while (copied && (length = fread(buffer, 1, sizeof buffer, source)) > 0)
    copied = fwrite(buffer, 1, length, copy) == length;
  copied = copied && !ferror(source);
  fclose(source);
  if (copy) copied = fclose(copy) == 0 && copied;
  copied = copied && MoveFileExA(fresh.c_str(), to.c_str(), kReplace);
  if (!copied) remove(fresh.c_str());
  return copied;
}

}  // namespace

bool ReadUsersFile(const std::string& path, UsersFile* file, std::ostream& err) {
  file->path = path;
  file->players.clear();
  // Taken before the read: a save that comes in between shows as a change.
  std::error_code error;
  file->modified = std::filesystem::last_write_time(path, error);
  file->size = std::filesystem::file_size(path, error);
  auto reader = std::make_unique<PieceReader>();
  if (!OpenInput(reader.get(), path, err)) return false;
  char piece[kUsersPieceSize];
  PlayerLine line;
  while (NextPiece(reader.get(), piece, sizeof piece) >= 0)
    if (ScanPlayerLine(piece, &line)) file->players.push_back(line);
  return CloseInput(reader.get(), path, err);
}

void LoadPlayerList(const std::vector<PlayerLine>& players) {
  DiscardPlayers();
  for (const PlayerLine& line : players)
    AddPlayer(line.name, line.level, line.score, line.lastAnswerTime);
  RecomputeRanks();
}

SaveResult SaveUsersFile(const UsersFile& file, std::ostream& err) {
  // The writer writes from the front: the first line goes in last.
  DiscardPlayers();
  for (auto line = file.players.rbegin(); line != file.players.rend(); ++line)
    AddPlayer(line->name, line->level, line->score, line->lastAnswerTime);
  const std::string fresh = file.path + ".new", backup = file.path + ".bak";
  errno = 0;
  if (!WritePlayersFile(fresh.c_str())) {
    err << "quizlark-admin: cannot write " << fresh << ": " << strerror(errno) << "\n";
    remove(fresh.c_str());
    return SaveResult::kFailed;
  }
  if (ChangedSinceRead(file)) {
    remove(fresh.c_str());
    err << "quizlark-admin: " << file.path
        << " changed after it was read (is the host running?); nothing written\n";
    return SaveResult::kChanged;
  }
  if (!CopyBeside(file.path, backup)) {
    remove(fresh.c_str());
    err << "quizlark-admin: cannot keep a copy of " << file.path << " as " << backup
        << "; nothing written\n";
    return SaveResult::kFailed;
  }
  if (!MoveFileExA(fresh.c_str(), file.path.c_str(), kReplace)) {
    remove(fresh.c_str());
    err << "quizlark-admin: cannot replace " << file.path << "; nothing written\n";
    return SaveResult::kFailed;
  }
  return SaveResult::kSaved;
}
