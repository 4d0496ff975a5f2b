// How a question is put for each column of the BSD quiz files' categories:
// "What is the capital of {}?" for the capital column of africa, with the
// entry (the first column) in place of the braces. A category or column
// without a phrasing here reads badly as a question, or has answers that
// players cannot type; the import skips it and says so.
#pragma once

#include <string>

// The phrasing of `column` (as the index names it, in its fullest form) of
// the category whose data file is named `category`; null when none.
const char* FindPhrasing(const std::string& category, const std::string& column);

// The question for `entry`.
std::string Phrase(const char* phrasing, const std::string& entry);
