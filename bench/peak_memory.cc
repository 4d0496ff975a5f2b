// quizlark_peak_memory QUESTION_FILE: loads the file as the question bank
// and prints how far the process's peak resident size grew, beside the
// file's size. A fresh process, so that nothing before raised the peak.
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

#include "2_data/question_bank.h"
#include "workspace.h"

int main(int argc, char** argv) {
  char input[PATH_MAX];
  if (argc != 2 || !realpath(argv[1], input)) {
    fprintf(stderr, "usage: %s QUESTION_FILE\n", argv[0]);
    return 2;
  }
  const int64_t fileBytes = FileSize(input);
  EnterScratchDirectory();
  LinkInput(input, data::kQuestionFile);
  const int64_t before = PeakResidentBytes();
  data::LoadQuestions();
  const int64_t growth = PeakResidentBytes() - before;
  printf("questions %d file_bytes %lld peak_growth_bytes %lld ratio %.3f\n",
         int(data::Count(data::questionBank.list)), static_cast<long long>(fileBytes),
         static_cast<long long>(growth), double(growth) / double(fileBytes));
  return 0;
}
