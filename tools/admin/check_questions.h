// check-questions FILE: every line of a question file that the plug-in's
// loader would skip, with its number and the reason, warnings for the lines
// it takes that will play badly, and the count the plug-in prints on load.
#pragma once

#include <ostream>
#include <string>

// Returns kExitLinesSkipped when the loader would skip any line.
int CheckQuestions(const std::string& path, std::ostream& out, std::ostream& err);
