// Where the benchmarks find their inputs and where the plug-in's data files
// live while they run: the plug-in reads and writes them in the current
// working directory, so the benchmarks work in a scratch directory, emptied
// for each, with the inputs they need linked in under the data files' names.
#pragma once

#include <stdint.h>

#include <string>

// Remembers the directory of the generated inputs; false when it is not one.
bool SetInputDirectory(const char* path);

// The generated input of this kind and size, e.g. "questions" and 1000; ends
// the process with a message when it is missing.
std::string InputFile(const char* kind, int64_t count);

int64_t FileSize(const std::string& path);

// The whole content of an input file; ends the process when it cannot be read.
std::string ReadInput(const std::string& path);

// Enters an empty scratch directory (the same one each time, emptied), which
// is removed when the process ends.
void EnterScratchDirectory();

// Makes `dataFile` in the scratch directory a link to the file `input` (an
// absolute path). A save replaces the link, never the input.
void LinkInput(const std::string& input, const char* dataFile);

void WriteScratchFile(const char* name, const std::string& content);

// The process's peak resident size so far.
int64_t PeakResidentBytes();
