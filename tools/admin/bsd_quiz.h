// The question files of the classic BSD quiz game, as Debian's bsdgames
// installs them. An index names each category's data file and its columns
// ("/usr/share/games/bsdgames/quiz/africa:Africa{n}:cap{ital}"); a data line
// holds one entry per column ("Algeria:Algiers"). Columns are patterns:
// {text} is optional, a|b are alternatives, [a|b] groups alternatives,
// a backslash quotes the next character, and a backslash at the end of a
// line continues it on the next. Accented letters are written by
// overstriking: "'", backspace, "e" is an e with an acute accent.
//
// Each entry becomes one question per further column that has a phrasing
// (bsd_phrasings.h): "What is the capital of Algeria?*Algiers". The entry
// is taken in its fullest form (optional text kept, the first alternative),
// the answer in its shortest (optional text left out), since a guess must
// hold all of the answer: "{J{ohn} }Adams" is answered "Adams".
#pragma once

#include <string>
#include <vector>

// The columns of a line, split at each colon that no backslash quotes.
std::vector<std::string> SplitColumns(const std::string& line);

enum class PatternForm { kFullest, kShortest };

// The pattern's text in the given form, with the first alternative of each
// choice; false, with the reason, on a stray or missing bracket.
bool ExpandPattern(const std::string& pattern, PatternForm form, std::string* text,
                   std::string* error);

// The text with each overstruck pair (accent and letter, in either order)
// made the accented letter in UTF-8; a pair without an accent keeps the
// letter, or the later character when neither or both are letters.
std::string DecodeOverstrikes(const std::string& text);
