// The lines of a question file that hold a question, as the questions
// report and the hosts' history tell which line a question asked came
// from: split at the first '*', numbered from 1 as check-questions numbers
// them. A question is known by its text and answer, "question*answer".
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <unordered_map>

struct QuestionLine {
  long number;
  std::string question, answer;
};

// Hands each such line to `each`, in file order; false, said on `err`,
// when the file cannot be read.
bool ReadQuestionLines(const std::string& path,
                       const std::function<void(const QuestionLine&)>& each, std::ostream& err);

// "question*answer": how the history's asks and the file's lines meet.
std::string QuestionKey(const std::string& question, const std::string& answer);

// Each question of the file by its key, with the first line that holds it
// (the plug-in draws either of two equal lines; the first is the one to
// edit). Empty, and false as above, when the file cannot be read.
using QuestionLineNumbers = std::unordered_map<std::string, long>;
bool ReadQuestionLineNumbers(const std::string& path, QuestionLineNumbers* numbers,
                             std::ostream& err);
