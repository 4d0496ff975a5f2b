// Replays a scenario on the virtual clock, as fast as it runs. Each line is
// "@SECONDS" and the line to type at that time since the start ("@12.5 Ann:
// paris", "@60 /trivia off"), or "@SECONDS" alone to let time pass; a line
// without a time runs right after the line before; blank lines and lines
// starting with '#' are skipped.
#pragma once

#include <string>
#include <vector>

#include "commands.h"
#include "time_line.h"
#include "transcript.h"

// Reads the whole script; false with `error` when it cannot be read.
bool ReadScript(const std::string& path, std::vector<std::string>* lines, std::string* error);

void RunScript(const std::vector<std::string>& lines, int64_t startMs, TimeLine& timeLine,
               Commands& commands, Transcript& transcript);
