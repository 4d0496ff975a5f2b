// The question files of the classic BSD quiz game, as Debian's bsdgames
// installs them. An index names each subject's data file and its columns
// ("/usr/share/games/bsdgames/quiz/africa:Africa{n}:cap{ital}"); a data line
// holds one entry per column ("Algeria:Algiers"). Columns are patterns:
// {text} is optional, a|b are alternatives, [a|b] groups alternatives,
// a backslash quotes the next character, and a backslash at the end of a
// line continues it on the next.
//
// Each entry becomes one question per further column, from the column's
// name and the entry's first column: "What is the capital of Algeria?*Algiers".
// Patterns are taken in their fullest form: optional text kept, the first
// alternative of each choice; accents written by overstriking ("' BS e")
// are left out, keeping the letter.
#pragma once

#include <string>
#include <vector>

// The columns of a line, split at each colon that no backslash quotes.
std::vector<std::string> SplitColumns(const std::string& line);

// The fullest form of a pattern; false, with the reason, on a stray or
// missing bracket.
bool ExpandPattern(const std::string& pattern, std::string* text, std::string* error);
