/*
 * Looks up a question template by category and column, and fills it with an entry. FindPhrasing
 * scans a fixed table, and its answer goes to Phrase once for each entry of the data file. A null
 * from FindPhrasing marks a column to leave out and must not reach Phrase, which builds a string
 * from the pointer.
 */
#include "bsd_phrasings.h"

#include <string.h>

namespace {

// One row of the table. `category` and `column` together are the key, and `question` holds one
// "{}" where the entry goes; a new row needs that pair of braces too.
struct Phrasing {
  const char* category;
  const char* column;
  const char* question;
};

// Left out: ed (editor commands), greek (a private transliteration), morse
// (answers of dots and dashes), ucc (section titles), and the columns whose
// answers are in a form nobody guesses: elements' weight, pres' term, sov's
// century.
const Phrasing kPhrasings[] = {
    {"africa", "capital", "What is the capital of {}?"},
    {"america", "capital", "What is the capital of {}?"},
    {"asia", "capital", "What is the capital of {}?"},
    {"europe", "capital", "What is the capital of {}?"},
    {"areas", "state region", "Which state or region has the telephone area code {}?"},
    {"areas", "city", "Which city has the telephone area code {}?"},
    {"arith", "answer", "Fill in the dots: {}"},
    {"babies", "adult", "Which animal's young are called \"{}\"?"},
    {"bard", "next", "Which line of Shakespeare follows \"{}\"?"},
    {"bard", "work", "Which work of Shakespeare has the line \"{}\"?"},
    {"bard", "character", "Which character of Shakespeare says \"{}\"?"},
    {"chinese", "next", "In the Chinese calendar, which year follows the year of the {}?"},
    {"collectives", "collective", "What is a group of {} called?"},
    {"elements", "number", "What is the atomic number of the element with the symbol {}?"},
    {"elements", "element", "Which element has the chemical symbol {}?"},
    {"flowers", "meaning", "In the language of flowers, what does the {} mean?"},
    {"inca", "successor", "Which Inca ruler came after {}?"},
    {"latin", "english", "What does the Latin \"{}\" mean in English?"},
    {"locomotive", "name", "What is a locomotive with the wheel arrangement {} called?"},
    {"midearth", "capital", "In Middle-earth, what is the capital of {}?"},
    {"mult", "answer", "What is {}?"},
    {"murders", "killer", "Who or what killed {}?"},
    {"poetry", "next", "Which line of poetry follows \"{}\"?"},
    {"poetry", "poem", "Which poem has the line \"{}\"?"},
    {"poetry", "author", "Who wrote the line \"{}\"?"},
    {"posneg", "negative", "What is the opposite of \"{}\"?"},
    {"pres", "vice", "Who was vice president under {}?"},
    {"pres", "successor", "Who came after {} as president of the United States?"},
    {"province", "capital", "What is the capital of {}, in Canada?"},
    {"seq-easy", "next", "Which number comes next: {}?"},
    {"seq-easy", "name", "What is the sequence {} called?"},
    {"seq-hard", "next", "Which number comes next: {}?"},
    {"seq-hard", "name", "What is the sequence {} called?"},
    {"sexes", "female", "Which word is the female of \"{}\"?"},
    {"sov", "successor", "Which sovereign of England came after {}?"},
    {"state", "capital", "What is the capital of the US state {}?"},
    {"state", "abbreviation", "What is the postal abbreviation of the US state {}?"},
    {"state", "flower", "What is the state flower of {}?"},
    {"trek", "trek", "In Star Trek, what is the {}?"},
};

}  // namespace

// Both names must match exactly, case included. The importer turns hyphens in column names into
// spaces but leaves category names alone, hence "state region" beside "seq-easy". The pointer
// returned is to a string literal, so it stays valid and is not to be freed.
const char* FindPhrasing(const std::string& category, const std::string& column) {
  for (const Phrasing& phrasing : kPhrasings)
    if (category == phrasing.category && column == phrasing.column) return phrasing.question;
  return nullptr;
}

std::string Phrase(const char* phrasing, const std::string& entry) {
  std::string question = phrasing;
  const size_t at = question.find("{}");
  // Swaps the two brace characters for the entry: in "What is the capital of {}?" they stand at
  // 23, and Kenya gives "What is the capital of Kenya?". Braces inside the entry stay as they are,
  // since the result is not searched again. A template without "{}" would make replace throw
  // std::out_of_range.
  return question.replace(at, 2, entry);
}
