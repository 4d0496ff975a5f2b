#include "data/piece_reader.h"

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
  while (length + 1 < capacity) {
    const int c = Peek(reader);
    if (c < 0) break;
    ++reader->begin;
    if (c == '\r' && Peek(reader) == '\n') continue;  // CR LF reads as LF
    piece[length++] = char(c);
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
