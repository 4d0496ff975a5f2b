// check-questions FILE: every line of a question file that the plug-in's
// loader would skip, with its number and the reason, warnings for the lines
// it takes that will play badly, and the count the plug-in prints on load.
// The questions a stock server's quota sends in parts are only counted, or
// with --list-parts listed alone.
#pragma once

#include <stdint.h>

#include <ostream>
#include <string>

#include "options.h"

// Returns kExitFindings when the loader would skip any line.
int CheckQuestions(const std::string& path, const Options& options, std::ostream& out,
                   std::ostream& err);
inline int CheckQuestions(const std::string& path, std::ostream& out, std::ostream& err) {
  return CheckQuestions(path, Options(), out, err);
}

// The number of questions the plug-in loads from the file; false, said on
// `err`, when it cannot be read.
bool CountLoadedQuestions(const std::string& path, int32_t* count, std::ostream& err);
