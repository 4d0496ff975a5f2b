// Whole lines of a file in another program's format, for the importers: LF
// or CR LF ends, each line at most kImportLineMax characters. A longer line
// is passed over whole and said to be too long, so no text is unbounded.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "2_data/piece_reader.h"

constexpr size_t kImportLineMax = 4095;

enum class LineStatus { kLine, kTooLong, kEnd };

class LineReader {
 public:
  // With `backslashContinues`, a line that ends in a backslash no other
  // backslash quotes goes on in the next line (the BSD quiz files).
  explicit LineReader(bool backslashContinues = false) : backslashContinues_(backslashContinues) {}

  // Says on `err` why the file cannot be opened.
  bool Open(const std::string& path, std::ostream& err);
  // The next line without its line end (continued lines joined), or the
  // news that it was too long.
  LineStatus Next(std::string* line);
  // The number of the (first) line last returned, from 1.
  long number() const { return first_; }
  // False, said on `err`, when a read failed on the way.
  bool Close(std::ostream& err);

 private:
  LineStatus NextPhysical(std::string* line);

  const bool backslashContinues_;
  std::unique_ptr<data::PieceReader> pieces_ = std::make_unique<data::PieceReader>();
  std::string path_;
  long number_ = 0, first_ = 0;
};
