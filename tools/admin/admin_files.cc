#include "admin_files.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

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
