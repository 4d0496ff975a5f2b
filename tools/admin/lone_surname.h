// A question that asks for a person by a word that is only the surname:
// players type the full name, which has more letters than the matching
// allows beside the answer.
#pragma once

#include <string>

// Whether `answer` is a lone surname of a person that `question` asks for
// without saying which name it wants: the question begins "Who" and names a
// person's calling ("actor", "general", "woman"), or begins "Which" or
// "What" with a calling among its next four words ("Which jazz trumpeter");
// it names no surname, last, family, first, given, single or one name, and
// no figure who goes by one name (a god, a king, the ancient world); and the
// answer is one capitalised word.
bool IsLoneSurname(const std::string& question, const std::string& answer);
