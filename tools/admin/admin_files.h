// The tool's own opening, reading and writing of files, with the errors
// said the same way by every command. A file the tool rewrites is written
// beside the old one and swapped in as one step, and the old one is kept:
// FILE.bak.1 is the newest copy, older ones are shifted up to FILE.bak.N.
#pragma once

#include <ostream>
#include <string>

#include "data/piece_reader.h"

constexpr int kDefaultBackups = 5, kMostBackups = 99;

// Opens `path` for piecewise reading; says why not on `err`.
bool OpenInput(PieceReader* reader, const std::string& path, std::ostream& err);

// Closes the reader; false, said on `err`, when a read failed on the way
// (a directory given as a file, a disk error).
bool CloseInput(PieceReader* reader, const std::string& path, std::ostream& err);

// Writes `text` to `path` whole; says why not on `err`.
bool WriteWholeFile(const std::string& path, const std::string& text, std::ostream& err);

// The whole content of `path`; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* text);

// Whether both paths name one existing file (through links or other
// spellings too).
bool SameFile(const std::string& a, const std::string& b);

// "line 12", or "line 12, piece 2" for a piece of a line the plug-in's
// reader cut.
std::string PieceName(long number, size_t index, bool cut);

// "FILE.bak.1": where the previous content of a rewritten file is kept.
std::string NewestBackup(const std::string& path);

// Copies `path` to FILE.bak.1 after shifting the older copies, keeping at
// most `backups` of them; says on `err` why not. An empty or missing file
// leaves the copies as they are.
bool KeepBackup(const std::string& path, int backups, std::ostream& err);

// Moves the finished file `fresh` over `path` in one step; on failure
// removes `fresh` and says so.
bool SwapIn(const std::string& fresh, const std::string& path, std::ostream& err);

// Writes `text` to `path` beside it, keeps the old file's backups and swaps
// the new one in. A failure leaves `path` as it was.
bool RewriteFile(const std::string& path, const std::string& text, int backups, std::ostream& err);
