#include "admin_files.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/windows_api.h"

namespace {

constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

std::string BackupName(const std::string& path, int number) {
  return path + ".bak." + std::to_string(number);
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

bool OpenInput(PieceReader* reader, const std::string& path, std::ostream& err) {
  errno = 0;
  if (OpenPieces(reader, path.c_str())) return true;
  err << "quizlark-admin: cannot open " << path << ": " << strerror(errno) << "\n";
  return false;
}

bool CloseInput(PieceReader* reader, const std::string& path, std::ostream& err) {
  const bool failed = reader->file && ferror(reader->file);
  const int error = errno;
  ClosePieces(reader);
  if (!failed) return true;
  err << "quizlark-admin: cannot read " << path << ": " << (error ? strerror(error) : "read error")
      << "\n";
  return false;
}

bool WriteWholeFile(const std::string& path, const std::string& text, std::ostream& err) {
  errno = 0;
  FILE* file = fopen(path.c_str(), "wb");
  bool written = file && fwrite(text.data(), 1, text.size(), file) == text.size();
  if (file) written = fclose(file) == 0 && written;
  if (!written) err << "quizlark-admin: cannot write " << path << ": " << strerror(errno) << "\n";
  return written;
}

bool ReadWholeFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  *text = content.str();
  return !in.bad();
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

std::string PieceName(long number, size_t index, bool cut) {
  return "line " + std::to_string(number) + (cut ? ", piece " + std::to_string(index + 1) : "");
}

std::string NewestBackup(const std::string& path) { return BackupName(path, 1); }

bool KeepBackup(const std::string& path, int backups, std::ostream& err) {
  std::error_code error;
  if (std::filesystem::file_size(path, error) == 0 || error) return true;
  for (int number = backups - 1; number >= 1; --number) {
    const std::string older = BackupName(path, number);
    if (std::filesystem::exists(older, error) &&
        !MoveFileExA(older.c_str(), BackupName(path, number + 1).c_str(), kReplace)) {
      err << "quizlark-admin: cannot move " << older << " to " << BackupName(path, number + 1)
          << "; nothing written\n";
      return false;
    }
  }
  if (CopyBeside(path, NewestBackup(path))) return true;
  err << "quizlark-admin: cannot keep a copy of " << path << " as " << NewestBackup(path)
      << "; nothing written\n";
  return false;
}

bool SwapIn(const std::string& fresh, const std::string& path, std::ostream& err) {
  if (MoveFileExA(fresh.c_str(), path.c_str(), kReplace)) return true;
  remove(fresh.c_str());
  err << "quizlark-admin: cannot replace " << path << "; nothing written\n";
  return false;
}

bool RewriteFile(const std::string& path, const std::string& text, int backups, std::ostream& err) {
  const std::string fresh = path + ".new";
  if (!WriteWholeFile(fresh, text, err)) {
    remove(fresh.c_str());
    return false;
  }
  if (!KeepBackup(path, backups, err)) {
    remove(fresh.c_str());
    return false;
  }
  return SwapIn(fresh, path, err);
}
