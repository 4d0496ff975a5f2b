// What the bots know: the answer to each question of the question file,
// found by the question as the channel shows it (blanks folded).
#pragma once

#include <stddef.h>

#include <map>
#include <string>
#include <vector>

class AnswerBook {
 public:
  // Reads lines of question, '*', answer; other lines are left out.
  void Load(const std::string& path);

  // The answer to `question`, or "" when the book does not hold it.
  std::string AnswerTo(const std::string& question) const;

  size_t Size() const { return answers_.size(); }
  const std::string& Answer(size_t index) const { return answers_[index]; }

 private:
  std::map<std::string, std::string> byQuestion_;
  std::vector<std::string> answers_;
};
