/*
 * Cuts a file into physical lines, joins continued ones when asked, and keeps two counts: the
 * physical line just read and the one a returned text began on. Open comes first, then Next until
 * kEnd, then Close, which reports a failed read, since Next has no status for one.
 */
#include "line_reader.h"

#include "admin_files.h"

namespace {

// An odd number of backslashes at the end: the last one is not quoted.
bool EndsInBackslash(const std::string& line) {
  size_t backslashes = 0;
  while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

}  // namespace

bool LineReader::Open(const std::string& path, std::ostream& err) {
  path_ = path;
  number_ = first_ = 0;
  return OpenInput(pieces_.get(), path, err);
}

LineStatus LineReader::NextPhysical(std::string* line) {
  char piece[kImportLineMax + 1];
  long length = NextPiece(pieces_.get(), piece, sizeof piece);
  if (length < 0) return LineStatus::kEnd;
  ++number_;
  bool ended = length > 0 && piece[length - 1] == '\n';
  // A piece with no line feed that still leaves room in the buffer is the file's last line, so it
  // counts as whole.
  if (ended || size_t(length) < kImportLineMax) {
    line->assign(piece, size_t(length) - ended);
    return LineStatus::kLine;
  }
  // A full piece: the line ends with the next piece only if that is its
  // line feed alone.
  line->assign(piece, size_t(length));
  bool tooLong = false;
  while (!ended && (length = NextPiece(pieces_.get(), piece, sizeof piece)) >= 0) {
    ended = length > 0 && piece[length - 1] == '\n';
    tooLong = tooLong || length > 1 || !ended;
  }
  return tooLong ? LineStatus::kTooLong : LineStatus::kLine;
}

LineStatus LineReader::Next(std::string* line) {
  LineStatus status = NextPhysical(line);
  first_ = number_;
  std::string more;
  // With continuation on, "ab\" and then "cd" give "abcd" under the first line's number. A
  // backslash at the end of the file is dropped and the text before it returned.
  while (backslashContinues_ && status == LineStatus::kLine && EndsInBackslash(*line)) {
    line->pop_back();
    const LineStatus next = NextPhysical(&more);
    if (next == LineStatus::kEnd) break;
    if (next == LineStatus::kTooLong || line->size() + more.size() > kImportLineMax)
      status = LineStatus::kTooLong;
    else
      *line += more;
  }
  return status;
}

bool LineReader::Close(std::ostream& err) { return CloseInput(pieces_.get(), path_, err); }
