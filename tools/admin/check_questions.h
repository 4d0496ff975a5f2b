// check-questions FILE: every line of a question file that the plug-in's
// loader would skip, with its number and the reason, warnings for the lines
// it takes that will play badly, and the count the plug-in prints on load.
// The questions a stock server's quota sends in parts are only counted.
#pragma once

#include <stdint.h>

#include <ostream>
#include <string>

#include "give_away.h"

// Returns kExitFindings when the loader would skip any line.
int CheckQuestions(const std::string& path, std::ostream& out, std::ostream& err);

// check-questions FILE --list-KIND: only the questions with a finding of
// that kind, each with its text and the finding, and their count.
int ListGiveAways(const std::string& path, GiveAway kind, std::ostream& out, std::ostream& err);

// The KIND of --list-KIND for the questions that go out in parts.
constexpr char kListParts[] = "parts";

// check-questions FILE --list-parts: the same for the questions a stock
// server's quota sends in parts.
int ListInParts(const std::string& path, std::ostream& out, std::ostream& err);

// The number of questions the plug-in loads from the file; false, said on
// `err`, when it cannot be read.
bool CountLoadedQuestions(const std::string& path, int32_t* count, std::ostream& err);
