/*
 * Splits a file into short text pieces through a 64 KiB buffer and turns CR LF into LF on the way.
 * OpenPieces leaves the buffer empty, NextPiece takes runs of characters from it, and Peek refills
 * it whenever it is used up, so a pair split between two refills is still recognised.
 */
#include "data/piece_reader.h"

#include <string.h>

#include <algorithm>

namespace {

// The next byte, or -1 at the end of the file.
int Peek(PieceReader* reader) {
  if (reader->begin == reader->end) {
    if (reader->atEnd) return -1;
    reader->begin = 0;
    reader->end = fread(reader->buffer, 1, sizeof reader->buffer, reader->file);
    if (reader->end == 0) {
      reader->atEnd = true;
      return -1;
    }
  }
  return static_cast<unsigned char>(reader->buffer[reader->begin]);
}

}  // namespace

bool OpenPieces(PieceReader* reader, const char* path) {
  reader->file = fopen(path, "rb");
  reader->begin = reader->end = 0;
  reader->atEnd = false;
  return reader->file != nullptr;
}

long NextPiece(PieceReader* reader, char* piece, size_t capacity) {
  if (Peek(reader) < 0) return -1;
  size_t length = 0;
  // Peek also refills the buffer, so the body finds at least one unread character.
  while (length + 1 < capacity && Peek(reader) >= 0) {
    // Copy the run of plain characters at once; only CR and LF need a look.
    const char* run = reader->buffer + reader->begin;
    const size_t limit = std::min(reader->end - reader->begin, capacity - 1 - length);
    const void* lineFeed = memchr(run, '\n', limit);
    size_t plain = lineFeed ? size_t(static_cast<const char*>(lineFeed) - run) : limit;
    // The search ends at the line feed, so the earlier of the two wins: for a, b, CR, LF plain
    // falls from 3 to 2, "ab" is copied, the CR is dropped and the next round stores the LF.
    if (const void* carriageReturn = memchr(run, '\r', plain))
      plain = size_t(static_cast<const char*>(carriageReturn) - run);
    memcpy(piece + length, run, plain);
    length += plain;
    reader->begin += plain;
    if (plain == limit) continue;
    const char c = run[plain];
    ++reader->begin;
    if (c == '\r' && Peek(reader) == '\n') continue;  // CR LF reads as LF
    piece[length++] = c;
    if (c == '\n') break;
  }
  piece[length] = '\0';
  return long(length);
}

void ClosePieces(PieceReader* reader) {
  if (reader->file) fclose(reader->file);
  reader->file = nullptr;
}

void CreateEmptyFile(const char* path) {
  if (FILE* file = fopen(path, "wb")) fclose(file);
}
