// The tool's own opening, reading and writing of files, with the errors
// said the same way by every command.
#pragma once

#include <ostream>
#include <string>

#include "data/piece_reader.h"

// Opens `path` for piecewise reading; says why not on `err`.
bool OpenInput(PieceReader* reader, const std::string& path, std::ostream& err);

// Closes the reader; false, said on `err`, when a read failed on the way
// (a directory given as a file, a disk error).
bool CloseInput(PieceReader* reader, const std::string& path, std::ostream& err);

// Writes `text` to `path` whole; says why not on `err`.
bool WriteWholeFile(const std::string& path, const std::string& text, std::ostream& err);
