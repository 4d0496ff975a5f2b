/*
 * Splits a question file into question, answer and line number, and indexes those lines under the
 * key that the report's tallies use.
 */
#include "question_lines.h"

#include "line_reader.h"

bool ReadQuestionLines(const std::string& path,
                       const std::function<void(const QuestionLine&)>& each, std::ostream& err) {
  LineReader lines;
  if (!lines.Open(path, err)) return false;
  std::string line;
  LineStatus status;
  while ((status = lines.Next(&line)) != LineStatus::kEnd) {
    const size_t star = line.find('*');
    if (status != LineStatus::kLine || star == std::string::npos || star == 0) continue;
    each({lines.number(), line.substr(0, star), line.substr(star + 1)});
  }
  return lines.Close(err);
}

std::string QuestionKey(const std::string& question, const std::string& answer) {
  return question + '*' + answer;
}

bool ReadQuestionLineNumbers(const std::string& path, QuestionLineNumbers* numbers,
                             std::ostream& err) {
  numbers->clear();
  const bool read = ReadQuestionLines(
      path,
      [numbers](const QuestionLine& line) {
        // Emplace leaves a key already there alone, so the earliest of several equal lines keeps
        // its number.
        numbers->emplace(QuestionKey(line.question, line.answer), line.number);
      },
      err);
  // Reading can fail after some lines were stored, so a partial index is dropped.
  if (!read) numbers->clear();
  return read;
}
