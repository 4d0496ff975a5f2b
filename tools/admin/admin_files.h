// The tool's own opening, reading and writing of files, with the errors
// said the same way by every command. An input is a regular file of a
// bounded size. A file the tool writes is created afresh beside the old one
// (never through a link that stands in its place) and swapped in as one
// step; a rewritten file's old content is kept: FILE.bak.1 is the newest
// copy, older ones are shifted up to FILE.bak.N.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <ostream>
#include <string>

#include "2_data/piece_reader.h"

constexpr int kDefaultBackups = 5, kMostBackups = 99;

// The largest input the tool reads. Real users and question files are a
// few megabytes, and the largest collections an operator imports (a quiz
// show's archive as CSV) some tens; the tool holds a few times a file's
// size. 64 MB takes all of them, and keeps a device, a sparse file or a
// mistaken argument from costing gigabytes.
constexpr uintmax_t kInputMax = uintmax_t(64) << 20;

// Opens `path` for piecewise reading: a regular file of at most kInputMax
// bytes, not UTF-16; says why not on `err`.
bool OpenInput(data::PieceReader* reader, const std::string& path, std::ostream& err);

// Closes the reader; false, said on `err`, when a read failed on the way.
bool CloseInput(data::PieceReader* reader, const std::string& path, std::ostream& err);

// The note a check gives on a file that began with a UTF-8 byte-order mark
// ("line 1: note: ..."); "" when it did not.
std::string ByteOrderNote(const data::PieceReader& reader);

// Whether `path` may be written: missing, or a regular file (a link to one
// included); says why not on `err`.
bool IsWritableOutput(const std::string& path, std::ostream& err);

// The first `most` bytes of `path`; false when it cannot be read.
bool ReadFileStart(const std::string& path, size_t most, std::string* text);

// `path` created afresh for writing: whatever stands there, a link
// included, is removed first, and the new file is created exclusively, so
// a link planted in between fails the write instead of being followed.
// Null, with errno set, when it cannot be.
FILE* CreateFresh(const std::string& path);

// Whether both paths name one file, existing or not, through links or
// other spellings.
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

// Writes `text` to a fresh file beside `path` and swaps it in; with
// `backups` above 0 the old file's copies are kept first. A failure,
// said on `err`, leaves `path` as it was.
bool WriteReplacing(const std::string& path, const std::string& text, int backups,
                    std::ostream& err);
