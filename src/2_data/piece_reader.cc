#include "2_data/piece_reader.h"

#include <string.h>

namespace data {

namespace {

// Where the first NUL at or after `from` lies in the unread part, or `end`.
size_t FindNul(const PieceReader* reader, size_t from) {
  const void* nul = memchr(reader->buffer + from, '\0', reader->end - from);
  return nul ? size_t(static_cast<const char*>(nul) - reader->buffer) : reader->end;
}

// Keeps `nulFree` on the unread part once the NUL it stood at was read.
void PassReadNul(PieceReader* reader) {
  if (reader->nulFree < reader->begin) reader->nulFree = FindNul(reader, reader->begin);
}

// Makes at least `wanted` unread bytes lie in the buffer, unless the file
// ends sooner. New bytes are looked at for NULs once, a buffer at a time.
void Fill(PieceReader* reader, size_t wanted) {
  if (reader->end - reader->begin >= wanted || reader->atEnd) return;
  PassReadNul(reader);
  memmove(reader->buffer, reader->buffer + reader->begin, reader->end - reader->begin);
  reader->nulFree -= reader->begin;
  reader->end -= reader->begin;
  reader->begin = 0;
  while (reader->end < wanted && !reader->atEnd) {
    const size_t read = reader->end;
    const size_t got = fread(reader->buffer + read, 1, sizeof reader->buffer - read, reader->file);
    reader->end += got;
    reader->atEnd = got == 0;
    if (reader->nulFree == read) reader->nulFree = FindNul(reader, read);
  }
}

// How many of the next `length` characters come before a NUL.
size_t TextLength(PieceReader* reader, size_t length) {
  PassReadNul(reader);
  const size_t before = reader->nulFree - reader->begin;
  return before < length ? before : length;
}

}  // namespace

bool OpenPieces(PieceReader* reader, const char* path) {
  reader->file = fopen(path, "rb");
  reader->begin = reader->end = reader->nulFree = 0;
  reader->atEnd = false;
  reader->mark = ByteOrderMark::kNone;
  if (!reader->file) return false;
  Fill(reader, 3);
  const auto* start = reinterpret_cast<const unsigned char*>(reader->buffer);
  const size_t read = reader->end;
  if (read >= 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF) {
    reader->mark = ByteOrderMark::kUtf8;
    reader->begin = 3;
  } else if (read >= 2 && start[0] == 0xFF && start[1] == 0xFE) {
    reader->mark = ByteOrderMark::kUtf16LittleEndian;
  } else if (read >= 2 && start[0] == 0xFE && start[1] == 0xFF) {
    reader->mark = ByteOrderMark::kUtf16BigEndian;
  }
  return true;
}

bool NextPieceView(PieceReader* reader, size_t capacity, PieceView* piece) {
  // A line feed within `capacity` bytes may end the piece: up to
  // capacity - 2 characters and the line feed, or capacity - 2 and CR LF.
  Fill(reader, capacity);
  const size_t available = reader->end - reader->begin;
  if (available == 0) return false;
  const char* text = reader->buffer + reader->begin;
  const size_t window = available < capacity ? available : capacity;
  if (const void* found = memchr(text, '\n', window)) {
    const size_t lineFeed = size_t(static_cast<const char*>(found) - text);
    const size_t length = lineFeed > 0 && text[lineFeed - 1] == '\r' ? lineFeed - 1 : lineFeed;
    if (length + 1 <= capacity - 1) {
      *piece = PieceView{text, length, TextLength(reader, length), true};
      reader->begin += lineFeed + 1;
      return true;
    }
  }
  // No line feed in reach: the piece is cut; a CR without its LF is a character.
  const size_t length = available < capacity - 1 ? available : capacity - 1;
  *piece = PieceView{text, length, TextLength(reader, length), false};
  reader->begin += length;
  return true;
}

long NextPiece(PieceReader* reader, char* piece, size_t capacity) {
  PieceView view;
  if (!NextPieceView(reader, capacity, &view)) return -1;
  memcpy(piece, view.text, view.length);
  size_t length = view.length;
  if (view.lineFeed) piece[length++] = '\n';
  piece[length] = '\0';
  return long(length);
}

void CopyPieceText(const PieceView& piece, char* text) {
  memcpy(text, piece.text, piece.textLength);
  text[piece.textLength] = '\0';
}

void ClosePieces(PieceReader* reader) {
  if (reader->file) fclose(reader->file);
  reader->file = nullptr;
}

void CreateEmptyFile(const char* path) {
  if (FILE* file = fopen(path, "wb")) fclose(file);
}

}  // namespace data
