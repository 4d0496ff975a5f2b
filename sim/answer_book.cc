/*
 * Loads question and answer pairs, and looks answers up by the question with its blanks folded on
 * both sides.
 */
#include "answer_book.h"

#include <fstream>

#include "bnet/chat_packets.h"

void AnswerBook::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t star = line.find('*');
    if (star == 0 || star == std::string::npos || star + 1 == line.size()) continue;
    const std::string answer = line.substr(star + 1);
    // A repeated question keeps its first answer here, while answers_ takes every one, so Size
    // counts the repeats too.
    byQuestion_.emplace(bnet::FoldBlanks(line.substr(0, star)), answer);
    answers_.push_back(answer);
  }
}

std::string AnswerBook::AnswerTo(const std::string& question) const {
  const auto found = byQuestion_.find(bnet::FoldBlanks(question));
  return found == byQuestion_.end() ? "" : found->second;
}
