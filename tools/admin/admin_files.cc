/*
 * Checks, opens, backs up and replaces files, and tells the caller's stream why something was
 * refused. Reading runs from OpenInput, which looks at type and size before opening and at the
 * byte-order mark after, to CloseInput, which reports a read error met in between. WriteReplacing
 * finishes the new text in a file of its own, has KeepBackup shift and refill the copies, and then
 * lets SwapIn move the new file over the target.
 */
#include "admin_files.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>

#include <filesystem>

#include "1_platform/windows_api.h"
#include "shown_text.h"

namespace {

namespace fs = std::filesystem;

constexpr DWORD kReplace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

std::string BackupName(const std::string& path, int number) {
  return path + ".bak." + std::to_string(number);
}

// Why a file that exists is not one the tool reads or writes; "" for a
// regular file.
std::string NotRegular(fs::file_type type) {
  // A missing file would fall to the default text, so both callers settle that case before they
  // use the answer.
  switch (type) {
    case fs::file_type::regular:
      return "";
    case fs::file_type::directory:
      return strerror(EISDIR);
    case fs::file_type::fifo:
      return "a FIFO, not a regular file";
    case fs::file_type::character:
    case fs::file_type::block:
      return "a device, not a regular file";
    case fs::file_type::socket:
      return "a socket, not a regular file";
    default:
      return "not a regular file";
  }
}

const char* MarkName(data::ByteOrderMark mark) {
  return mark == data::ByteOrderMark::kUtf16LittleEndian ? "UTF-16 (little-endian)"
                                                         : "UTF-16 (big-endian)";
}

FILE* OpenExclusive(const std::string& path) {
#ifdef _WIN32
  const int descriptor =
      _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  return descriptor < 0 ? nullptr : _fdopen(descriptor, "wb");
#else
  // O_EXCL makes the open fail when anything, even a dangling link, has the name; 0666 is narrowed
  // by the process's umask.
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return descriptor < 0 ? nullptr : fdopen(descriptor, "wb");
#endif
}

// Writes `text` to `path` created afresh; says why not on `err`.
bool WriteFresh(const std::string& path, const std::string& text, std::ostream& err) {
  errno = 0;
  FILE* file = CreateFresh(path);
  bool written = file && fwrite(text.data(), 1, text.size(), file) == text.size();
  // Buffered bytes may reach the file only at fclose, so its result counts too; it comes first in
  // the condition so that the file is closed even after a short write.
  if (file) written = fclose(file) == 0 && written;
  if (!written) {
    err << "quizlark-admin: cannot write " << Shown(path) << ": " << strerror(errno) << "\n";
    if (file) remove(path.c_str());
  }
  return written;
}

// Copies `from` to `to` through a fresh file beside `to`, swapped in as
// one step.
bool CopyBeside(const std::string& from, const std::string& to) {
  const std::string fresh = to + ".new";
  FILE* source = fopen(from.c_str(), "rb");
  if (!source) return false;
  FILE* copy = CreateFresh(fresh);
  bool copied = copy != nullptr;
  char buffer[65536];
  size_t length;
  while (copied && (length = fread(buffer, 1, sizeof buffer, source)) > 0)
    copied = fwrite(buffer, 1, length, copy) == length;
  // fread gives 0 at the end and on an error alike; ferror tells a whole copy from a truncated
  // one.
  copied = copied && !ferror(source);
  fclose(source);
  if (!copy) return false;
  copied = fclose(copy) == 0 && copied;
  copied = copied && MoveFileExA(fresh.c_str(), to.c_str(), kReplace);
  if (!copied) remove(fresh.c_str());
  return copied;
}

}  // namespace

bool OpenInput(data::PieceReader* reader, const std::string& path, std::ostream& err) {
  reader->file = nullptr;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) {
    err << "quizlark-admin: cannot open " << Shown(path) << ": " << error.message() << "\n";
    return false;
  }
  // Looked at before the file is opened: opening a FIFO waits for a writer.
  const std::string notRegular = NotRegular(status.type());
  const uintmax_t size = notRegular.empty() ? fs::file_size(path, error) : 0;
  // Exactly 67108864 bytes still pass and one more is refused. For a file that is not regular the
  // size stays 0 and its type is the reason given.
  if (!notRegular.empty() || error || size > kInputMax) {
    err << "quizlark-admin: cannot read " << Shown(path) << ": "
        << (!notRegular.empty() ? notRegular
            : error             ? error.message()
                                : "it holds " + std::to_string(size) +
                          " bytes, and the tool reads data files of up to 64 MB")
        << "\n";
    return false;
  }
  errno = 0;
  if (!data::OpenPieces(reader, path.c_str())) {
    err << "quizlark-admin: cannot open " << Shown(path) << ": " << strerror(errno) << "\n";
    return false;
  }
  // The mark is looked at once the reader is open, so a refusal here closes the reader again
  // before returning.
  if (reader->mark == data::ByteOrderMark::kNone || reader->mark == data::ByteOrderMark::kUtf8)
    return true;
  data::ClosePieces(reader);
  err << "quizlark-admin: cannot read " << Shown(path) << ": it is " << MarkName(reader->mark)
      << ", which the plug-in reads as bytes, not as text: save it as UTF-8\n";
  return false;
}

bool CloseInput(data::PieceReader* reader, const std::string& path, std::ostream& err) {
  const bool failed = reader->file && ferror(reader->file);
  // Taken before ClosePieces, whose own calls may change errno.
  const int error = errno;
  data::ClosePieces(reader);
  if (!failed) return true;
  err << "quizlark-admin: cannot read " << Shown(path) << ": "
      << (error ? strerror(error) : "read error") << "\n";
  return false;
}

std::string ByteOrderNote(const data::PieceReader& reader) {
  if (reader.mark != data::ByteOrderMark::kUtf8) return "";
  return "line 1: note: the file begins with a UTF-8 byte-order mark, as Windows Notepad saves "
         "\"UTF-8\"; the plug-in skips it\n";
}

bool IsWritableOutput(const std::string& path, std::ostream& err) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Tested ahead of `error`, because a missing file sets that too and is a good place to write.
  if (status.type() == fs::file_type::not_found) return true;
  const std::string why = error ? error.message() : NotRegular(status.type());
  if (why.empty()) return true;
  err << "quizlark-admin: cannot write " << Shown(path) << ": " << why << "; nothing written\n";
  return false;
}

bool ReadFileStart(const std::string& path, size_t most, std::string* text) {
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return false;
  text->resize(most);
  text->resize(fread(&(*text)[0], 1, most, file));
  const bool read = !ferror(file);
  fclose(file);
  return read;
}

FILE* CreateFresh(const std::string& path) {
  errno = 0;
  // remove takes away a link itself, not the file it points to. ENOENT means the name was already
  // free; any other failure ends here with errno still telling why.
  if (remove(path.c_str()) != 0 && errno != ENOENT) return nullptr;
  return OpenExclusive(path);
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error) && !error;
  // Not there yet: one file when the paths spell one place.
  const fs::path placeA = fs::weakly_canonical(fs::absolute(a, error), error);
  // weakly_canonical resolves the part of a path that exists and normalises the rest by spelling,
  // so data/new.txt and data/./new.txt compare equal before either is created.
  const fs::path placeB = fs::weakly_canonical(fs::absolute(b, error), error);
  return !error && placeA == placeB;
}

std::string PieceName(long number, size_t index, bool cut) {
  return "line " + std::to_string(number) + (cut ? ", piece " + std::to_string(index + 1) : "");
}

std::string NewestBackup(const std::string& path) { return BackupName(path, 1); }

bool KeepBackup(const std::string& path, int backups, std::ostream& err) {
  std::error_code error;
  if (fs::file_size(path, error) == 0 || error) return true;
  // Highest number first, or a copy would land on one not yet moved. With `backups` 3, .bak.2 goes
  // over .bak.3, which drops the oldest, and then .bak.1 becomes .bak.2; with 1 the loop does not
  // run.
  for (int number = backups - 1; number >= 1; --number) {
    const std::string older = BackupName(path, number);
    // symlink_status looks at the name itself, so a link whose target is gone is shifted too.
    if (fs::exists(fs::symlink_status(older, error)) &&
        !MoveFileExA(older.c_str(), BackupName(path, number + 1).c_str(), kReplace)) {
      err << "quizlark-admin: cannot move " << Shown(older) << " to "
          << Shown(BackupName(path, number + 1)) << "; nothing written\n";
      return false;
    }
  }
  // Copied, not moved: `path` keeps its content until SwapIn, so a failure in between does not
  // leave it missing.
  if (CopyBeside(path, NewestBackup(path))) return true;
  err << "quizlark-admin: cannot keep a copy of " << Shown(path) << " as "
      << Shown(NewestBackup(path)) << "; nothing written\n";
  return false;
}

bool SwapIn(const std::string& fresh, const std::string& path, std::ostream& err) {
  if (MoveFileExA(fresh.c_str(), path.c_str(), kReplace)) return true;
  remove(fresh.c_str());
  err << "quizlark-admin: cannot replace " << Shown(path) << "; nothing written\n";
  return false;
}

// The new text is written first, so a full disk shows before any backup is shifted. The working
// names differ: for users.txt it is users.txt.new here and users.txt.bak.1.new in CopyBeside.
bool WriteReplacing(const std::string& path, const std::string& text, int backups,
                    std::ostream& err) {
  const std::string fresh = path + ".new";
  if (!WriteFresh(fresh, text, err)) return false;
  if (backups > 0 && !KeepBackup(path, backups, err)) {
    remove(fresh.c_str());
    return false;
  }
  return SwapIn(fresh, path, err);
}
