// Reads a text file in pieces as the data files are read: a piece ends after
// a line feed or after a fixed number of characters, whichever comes first,
// and a CR LF pair counts as a line feed alone, on every platform. So a long
// line becomes several pieces, each judged on its own.
#pragma once

#include <stddef.h>
#include <stdio.h>

struct PieceReader {
  FILE* file;
  size_t begin, end;  // the unread part of the buffer
  bool atEnd;
  char buffer[65536];
};

// Opens the file for reading; false when it cannot be opened.
bool OpenPieces(PieceReader* reader, const char* path);

// Reads the next piece of at most `capacity` - 1 characters into `piece` and
// ends it with a NUL; returns its length, or -1 at the end of the file.
long NextPiece(PieceReader* reader, char* piece, size_t capacity);

void ClosePieces(PieceReader* reader);

// Opens a missing data file as the loaders do: creates it empty.
void CreateEmptyFile(const char* path);
