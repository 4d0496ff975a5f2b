// Reads a text file in pieces as the data files are read: a piece ends after
// a line feed or after a fixed number of characters, whichever comes first,
// and a CR LF pair counts as a line feed alone, on every platform. So a long
// line becomes several pieces, each judged on its own.
#pragma once

#include <stddef.h>
#include <stdio.h>

namespace data {

constexpr size_t kPieceReaderBufferSize = 65536;  // more than any piece

// What the first bytes of a file said of its encoding. Windows editors begin
// a UTF-8 file with a byte-order mark; left in, it would become part of the
// first player's name, the first question or the first key.
enum class ByteOrderMark { kNone, kUtf8, kUtf16LittleEndian, kUtf16BigEndian };

struct PieceReader {
  FILE* file;
  ByteOrderMark mark;  // a UTF-8 mark is skipped; a UTF-16 one is only named
  size_t begin, end;   // the unread part of the buffer
  size_t nulFree;      // no NUL from `begin` to here; here a NUL, or `end`
  bool atEnd;
  char buffer[kPieceReaderBufferSize];
};

// A piece where it lies in the reader's buffer, valid until the next read:
// `length` characters without the line feed, which `lineFeed` tells, of
// which the first `textLength` come before any NUL: what a reader of the
// piece as a C string sees.
struct PieceView {
  const char* text;
  size_t length, textLength;
  bool lineFeed;
};

// Opens the file for reading, past a UTF-8 byte-order mark; false when it
// cannot be opened.
bool OpenPieces(PieceReader* reader, const char* path);

// The next piece of at most `capacity` - 1 characters, its line feed
// counted; false at the end of the file.
bool NextPieceView(PieceReader* reader, size_t capacity, PieceView* piece);

// Reads the next piece of at most `capacity` - 1 characters into `piece` and
// ends it with a NUL; returns its length, or -1 at the end of the file.
long NextPiece(PieceReader* reader, char* piece, size_t capacity);

void ClosePieces(PieceReader* reader);

// Copies what a C string of the piece holds, up to any NUL, without the line
// feed, and ends it with a NUL: `text` has room for the piece's capacity.
void CopyPieceText(const PieceView& piece, char* text);

// Opens a missing data file as the loaders do: creates it empty.
void CreateEmptyFile(const char* path);

// The loaders' one course: a missing file is created empty, and false comes
// back; otherwise `start` runs, then `take` with each piece of at most
// `capacity` - 1 characters, and the file is closed.
template <typename Start, typename Take>
bool ReadDataFile(const char* path, size_t capacity, Start start, Take take) {
  PieceReader reader;
  if (!OpenPieces(&reader, path)) {
    CreateEmptyFile(path);
    return false;
  }
  start();
  for (PieceView piece; NextPieceView(&reader, capacity, &piece);) take(piece);
  ClosePieces(&reader);
  return true;
}

}  // namespace data
